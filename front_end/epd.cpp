#include "front_end/epd.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board_and_moves/notation.h"
#include "board_and_moves/repetition.h"
#include "board_and_moves/setup.h"
#include "platform/system.h"
#include "search/clock.h"
#include "search/playstate.h"
#include "search/report.h"
#include "search/root.h"
#include "search/stats.h"

namespace {

// fgets hands a longer line over in pieces of at most this many characters less one.
constexpr int LINE_SIZE = 4096;
constexpr int MOVE_TEXT_SIZE = 128;
// Shorter lines, the line end counted, end the run: a suite may carry notes after a blank line.
constexpr size_t SHORTEST_LINE = 5;

struct EpdRun {
  FILE* notfound;
  int32_t total_nodes;
  int32_t total_qnodes;
  bool failed;  // a file could not be read or written: the run does not end as a success
};

// The text after the first "bm ", up to the first ';' or the end of the line (its line end
// then belongs to the text), kept to what the buffer holds: the move itself is always at the
// front, and nothing behind it is read.
bool ReadExpectedMoveText(const char* line, char* text) {
  const char* bm = std::strstr(line, "bm ");
  if (bm == nullptr) return false;
  bm += 3;
  size_t length = std::strcspn(bm, ";");
  if (length > MOVE_TEXT_SIZE - 1) length = MOVE_TEXT_SIZE - 1;
  std::memcpy(text, bm, length);
  text[length] = 0;
  return true;
}

// The whole suite, read before any file of the run is created: "-analyse notfound.epd" runs
// the positions missed last time, and creating notfound.epd first would empty it. False when
// the file cannot be read (a directory, a failing disk).
bool ReadSuite(FILE* file, std::string& suite) {
  char block[LINE_SIZE];
  for (size_t n; (n = std::fread(block, 1, sizeof(block), file)) > 0;) suite.append(block, n);
  return !std::ferror(file);
}

// The next line of the suite as fgets hands it over: up to and with its line end, a longer
// line in pieces of LINE_SIZE - 1 characters. Its length counts every byte, since a suite may
// carry a zero byte before a line end that notfound.epd must keep.
size_t NextLine(const std::string& suite, size_t& at, char* line) {
  if (at >= suite.size()) return 0;
  size_t end = suite.find('\n', at);
  end = end == std::string::npos ? suite.size() : end + 1;
  if (end - at > size_t(LINE_SIZE - 1)) end = at + LINE_SIZE - 1;
  const size_t length = end - at;
  std::memcpy(line, suite.data() + at, length);
  line[length] = 0;
  at = end;
  return length;
}

void CloseNotFound(EpdRun& run) {
  if (run.notfound != nullptr && CloseWritten(run.notfound)) return;
  printf("Cannot write notfound.epd\n");
  run.failed = true;
}

// The expected move of the line, 0 when it has none or its text names no legal move.
Move ReadExpectedMove(Position& pos, const char* line) {
  char text[MOVE_TEXT_SIZE];
  if (!ReadExpectedMoveText(line, text)) return 0;
  search_stats.bm_identified++;
  printf("Best move converted %s\n", text);
  Move expected = WithNamedPromotion(TestMove(text, pos.wtm), text);
  if (expected == 0) search_stats.bm_not_recognized++;
  return expected;
}

void AnalysePosition(EpdRun& run, Position& pos, const char* line, size_t length, int32_t time_per_position,
                     int32_t max_depth) {
  ReportPosition(line);
  printf("Analysing position : %s", line);
  SetBoard(pos, line);
  ClearRepetitionTable();
  Move expected = ReadExpectedMove(pos, line);

  time_budget = time_per_position;
  int32_t t0 = ClockCs();
  Move best = RootSearch(pos, pos.wtm, max_depth, expected);

  if (expected != 0) {
    ReportBestMove(best == expected);
    if (best == expected) search_stats.bm_found++;
    else if (run.notfound != nullptr) std::fwrite(line, 1, length, run.notfound);
  }

  int32_t t1 = ClockCs();
  run.total_nodes = AddWrapping(run.total_nodes, search_stats.nodes);
  run.total_qnodes = AddWrapping(run.total_qnodes, search_stats.qnodes);
  search_stats.positions++;
  search_stats.time_cs = AddWrapping(search_stats.time_cs, t1 - t0);
  ReportPawnHashFill();
}

}  // namespace

bool AnalyseEpdFile(Position& pos, const char* epd_file, const char* report_file, int32_t time_per_position,
                    int32_t max_depth, const char* description) {
  analyze_mode = 1;
  ClearSearchStats(search_stats);
  EpdRun run = {nullptr, 0, 0, false};

  FILE* file = std::fopen(epd_file, "r");
  if (file == nullptr) {
    printf("Cannot open file %s\n", epd_file);
    return false;
  }
  std::string suite;
  const bool read = ReadSuite(file, suite);
  std::fclose(file);
  if (!read) {
    printf("Cannot read file %s\n", epd_file);
    return false;
  }
  // The report would be written over the suite it reports on.
  if (report_file != nullptr && SameFile(report_file, epd_file)) {
    printf("Cannot write the report into the EPD file %s itself: nothing is analysed\n", report_file);
    return false;
  }
  run.notfound = std::fopen("notfound.epd", "w");
  if (report_file != nullptr && !OpenReport(report_file, description)) run.failed = true;

  static char line[LINE_SIZE];
  for (size_t at = 0, length; (length = NextLine(suite, at, line)) > 0;) {
    if (std::strlen(line) < SHORTEST_LINE) break;
    AnalysePosition(run, pos, line, length, time_per_position, max_depth);
  }

  ReportResults(run.total_nodes, run.total_qnodes);
  if (!CloseReport()) run.failed = true;
  CloseNotFound(run);
  return !run.failed;
}
