#include "front_end/epd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board_and_moves/notation.h"
#include "board_and_moves/repetition.h"
#include "board_and_moves/setup.h"
#include "front_end/input.h"
#include "front_end/seam.h"
#include "platform/endsignals.h"
#include "platform/system.h"
#include "search/clock.h"
#include "search/playstate.h"
#include "search/report.h"
#include "search/root.h"
#include "search/stats.h"

namespace {

// A line holds at most this many characters less one, its line end counted; a longer line is
// named and passed over whole.
constexpr int LINE_SIZE = 4096;
constexpr int MOVE_TEXT_SIZE = 128;
// Shorter lines, the line end counted, end the run: a suite may carry notes after a blank line.
constexpr size_t SHORTEST_LINE = 5;
// What one read of the suite takes in at most.
constexpr size_t BLOCK_SIZE = 1 << 16;

const char* const NOT_FOUND = "notfound.epd";

struct EpdRun {
  FILE* notfound;
  char beside[BESIDE_NAME_SIZE];  // the name notfound.epd is written under, empty when in place
  int32_t total_nodes;
  int32_t total_qnodes;
  bool failed;  // a file could not be read or written: the run does not end as a success
};

// Where the operands of the line's "bm" operation begin, or null. The opcode is a word of its
// own, outside the quoted operands, with a blank or a tab behind it: a comment or an id that
// holds the letters names no move.
const char* FindBestMoveOperands(const char* line) {
  bool quoted = false;
  for (const char* at = line; *at != 0; at++) {
    if (*at == '"') quoted = !quoted;
    const bool word_starts = at == line || std::strchr(" \t;", at[-1]) != nullptr;
    if (!quoted && word_starts && at[0] == 'b' && at[1] == 'm' && (at[2] == ' ' || at[2] == '\t')) return at + 3;
  }
  return nullptr;
}

// The operands of "bm", up to the first ';' or the end of the line (its line end then belongs
// to the text), kept to what the buffer holds.
bool ReadExpectedMoveText(const char* line, char* text) {
  const char* bm = FindBestMoveOperands(line);
  if (bm == nullptr) return false;
  size_t length = std::strcspn(bm, ";");
  if (length > MOVE_TEXT_SIZE - 1) length = MOVE_TEXT_SIZE - 1;
  std::memcpy(text, bm, length);
  text[length] = 0;
  return true;
}

// The suite as it comes, cut into lines: nothing is read before it is needed, so the lines of a
// pipe are analysed as they arrive, and a suite of any length takes the same memory.
struct SuiteReader {
  FILE* file;
  size_t start, end;  // the bytes of `block` not handed over yet
  bool ended, failed;
  int32_t line_number;  // of the line handed over last
  char block[BLOCK_SIZE];
};

SuiteReader suite_reader;

void StartReading(SuiteReader& r, FILE* file) {
  r.file = file;
  r.start = r.end = 0;
  r.ended = r.failed = false;
  r.line_number = 0;
}

bool Refill(SuiteReader& r) {
  if (r.ended) return false;
  const int64_t count = ReadAvailable(r.file, r.block, sizeof r.block);
  r.start = 0;
  r.end = count > 0 ? size_t(count) : 0;
  r.ended = count <= 0;
  r.failed = count < 0;
  return count > 0;
}

enum class LineKind { NONE, WHOLE, TOO_LONG };

// The next line of the suite with its line end into `line`, 0-terminated. Its length counts
// every byte, since a suite may carry a zero byte before a line end that notfound.epd must
// keep. A line longer than the buffer holds is TOO_LONG: `line` has its first LINE_SIZE - 1
// bytes, and the rest waits to be passed over (SkipRestOfLine).
LineKind NextLine(SuiteReader& r, char* line, size_t& length) {
  length = 0;
  line[0] = 0;
  for (;;) {
    if (r.start == r.end && !Refill(r)) {
      if (r.failed || length == 0) return LineKind::NONE;
      r.line_number++;
      return LineKind::WHOLE;  // the last line, without a line end
    }
    if (length == size_t(LINE_SIZE - 1)) {
      r.line_number++;
      return LineKind::TOO_LONG;
    }
    const char* from = r.block + r.start;
    size_t take = std::min(r.end - r.start, size_t(LINE_SIZE - 1) - length);
    const char* line_end = static_cast<const char*>(std::memchr(from, '\n', take));
    if (line_end) take = size_t(line_end - from) + 1;
    std::memcpy(line + length, from, take);
    length += take;
    line[length] = 0;
    r.start += take;
    if (line_end) {
      r.line_number++;
      return LineKind::WHOLE;
    }
  }
}

void SkipRestOfLine(SuiteReader& r) {
  while (r.start < r.end || Refill(r)) {
    const char* from = r.block + r.start;
    const char* line_end = static_cast<const char*>(std::memchr(from, '\n', r.end - r.start));
    r.start = line_end ? size_t(line_end - r.block) + 1 : r.end;
    if (line_end) return;
  }
}

// Whether the suite goes on after the line handed over last, asked without waiting: a suite
// typed or piped in may end there while its writer keeps it open.
bool MoreFollows(SuiteReader& r) {
  if (r.start < r.end) return true;
  return !r.ended && ReadsAtOnce(r.file) && Refill(r);
}

// notfound.epd is written under a name of its own beside it and put in place when the run
// ends: a run of the positions missed last time (-analyse notfound.epd) reads the old file
// while it writes the new one. A device (a link to /dev/null) is written in place.
void OpenNotFound(EpdRun& run) { run.notfound = OpenToReplace(NOT_FOUND, run.beside, sizeof run.beside); }

// keep: the suite was read as far as the run went; a run cut short by a read error leaves the
// notfound.epd there was.
void CloseNotFound(EpdRun& run, bool keep) {
  bool written = run.notfound != nullptr && CloseWritten(run.notfound);
  if (run.beside[0]) {
    if (written && keep) written = ReplaceFile(run.beside, NOT_FOUND);
    if (!written || !keep) RemoveFile(run.beside);
  }
  if (written) return;
  printf("Cannot write notfound.epd\n");
  run.failed = true;
}

// The report and notfound.epd in one file would write each over the other, and the report
// over the suite would write over what it reports on: both are refused before anything is
// read or written.
bool ReportHasAPlaceOfItsOwn(const char* report_file, const char* epd_file) {
  if (report_file == nullptr) return true;
  if (SameFile(report_file, epd_file)) {
    printf("Cannot write the report into the EPD file %s itself: nothing is analysed\n", report_file);
    return false;
  }
  if (SamePlace(report_file, NOT_FOUND)) {
    printf("Cannot write the report into %s, the file of the missed positions (notfound.epd): nothing is analysed\n",
           report_file);
    return false;
  }
  return true;
}

bool IsListed(const BestMoves& list, Move move) {
  return std::find(list.moves, list.moves + list.count, move) != list.moves + list.count;
}

// The expected moves of the line: every legal move its "bm" text names, each once. A text that
// names none is counted as not recognized; a check mark written apart from its move ("Qd1 +")
// is no move of its own.
BestMoves ReadExpectedMoves(Position& pos, const char* line) {
  static_assert(MOVE_TEXT_SIZE / 2 <= MAX_BEST_MOVES, "every move of the text has room in the list");
  BestMoves expected = {};
  char text[MOVE_TEXT_SIZE];
  if (!ReadExpectedMoveText(line, text)) return expected;
  search_stats.bm_identified++;
  printf("Best move converted %s\n", text);
  const char* const blanks = " \t\r\n";
  for (const char* at = text + std::strspn(text, blanks); *at != 0; at += std::strspn(at, blanks)) {
    const size_t length = std::strcspn(at, blanks);
    char word[MOVE_TEXT_SIZE];
    std::memcpy(word, at, length);
    word[length] = 0;
    at += length;
    if (std::strspn(word, "+#") == length) continue;
    Move move = WithNamedPromotion(TestMove(word, pos.wtm), word);
    if (move != 0 && !IsListed(expected, move)) expected.moves[expected.count++] = move;
  }
  if (expected.count == 0) search_stats.bm_not_recognized++;
  return expected;
}

void AnalysePosition(EpdRun& run, Position& pos, const char* line, size_t length, int32_t time_per_position,
                     int32_t max_depth) {
  ReportPosition(line);
  printf("Analysing position : %s", line);
  SetBoard(pos, line);
  ClearRepetitionTable();
  const BestMoves expected = ReadExpectedMoves(pos, line);

  time_budget = time_per_position;
  int32_t t0 = ClockCs();
  Move best = RootSearch(pos, pos.wtm, max_depth, &expected);

  if (expected.count > 0) {
    const bool found = IsListed(expected, best);
    ReportBestMove(found);
    if (found) search_stats.bm_found++;
    else if (run.notfound != nullptr) std::fwrite(line, 1, length, run.notfound);
  }

  int32_t t1 = ClockCs();
  run.total_nodes = AddWrapping(run.total_nodes, search_stats.nodes);
  run.total_qnodes = AddWrapping(run.total_qnodes, search_stats.qnodes);
  search_stats.positions++;
  search_stats.time_cs = AddWrapping(search_stats.time_cs, t1 - t0);
  ReportPawnHashFill();
}

// "quit" on standard input cuts the run short as an interrupt does: the name notfound.epd was
// being written under goes, the old file stays, and the exit status tells that the run did not
// finish.
[[noreturn]] void EndRunOnQuit() {
  printf("quit : the run is cut short\n");
  EndUnfinished();
}

}  // namespace

