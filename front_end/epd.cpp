#include "front_end/epd.h"

#include <cstdio>
#include <cstring>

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
  FILE* suite;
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

void AnalysePosition(EpdRun& run, Position& pos, const char* line, int32_t time_per_position,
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
    else if (run.notfound != nullptr) std::fputs(line, run.notfound);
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
  EpdRun run = {nullptr, nullptr, 0, 0, false};

  run.suite = std::fopen(epd_file, "r");
  if (run.suite == nullptr) {
    printf("Cannot open file %s\n", epd_file);
    return false;
  }
  run.notfound = std::fopen("notfound.epd", "w");
  if (report_file != nullptr && !OpenReport(report_file, description)) run.failed = true;

  static char line[LINE_SIZE];
  while (std::fgets(line, LINE_SIZE, run.suite) != nullptr) {
    if (std::strlen(line) < SHORTEST_LINE) break;
    AnalysePosition(run, pos, line, time_per_position, max_depth);
  }
  // A directory, or a read error part way: the positions after it were never searched.
  if (std::ferror(run.suite)) {
    printf("Cannot read file %s\n", epd_file);
    run.failed = true;
  }

  ReportResults(run.total_nodes, run.total_qnodes);
  if (!CloseReport()) run.failed = true;
  CloseNotFound(run);
  std::fclose(run.suite);
  return !run.failed;
}