bool AnalyseEpdFile(Position& pos, const char* epd_file, const char* report_file, int32_t time_per_position,
                    int32_t max_depth, const char* description) {
  analyze_mode = 1;
  ClearSearchStats(search_stats);
  EpdRun run = {};

  FILE* file = std::fopen(epd_file, "r");
  if (file == nullptr) {
    printf("Cannot open file %s\n", epd_file);
    return false;
  }
  if (!ReportHasAPlaceOfItsOwn(report_file, epd_file)) {
    std::fclose(file);
    return false;
  }
  // The search's input poll would take the suite's lines for commands.
  if (IsStandardInput(file)) InstallSeam(SearchInput::NONE);
  SuiteReader& reader = suite_reader;
  StartReading(reader, file);

  // The first line is read before any file of the run is made: a suite that cannot be read at
  // all (a directory) leaves everything as it was.
  static char line[LINE_SIZE];
  size_t length = 0;
  LineKind kind = NextLine(reader, line, length);
  if (reader.failed) {
    printf("Cannot read file %s\n", epd_file);
    std::fclose(file);
    return false;
  }
  // A run that can write no report would only replace the missed positions of the last one.
  if (report_file != nullptr && !OpenReport(report_file, description)) {
    std::fclose(file);
    return false;
  }
  OpenNotFound(run);
  SetQuitEnd(EndRunOnQuit);

  for (; kind != LineKind::NONE; kind = NextLine(reader, line, length)) {
    // A line whose text is short ends the run however long the line runs: one that starts with
    // a zero byte too, as all of /dev/zero does.
    if (std::strlen(line) < SHORTEST_LINE) {
      if (MoreFollows(reader))
        printf("Line %d of %s is shorter than %d characters and ends the run: the lines after it are not read\n",
               reader.line_number, epd_file, int(SHORTEST_LINE));
      break;
    }
    if (kind == LineKind::TOO_LONG) {
      printf("Line %d of %s is longer than %d characters: passed over\n", reader.line_number, epd_file,
             LINE_SIZE - 1);
      SkipRestOfLine(reader);
      continue;
    }
    AnalysePosition(run, pos, line, length, time_per_position, max_depth);
  }
  const bool read = !reader.failed;
  if (!read) {
    printf("Cannot read file %s\n", epd_file);
    run.failed = true;
  }
  std::fclose(file);

  ReportResults(run.total_nodes, run.total_qnodes);
  if (!CloseReport()) run.failed = true;
  CloseNotFound(run, read);
  SetQuitEnd(nullptr);
  return !run.failed;
}
