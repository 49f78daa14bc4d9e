// The EPD runner driven as a user runs it: `tolvar -analyse` on small suites written into a
// scratch directory, with the report, "notfound.epd" and standard output read back line by line.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board_and_moves/boardtext.h"
#include "board_and_moves/setup.h"
#include "front_end/epd.h"
#include "search/pawns.h"
#include "search/report.h"
#include "tests/data_files.h"
#include "tests/epd_analysis.h"
#include "tests/engine_session.h"
#include "tests/left_names.h"
#include "tests/row_name.h"
#include "tests/run_binary.h"

namespace {

// Mate in one by Ra8, found at the first iteration.
const std::string kBackRank = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -";
// Mate in one by Rh8; the suite names another move, so the search misses it.
const std::string kMissed = "k7/8/1K6/8/8/8/8/7R w - - bm Rh2; id \"missed\";\n";
const std::string kNoBm = "4k3/8/8/8/8/8/8/4K2R w K - id \"nobm\";\n";

std::vector<std::string> DiagramLines(const std::string& fen) {
  SetBoard(board, fen.c_str());
  return SplitLines(BoardDiagram(board));
}

std::string Percentage(int32_t total, int32_t part) {
  char text[64];
  snprintf(text, sizeof text, " (%g%%)", Percent(total, part));
  return text;
}

// Matches the report of one searched position from its "Analysing position : " line on, and
// returns the index after it; nodes and qnodes of its last iteration are added to the sums.
size_t ExpectPositionBlock(const std::vector<std::string>& r, size_t i, const std::string& line,
                           const std::string& verdict, int64_t& nodes, int64_t& qnodes) {
  std::string fen = line.substr(0, line.find(" bm"));
  EXPECT_EQ(r.at(i++), "Analysing position : " + line);
  EXPECT_EQ(r.at(i++), EpdText(fen));
  for (const std::string& diagram_line : DiagramLines(fen)) EXPECT_EQ(r.at(i++), diagram_line);
  int iterations = 0;
  int depth = 0, score, seconds, moves_at = 0;
  int64_t last_nodes = 0, last_qnodes = 0;
  while (i < r.size() && std::sscanf(r[i].c_str(), "%d.\t%d\t%d\t%" SCNd64 "\t%" SCNd64 "\t%n", &depth, &score, &seconds,
                                     &last_nodes, &last_qnodes, &moves_at) == 5 && moves_at > 0) {
    EXPECT_EQ(depth, iterations + 2);
    EXPECT_TRUE(Matches(r[i].substr(moves_at), "{moves}")) << r[i];
    iterations++;
    i++;
    moves_at = 0;
  }
  EXPECT_GE(iterations, 1) << "at report line " << i << ": " << r.at(i);
  nodes += last_nodes;
  qnodes += last_qnodes;
  EXPECT_TRUE(Matches(r.at(i++), "Time to analyse position : {f} seconds")) << r.at(i - 1);
  if (!verdict.empty()) {
    EXPECT_EQ(r.at(i++), verdict);
  }
  int used = -1;
  EXPECT_EQ(std::sscanf(r.at(i).c_str(), "pawn hashtable full : %d", &used), 1);
  EXPECT_EQ(r.at(i++), "pawn hashtable full : " + std::to_string(used) + Percentage(262144, used));
  return i;
}

// The results block from its two empty lines on; the best-move lines are given, the node totals
// must be the sums of the positions' last iterations, and every percentage must agree with its
// counts.
void ExpectResults(const std::vector<std::string>& r, size_t i, int positions, int identified, int not_recognized,
                   int found, int64_t nodes, int64_t qnodes) {
  ASSERT_EQ(r.size(), i + 17) << "the report ends with the results block";
  EXPECT_EQ(r[i], "");
  EXPECT_EQ(r[i + 1], "");
  EXPECT_EQ(r[i + 2], "RESULTS :");
  EXPECT_EQ(r[i + 3], "");
  int32_t all = static_cast<int32_t>(nodes + qnodes);
  EXPECT_EQ(r[i + 4], "nodes  = " + std::to_string(nodes) + Percentage(all, static_cast<int32_t>(nodes)));
  EXPECT_EQ(r[i + 5], "qnodes = " + std::to_string(qnodes) + Percentage(all, static_cast<int32_t>(qnodes)));
  EXPECT_EQ(r[i + 6], "positiones searched = " + std::to_string(positions));
  float seconds = -1;
  ASSERT_EQ(std::sscanf(r[i + 7].c_str(), "time taken = %f seconds", &seconds), 1) << r[i + 7];
  int32_t time_cs = static_cast<int32_t>(seconds * 100 + 0.5f);
  char time_line[64];
  snprintf(time_line, sizeof time_line, "time taken = %g seconds", static_cast<float>(time_cs) / 100);
  EXPECT_EQ(r[i + 7], time_line);
  EXPECT_EQ(r[i + 8], "best moves identified = " + std::to_string(identified));
  EXPECT_EQ(r[i + 9], "  of which were not recognized = " + std::to_string(not_recognized));
  EXPECT_EQ(r[i + 10], "  from the rest, best moves found = " + std::to_string(found) +
                           Percentage(identified - not_recognized, found));
  char nps[64];
  snprintf(nps, sizeof nps, "average nps = %g",
           time_cs == 0 ? 0.0f : static_cast<float>(all) / (static_cast<float>(time_cs) / 100));
  EXPECT_EQ(r[i + 11], nps);
  int probes = -1, hits = -1, replaced = -1, scores_found = -1, computed = -1;
  ASSERT_EQ(std::sscanf(r[i + 12].c_str(), "hash probes = %d", &probes), 1);
  EXPECT_EQ(r[i + 12], "hash probes = " + std::to_string(probes));
  ASSERT_EQ(std::sscanf(r[i + 13].c_str(), "hash hits = %d", &hits), 1);
  EXPECT_EQ(r[i + 13], "hash hits = " + std::to_string(hits) + Percentage(probes, hits));
  EXPECT_LE(hits, probes);
  ASSERT_EQ(std::sscanf(r[i + 14].c_str(), "pawn hash replaced = %d", &replaced), 1);
  EXPECT_TRUE(Matches(r[i + 14], "pawn hash replaced = {n} ({f}%)")) << r[i + 14];
  ASSERT_EQ(std::sscanf(r[i + 15].c_str(), "pawn scores found : %d", &scores_found), 1);
  EXPECT_EQ(r[i + 15], "pawn scores found : " + std::to_string(scores_found));
  ASSERT_EQ(std::sscanf(r[i + 16].c_str(), "pawn scores computed : %d", &computed), 1);
  EXPECT_EQ(r[i + 16], "pawn scores computed : " + std::to_string(computed) + Percentage(scores_found + computed, computed));
}

TEST(EpdReport, PercentOfNothingIsZero) {
  struct Row {
    int32_t total, part;
    const char* text;
  };
  const std::vector<Row> rows = {{4, 1, "25"}, {3, 1, "33.3333"}, {2, 1, "50"}, {1, 0, "0"},
                                 {0, 5, "0"}, {-3, 1, "0"}, {1, 30000000, "3e+09"}};
  for (const Row& row : rows) {
    char text[32];
    snprintf(text, sizeof text, "%g", Percent(row.total, row.part));
    EXPECT_STREQ(text, row.text) << row.total << " " << row.part;
  }
}

TEST(EpdReport, PawnHashFillCountsEntriesWithAKeyOrAScore) {
  ClearPawnHash();
  pawn_hash_table[0].key = 1;
  pawn_hash_table[7].score = -4;
  pawn_hash_table[9].passed_pawns = 1;  // neither key nor score: a free entry
  pawn_hash_table[PAWN_HASH_ENTRIES - 1].key = 5;
  pawn_hash_table[PAWN_HASH_ENTRIES - 1].score = 5;
  int32_t used = -1, total = -1;
  PawnHashFill(used, total);
  EXPECT_EQ(used, 3);
  EXPECT_EQ(total, 262144);
  ClearPawnHash();
}

TEST(EpdRunner, ReportsFoundMissedAndUnmarkedPositions) {
  const std::string found = kBackRank + " bm Ra8#; id \"found\";\n";
  Analysis a = Analyse(found + kMissed + kNoBm, {"-maxply", "4", "-maxtime", "10", "-outfile", "report.txt",
                                                 "-tag", "three positions"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  const auto& r = a.report;
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[0], "Description : three positions");
  EXPECT_EQ(r[1], "");
  int64_t nodes = 0, qnodes = 0;
  size_t i = 2;
  i = ExpectPositionBlock(r, i, found.substr(0, found.size() - 1), "Best move found !", nodes, qnodes);
  i = ExpectPositionBlock(r, i, kMissed.substr(0, kMissed.size() - 1), "Best move not found !", nodes, qnodes);
  i = ExpectPositionBlock(r, i, kNoBm.substr(0, kNoBm.size() - 1), "", nodes, qnodes);
  ExpectResults(r, i, 3, 2, 0, 1, nodes, qnodes);
  EXPECT_NE(a.report_text.find("  from the rest, best moves found = 1 (50%)\n"), std::string::npos);
  EXPECT_EQ(a.notfound, kMissed);
  EXPECT_NE(a.run.out.find("Best move converted Ra8#\n"), std::string::npos);
}

// Each position is searched for the time given; a time under 0.2 s is raised to 0.2 s, and
// no time is lowered. Generous windows: the machine may be busy.
TEST(EpdRunner, SearchesEachPositionForMaxtime) {
  struct Row {
    const char* maxtime;
    double least, most;  // seconds, as "Time to analyse position : " gives them
  };
  const std::vector<Row> rows = {{"0.1", 0.19, 3}, {"0.3", 0.29, 3}, {"0.5", 0.49, 3}, {"0.51", 0.5, 3}};
  const std::string middlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - id \"open\";\n";
  for (const Row& row : rows) {
    Analysis a = Analyse(middlegame, {"-maxply", "60", "-maxtime", row.maxtime});
    ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
    const std::string label = "Time to analyse position : ";
    size_t at = a.run.out.find(label);
    ASSERT_NE(at, std::string::npos) << a.run.out;
    double seconds = std::strtod(a.run.out.c_str() + at + label.size(), nullptr);
    EXPECT_GE(seconds, row.least) << row.maxtime;
    EXPECT_LE(seconds, row.most) << row.maxtime;
  }
}

// The depths of the iteration lines in the report, one list for each position searched.
std::vector<std::vector<int>> IterationDepths(const std::vector<std::string>& report) {
  std::vector<std::vector<int>> positions;
  for (const std::string& line : report) {
    int depth = 0, score = 0, seconds = 0, moves_at = 0;
    long long nodes = 0, qnodes = 0;
    if (line.rfind("Analysing position : ", 0) == 0) positions.emplace_back();
    else if (!positions.empty() && std::sscanf(line.c_str(), "%d.\t%d\t%d\t%lld\t%lld\t%n", &depth, &score, &seconds,
                                               &nodes, &qnodes, &moves_at) == 5 && moves_at > 0)
      positions.back().push_back(depth);
  }
  return positions;
}

// "-maxply N" makes N plies the deepest iteration for every N from one up, by the rule of
// "sd": two plies first, or the one ply alone. A queen left hanging is taken at one ply, and
// a depth limit never reads as a lack of time.
TEST(EpdRunner, MaxplyIsTheDeepestIteration) {
  const std::string suite =
      "rnb1kbnr/pppp1ppp/8/4p1q1/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - bm Bxg5; id \"hanging queen\";\n"
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - id \"quiet\";\n"
      "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 b - - id \"rook ending\";\n";
  for (int plies = 1; plies <= 5; plies++) {
    SCOPED_TRACE("-maxply " + std::to_string(plies));
    Analysis a = Analyse(suite, {"-maxply", std::to_string(plies), "-maxtime", "100", "-outfile", "report.txt"});
    ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
    EXPECT_EQ(a.run.out.find("Problem : zero time !"), std::string::npos) << a.run.out;
    std::vector<int> expected;
    for (int depth = std::min(plies, 2); depth <= plies; depth++) expected.push_back(depth);
    const std::vector<std::vector<int>> depths = IterationDepths(a.report);
    ASSERT_EQ(depths.size(), 3u) << a.report_text;
    for (const std::vector<int>& position : depths) EXPECT_EQ(position, expected) << a.report_text;
    EXPECT_NE(a.report_text.find("  from the rest, best moves found = 1 (100%)\n"), std::string::npos)
        << a.report_text;
    EXPECT_EQ(a.notfound, "");
  }
}

TEST(EpdRunner, UnreadableExpectedMoveIsCountedAndSearchedButNeitherFoundNorMissed) {
  const std::string line = kBackRank + " bm Zz9; id \"bad\";\n";
  Analysis a = Analyse(line, {"-maxply", "3", "-outfile", "report.txt"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  int64_t nodes = 0, qnodes = 0;
  size_t i = ExpectPositionBlock(a.report, 2, line.substr(0, line.size() - 1), "", nodes, qnodes);
  ExpectResults(a.report, i, 1, 1, 1, 0, nodes, qnodes);
  EXPECT_TRUE(a.notfound_exists);
  EXPECT_EQ(a.notfound, "");
}

// Bare kings are never searched, so no time is measured: the speed is 0, not a division by zero.
TEST(EpdRunner, BareKingsGiveAByteExactReportWithZeroSpeed) {
  Analysis a = Analyse("4k3/8/8/8/8/8/8/4K3 w - -\n", {"-outfile", "report.txt"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  EXPECT_EQ(a.report_text,
            "Description : unknown configuration\n\n"
            "Analysing position : 4k3/8/8/8/8/8/8/4K3 w - -\n"
            "pawn hashtable full : 0 (0%)\n"
            "\n\nRESULTS :\n\n"
            "nodes  = 0 (0%)\n"
            "qnodes = 0 (0%)\n"
            "positiones searched = 1\n"
            "time taken = 0 seconds\n"
            "best moves identified = 0\n"
            "  of which were not recognized = 0\n"
            "  from the rest, best moves found = 0 (0%)\n"
            "average nps = 0\n"
            "hash probes = 0\n"
            "hash hits = 0 (0%)\n"
            "pawn hash replaced = 0 (0%)\n"
            "pawn scores found : 0\n"
            "pawn scores computed : 0 (0%)\n");
}

// A line shorter than five characters, its line end counted, ends the run; the run names it
// where lines follow that it does not read.
TEST(EpdRunner, ShortLineEndsTheRun) {
  const std::string first = kBackRank + " bm Ra8; id \"first\";\n";
  const std::string last = "k7/8/1K6/8/8/8/8/7R w - - bm Rh8; id \"last\";\n";
  struct Row {
    std::string suite;
    int searched;
    bool named;
  };
  const std::vector<Row> rows = {
      {first + "\n" + last, 1, true},
      {first + "abc\n" + last, 1, true},  // four characters with the line end
      {first + "\r\n" + last, 1, true},
      {first + "\n\n", 1, true},          // an empty line follows, unread too
      {first + "xxxx\n" + last, 3, false},  // five characters: a line like any other, searched with no man on the board
      {first + "\n", 1, false},            // the last line: nothing is left unread
      {first + "abc", 1, false},
  };
  const std::string named = "\nLine 2 of suite.epd is shorter than 5 characters and ends the run: the lines after it "
                            "are not read\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.suite);
    Analysis a = Analyse(row.suite, {"-maxply", "3", "-outfile", "report.txt"});
    ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
    EXPECT_NE(a.report_text.find("positiones searched = " + std::to_string(row.searched) + "\n"), std::string::npos);
    EXPECT_NE(a.report_text.find("\n\nRESULTS :\n\n"), std::string::npos);
    EXPECT_EQ(a.run.out.find("id \"last\"") != std::string::npos, row.searched == 3);
    EXPECT_EQ(CountOf(a.run.out, named), row.named ? 1 : 0) << a.run.out;
    EXPECT_EQ(a.run.out.find("characters and ends the run") != std::string::npos, row.named) << a.run.out;
  }
}

// The expected-move text runs to the first ';' or to the end of the line, its line end
// included; only its first 127 characters are kept.
TEST(EpdRunner, ExpectedMoveTextEndsAtSemicolonOrLineEnd) {
  struct Row {
    std::string suite;
    std::string stdout_text;  // from "Best move converted " to the end of the move reader's echo
  };
  const std::string long_text = "Ra8" + std::string(300, '!');
  const std::vector<Row> rows = {
      {kBackRank + " bm Ra8; id \"semicolon\";\n", "Best move converted Ra8\nTest move : [Ra8]\n"},
      {kBackRank + " bm Ra8\n", "Best move converted Ra8\n\nTest move : [Ra8]\n"},
      {kBackRank + " bm Ra8", "Best move converted Ra8\nTest move : [Ra8]\n"},
      {kBackRank + " bm " + long_text + "\n",
       "Best move converted " + long_text.substr(0, 127) + "\nTest move : [" + long_text.substr(0, 127) + "]\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.suite);
    Analysis a = Analyse(row.suite, {"-maxply", "3", "-outfile", "report.txt"});
    ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
    size_t at = a.run.out.find("Best move converted ");
    ASSERT_NE(at, std::string::npos) << a.run.out;
    EXPECT_EQ(a.run.out.substr(at, row.stdout_text.size()), row.stdout_text);
    EXPECT_NE(a.report_text.find("  from the rest, best moves found = 1 (100%)\n"), std::string::npos);
  }
}

// A line of more than 4095 characters, its line end counted, is named and passed over whole;
// the lines around it are searched as if it were not there.
TEST(EpdRunner, OverlongLineIsPassedOverWhole) {
  const std::string head = kBackRank + " bm Ra8; c0 \"";
  // A line of the given length with its line end ("" for none), found by Ra8.
  auto line_of = [&head](size_t length, const std::string& end) {
    return head + std::string(length - head.size() - 2 - end.size(), 'x') + "\";" + end;
  };
  struct Row {
    const char* what;
    std::string suite;
    int searched, found;
    std::vector<int> passed_over;  // the lines named
  };
  const std::string found = kBackRank + " bm Ra8; id \"found\";\n";
  const std::vector<Row> rows = {
      {"four lines, the second too long", found + line_of(9000, "\n") + kMissed + kNoBm, 3, 1, {2}},
      {"the longest line", line_of(4095, "\n") + kMissed, 2, 1, {}},
      {"one character more", line_of(4096, "\n") + kMissed, 1, 0, {1}},
      {"the longest last line without a line end", kMissed + line_of(4095, ""), 2, 1, {}},
      {"a last line without a line end too long", kMissed + line_of(4096, ""), 1, 0, {2}},
      {"two too long in a row", line_of(5000, "\n") + line_of(20000, "\n") + kMissed, 1, 0, {1, 2}},
  };
  const std::string named = " of suite.epd is longer than 4095 characters: passed over\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Analysis a = Analyse(row.suite, {"-maxply", "3", "-outfile", "report.txt"});
    ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
    EXPECT_NE(a.report_text.find("positiones searched = " + std::to_string(row.searched) + "\n"), std::string::npos)
        << a.report_text;
    EXPECT_NE(a.report_text.find("  from the rest, best moves found = " + std::to_string(row.found) + " "),
              std::string::npos);
    EXPECT_EQ(a.notfound, kMissed);
    EXPECT_EQ(CountOf(a.run.out, named), int(row.passed_over.size())) << a.run.out;
    for (int line : row.passed_over)
      EXPECT_NE(a.run.out.find("\nLine " + std::to_string(line) + named), std::string::npos) << a.run.out;
    EXPECT_EQ(a.report_text.find("Analysing position : " + head) != std::string::npos, row.passed_over.empty());
  }
}

TEST(EpdRunner, EpdModeWritesOneRecordPerPosition) {
  const std::string found = kBackRank + " bm Ra8#; id \"found\";\n";
  Analysis a = Analyse(found + kNoBm, {"-maxply", "4", "-outfile", "report.txt", "-epdmode"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  ASSERT_EQ(a.report.size(), 2u) << a.report_text;
  EXPECT_TRUE(Matches(a.report[0], EpdText(kBackRank) + " acd {n}; acn {n}; acs {n}; bm Ra8 ; ce 32766; pv Ra8# ;"))
      << a.report[0];
  EXPECT_TRUE(Matches(a.report[1], EpdText("4k3/8/8/8/8/8/8/4K2R w K -") +
                                       " acd {n}; acn {n}; acs {n}; ce {n}; pv {moves};"))
      << a.report[1];
  EXPECT_EQ(a.report[1].find("; pv ;"), std::string::npos) << "the best line is never empty here";
}

TEST(EpdRunner, FilesThatCannotBeOpened) {
  {
    ScratchDir dir;
    BinaryRun run;
    run.args = {"-analyse", "nosuch.epd", "-outfile", "report.txt"};
    run.working_dir = dir.path;
    BinaryResult r = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("\nCannot open file nosuch.epd\n"), std::string::npos) << r.out;
    bool exists = true;
    ReadFile(dir.path + "/notfound.epd", &exists);
    EXPECT_FALSE(exists);
    ReadFile(dir.path + "/report.txt", &exists);
    EXPECT_FALSE(exists);
  }
  // A run that can write no report is not made: the missed positions of the last run stay.
  ScratchDir dir;
  WriteFile(dir.path + "/suite.epd", kMissed);
  WriteFile(dir.path + "/notfound.epd", kNoBm);
  const auto before = DirectoryContents(dir.path);
  BinaryRun run;
  run.args = {"-analyse", "suite.epd", "-maxply", "3", "-outfile", "nodir/r.txt"};
  run.working_dir = dir.path;
  BinaryResult r = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("\nCannot open output file nodir/r.txt\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Analysing position"), std::string::npos) << r.out;
  EXPECT_EQ(DirectoryContents(dir.path), before);
}

// A suite that cannot be read or a file of the run that cannot be written is said, and the run
// does not end as a success.
TEST(EpdRunner, FilesThatCannotBeReadOrWrittenFailTheRun) {
  struct Row {
    const char* what;
    std::vector<std::string> args;
    const char* directory;  // made in the working directory first
    const char* message;
  };
  const std::vector<Row> rows = {
      {"a directory as the suite", {"-analyse", "suite.d"}, "suite.d", "\nCannot read file suite.d\n"},
      {"a full disk under the report", {"-analyse", "suite.epd", "-outfile", "/dev/full"}, nullptr,
       "\nCannot write output file /dev/full\n"},
      {"a directory where notfound.epd goes", {"-analyse", "suite.epd"}, "notfound.epd",
       "\nCannot write notfound.epd\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    WriteFile(dir.path + "/suite.epd", kMissed);
    if (row.directory) std::filesystem::create_directory(dir.path + "/" + row.directory);
    BinaryRun run;
    run.args = row.args;
    run.args.insert(run.args.end(), {"-maxply", "3"});
    run.working_dir = dir.path;
    BinaryResult r = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find(row.message), std::string::npos) << r.out;
    for (const auto& [name, bytes] : DirectoryContents(dir.path))
      EXPECT_EQ(name.rfind("notfound.epd.", 0), std::string::npos) << "left behind: " << name;
  }
}

// One file named as the suite and as a file of the run. The missed positions of a former run
// are run again from notfound.epd, which is read whole before it is written anew; a report
// named as the suite (by its own name or through a link) is refused before anything is
// written, and the suite is left as it was.
TEST(EpdRunner, TheSuiteNamedAsAFileOfTheRun) {
  struct Row {
    const char* what;
    std::vector<std::string> args;
    const char* link;  // a link to the suite made first, or none
    int exit_code;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"the missed positions run again", {"-analyse", "notfound.epd"}, nullptr, 0,
       "\nAnalysing position : k7/8/1K6/8/8/8/8/7R w - - bm Rh2;"},
      {"the report named as the suite", {"-analyse", "notfound.epd", "-outfile", "notfound.epd"}, nullptr, 1,
       "\nCannot write the report into the EPD file notfound.epd itself: nothing is analysed\n"},
      {"the report a link to the suite", {"-analyse", "notfound.epd", "-outfile", "report.txt"}, "report.txt", 1,
       "\nCannot write the report into the EPD file report.txt itself: nothing is analysed\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    WriteFile(dir.path + "/notfound.epd", kMissed);
    if (row.link) std::filesystem::create_symlink("notfound.epd", dir.path + "/" + row.link);
    BinaryRun run;
    run.args = row.args;
    run.args.insert(run.args.end(), {"-maxply", "3"});
    run.working_dir = dir.path;
    BinaryResult r = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(r.exit_code, row.exit_code) << r.out;
    EXPECT_NE(r.out.find(row.message), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir.path + "/notfound.epd"), kMissed) << "missed again, or never touched";
    if (row.exit_code != 0) { EXPECT_EQ(r.out.find("Analysing position"), std::string::npos) << r.out; }
    // The new notfound.epd is written under a name of its own and put in place at the end.
    EXPECT_EQ(DirectoryContents(dir.path).size(), row.link ? 2u : 1u);
  }
}

// notfound.epd that leads to a device is written in place: the link stays, and the device too.
// The device is one of the test's own, a copy of /dev/null (a pipe the test reads, where it has
// no right to make one): a run that moved a file over it must not take the machine's.
TEST(EpdRunner, NotFoundThatIsADeviceIsWrittenInPlace) {
  ScratchDir dir;
  const std::string device = dir.path + "/null";
  int pipe_reader = -1;
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    ASSERT_EQ(mkfifo(device.c_str(), 0666), 0);
    pipe_reader = open(device.c_str(), O_RDWR | O_NONBLOCK);  // the run's write end opens at once
    ASSERT_GE(pipe_reader, 0);
  }
  WriteFile(dir.path + "/suite.epd", kMissed);
  std::filesystem::create_symlink(device, dir.path + "/notfound.epd");
  BinaryRun run;
  run.args = {"-analyse", "suite.epd", "-maxply", "3"};
  run.working_dir = dir.path;
  BinaryResult r = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  const std::map<std::string, std::string> left = {
      {"suite.epd", kMissed}, {"notfound.epd", "-> " + device}, {"null", "<other>"}};
  EXPECT_EQ(DirectoryContents(dir.path), left);
  if (pipe_reader >= 0) close(pipe_reader);
}

// The promotion piece after the destination is part of the expected move: an under-promotion
// can be found, a piece no pawn becomes names no move, and a promotion without its piece is
// the queen's.
TEST(EpdRunner, ExpectedPromotionsCompareThePiece) {
  // The engine promotes to a queen here, and mates by taking on g8 with a knight there.
  const std::string queen = "8/4P3/5k2/8/8/8/8/7K w - - bm ";
  const std::string knight = "6r1/6pP/5Npk/6p1/8/8/8/K7 w - - bm ";
  const std::vector<std::string> found = {queen + "e8=Q;\n", queen + "e8;\n", knight + "hxg8=N#;\n",
                                          knight + "hxg8N;\n"};
  const std::vector<std::string> missed = {queen + "e8=N;\n", knight + "hxg8=Q;\n", queen + "e8=R;\n"};
  const std::vector<std::string> unreadable = {queen + "e8=K;\n", queen + "e8=;\n"};
  std::string suite;
  for (const auto* lines : {&found, &missed, &unreadable})
    for (const std::string& line : *lines) suite += line;
  Analysis a = Analyse(suite, {"-maxply", "4", "-outfile", "report.txt"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  EXPECT_NE(a.report_text.find("best moves identified = 9\n"), std::string::npos) << a.report_text;
  EXPECT_NE(a.report_text.find("  of which were not recognized = 2\n"), std::string::npos);
  EXPECT_NE(a.report_text.find("  from the rest, best moves found = 4 " + Percentage(7, 4).substr(1) + "\n"),
            std::string::npos) << a.report_text;
  EXPECT_EQ(a.notfound, missed[0] + missed[1] + missed[2]);
}

// A suite may end its lines with a zero byte before the line end, as a damaged copy of a
// published suite once did: a missed line goes to notfound.epd as it stands, each on its own line.
TEST(EpdRunner, MissedLinesKeepEveryByte) {
  std::string line = kMissed;
  line.insert(line.size() - 1, 1, '\0');
  Analysis a = Analyse(line + line, {"-maxply", "2"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  EXPECT_EQ(a.notfound, line + line);
}

// The report and the missed positions in one file would write each over the other: a report
// that names notfound.epd, by any path or through a link, whether it is there yet or not, is
// refused before anything is read or written.
TEST(EpdRunner, AReportNamedAsNotFoundIsRefused) {
  struct Row {
    const char* what;
    std::string report;  // "{dir}" stands for the working directory
    bool notfound_there;
    const char* link;  // made to notfound.epd first, or none
  };
  const std::vector<Row> rows = {
      {"by its name", "notfound.epd", false, nullptr},
      {"by its name, there from an earlier run", "notfound.epd", true, nullptr},
      {"by a path", "./sub/../notfound.epd", false, nullptr},
      {"by the whole path", "{dir}/notfound.epd", true, nullptr},
      {"through a link", "report.txt", true, "report.txt"},
      {"through a link, not there yet", "report.txt", false, "report.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    WriteFile(dir.path + "/suite.epd", kMissed);
    std::filesystem::create_directory(dir.path + "/sub");
    if (row.notfound_there) WriteFile(dir.path + "/notfound.epd", kNoBm);
    if (row.link) std::filesystem::create_symlink("notfound.epd", dir.path + "/" + row.link);
    const auto before = DirectoryContents(dir.path);
    std::string report = row.report;
    if (report.rfind("{dir}", 0) == 0) report = dir.path + report.substr(5);
    BinaryRun run;
    run.args = {"-analyse", "suite.epd", "-outfile", report, "-maxply", "3"};
    run.working_dir = dir.path;
    BinaryResult r = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("\nCannot write the report into " + report +
                         ", the file of the missed positions (notfound.epd): nothing is analysed\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Analysing position"), std::string::npos) << r.out;
    EXPECT_EQ(DirectoryContents(dir.path), before);
  }
}

// A suite that is a pipe is read as it comes: each line is analysed as soon as it arrives, before
// the next one is written. Standard input as the suite is read by the runner alone (the search's
// input poll would take a line that comes during a search for a command).
TEST(EpdRunner, APipedSuiteIsAnalysedLineByLine) {
  const std::string first = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - id \"first\";";
  const std::string second = kMissed.substr(0, kMissed.size() - 1);
  for (const bool named_pipe : {true, false}) {
    SCOPED_TRACE(named_pipe ? "a named pipe" : "standard input");
    ScratchDir dir;
    const std::string fifo = dir.path + "/suite.fifo";
    if (named_pipe) {
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    }
    EngineSession engine({"-analyse", named_pipe ? "suite.fifo" : "/dev/stdin", "-maxtime", "1", "-maxply", "60",
                          "-outfile", "report.txt"},
                         dir.path);
    ASSERT_TRUE(engine.Started());
    int feed = -1;
    if (named_pipe) {
      // The pipe has no reader until the engine opens it.
      for (int tries = 0; feed < 0 && tries < 3000; tries++) {
        feed = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (feed < 0) usleep(10000);
      }
      ASSERT_GE(feed, 0) << "the engine never opened the pipe";
      fcntl(feed, F_SETFL, 0);
    }
    auto send = [&](const std::string& line) {
      if (!named_pipe) return engine.Send(line);
      const std::string text = line + "\n";
      ASSERT_EQ(write(feed, text.data(), text.size()), ssize_t(text.size()));
    };
    send(first);
    ASSERT_TRUE(engine.WaitFor("Analysing position : " + first + "\n", 60)) << engine.Output();
    send(second);  // while the first is searched
    EXPECT_TRUE(engine.WaitFor("Analysing position : " + second + "\n", 60)) << engine.Output();
    if (named_pipe) close(feed);
    EXPECT_EQ(engine.Finish(60), 0) << engine.Output();
    EXPECT_EQ(engine.Output().find("AddTo Queue"), std::string::npos) << engine.Output();
    const std::string report = ReadFile(dir.path + "/report.txt");
    EXPECT_NE(report.find("positiones searched = 2\n"), std::string::npos) << report;
    EXPECT_EQ(ReadFile(dir.path + "/notfound.epd"), kMissed);
  }
}

// A run cut short, by "quit" on standard input or by the interrupt signal, leaves the
// notfound.epd there was and no temporary name, and does not end as a finished run does.
struct CutShortRow {
  const char* what;
  const char* input;
  int signal_number;
};

void PrintTo(const CutShortRow& row, std::ostream* os) { *os << row.what; }

const std::vector<CutShortRow> cut_short_rows = {
    {"quit on standard input", "quit\n", 0},
    {"the interrupt signal", "", SIGINT},
};

class CutShortRows : public testing::TestWithParam<CutShortRow> {};

TEST_P(CutShortRows, ARunCutShortKeepsTheOldNotFound) {
  const CutShortRow& row = GetParam();
  ScratchDir dir;
  WriteFile(dir.path + "/suite.epd",
            "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - bm a4;\n" + kMissed);
  WriteFile(dir.path + "/notfound.epd", kNoBm);
  BinaryRun run;
  run.args = {"-analyse", "suite.epd", "-maxtime", "100", "-maxply", "60", "-outfile", "report.txt"};
  run.working_dir = dir.path;
  run.input = row.input;
  run.close_input = false;
  run.timeout_seconds = 60;
  run.send_signal = row.signal_number;
  bool seen = false;
  if (row.signal_number)
    run.signal_when = [&](int) { return seen = !NamesStartingWith(dir.path, {"notfound.epd."}).empty(); };
  const BinaryResult r = RunBinary(TOLVAR_BINARY, run);
  EXPECT_FALSE(r.timed_out) << r.out;
  if (row.signal_number) {
    EXPECT_TRUE(seen);
    EXPECT_EQ(r.signal, row.signal_number) << r.out;
  } else {
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("Analysing position : r1bq1rk1"), std::string::npos) << r.out;
  }
  EXPECT_EQ(ReadFile(dir.path + "/notfound.epd"), kNoBm);
  EXPECT_EQ(NamesStartingWith(dir.path, {"notfound.epd."}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EpdRunner, CutShortRows, testing::ValuesIn(cut_short_rows), RowName<CutShortRow>);

// Memory does not grow with the suite: a line of any length is passed over, and a suite of zero
// bytes ends at once (a line whose text is empty ends the run, as a blank line does).
TEST(EpdRunner, ASuiteOfAnyLengthTakesTheSameMemory) {
  ScratchDir dir;
  {
    // Most of its 300 MB a hole, read back as zero bytes.
    std::ofstream out(dir.path + "/long.epd", std::ios::binary);
    out << kBackRank << " bm Ra8; c0 \"";
    out.seekp(300 << 20);
    out << "\"\n" << kMissed;
  }
  struct Row {
    const char* suite;
    int searched;
    const char* said;
  };
  const std::vector<Row> rows = {
      {"long.epd", 1, "\nLine 1 of long.epd is longer than 4095 characters: passed over\n"},
      {"/dev/zero", 0, "\nInitialized tablebases : 0\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.suite);
    BinaryRun run;
    run.args = {"-analyse", row.suite, "-maxply", "3", "-outfile", "report.txt"};
    run.working_dir = dir.path;
    run.timeout_seconds = 120;
    LimitMemory(run, 64);
    BinaryResult r = RunBinary(TOLVAR_BINARY, run);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(row.said), std::string::npos) << r.out;
    const std::string report = ReadFile(dir.path + "/report.txt");
    EXPECT_NE(report.find("positiones searched = " + std::to_string(row.searched) + "\n"), std::string::npos)
        << report;
  }
}

}  // namespace

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

int CountAfter(const std::string& text, const std::string& label) {
  size_t at = text.find("\n" + label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 1 + label.size());
}

// The Bratko-Kopec suite writes a check sign apart from its move ("bm Qd1 +") and names two best
// moves on some lines ("bm Nd5 a4"): every move of every line is read, and the records name them.
TEST(EpdRunner, ReadsEveryBestMoveOfEveryBratkoKopecLine) {
  const std::string suite = DataFileText("bratko-kopec.epd");
  std::vector<std::string> published;
  int lists = 0;
  for (const std::string& line : SplitLines(suite)) {
    const size_t bm = line.find(" bm ");
    if (bm == std::string::npos) continue;
    std::istringstream moves(line.substr(bm + 4, line.find(';', bm) - bm - 4));
    std::string names;
    int count = 0;
    for (std::string move; moves >> move;)
      if (move != "+") names += move + " ", count++;
    published.push_back(names);
    lists += count > 1;
  }
  ASSERT_EQ(published.size(), 24u);
  EXPECT_EQ(lists, 2) << "BK.05 and BK.14 name two moves";
  Analysis a = Analyse(suite, {"-maxply", "3", "-outfile", "report.txt", "-epdmode"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  ASSERT_EQ(a.report.size(), published.size()) << a.report_text;
  for (size_t i = 0; i < published.size(); i++)
    EXPECT_NE(a.report[i].find("; bm " + published[i] + ";"), std::string::npos) << a.report[i];
}

// The published mate suites at a small depth: all mates in 2 need three plies and mates in 3
// five, within reach of the -maxply iterations. A handful of positions have a second
// mating first move the suite does not name, or a quiet first move that the null move hides
// at these depths, so the bar leaves room for a few.
TEST(EpdRunner, SolvesTheMateSuites) {
  struct Row {
    std::string file, max_ply;
    int positions, min_found;
  };
  const std::vector<Row> rows = {
      {"mate2.epd", "5", 166, 164},
      {"mate3.epd", "6", 375, 360},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const std::string suite = DataFileText(row.file);
    ASSERT_EQ(LinesOf(suite).size(), static_cast<size_t>(row.positions));
    Analysis a = Analyse(suite, {"-maxply", row.max_ply, "-maxtime", "10", "-outfile", "report.txt"}, 120);
    ASSERT_EQ(a.run.exit_code, 0);
    EXPECT_EQ(CountAfter(a.report_text, "positiones searched = "), row.positions);
    EXPECT_EQ(CountAfter(a.report_text, "best moves identified = "), row.positions);
    EXPECT_EQ(CountAfter(a.report_text, "  of which were not recognized = "), 0);
    int found = CountAfter(a.report_text, "  from the rest, best moves found = ");
    EXPECT_GE(found, row.min_found);
    // Every missed line is copied as it stands in the suite, in the suite's order.
    std::vector<std::string> missed = LinesOf(a.notfound);
    EXPECT_EQ(static_cast<int>(missed.size()), row.positions - found);
    size_t from = 0;
    for (const std::string& line : missed) {
      size_t at = suite.find(line, from);
      EXPECT_NE(at, std::string::npos) << line;
      if (at != std::string::npos) from = at + line.size();
    }
  }
}

// The three best-move counts of the results block: identified, not recognized, found.
std::string BestMoveCounts(const std::string& report) {
  return std::to_string(CountAfter(report, "best moves identified = ")) + " " +
         std::to_string(CountAfter(report, "  of which were not recognized = ")) + " " +
         std::to_string(CountAfter(report, "  from the rest, best moves found = "));
}

// Black mates by Ra1 only when the side field is read: two blanks or tabs before it part the
// fields as one blank does.
TEST(EpdRunner, RunsOfBlanksAndTabsPartTheFields) {
  std::string suite;
  for (const std::string blanks : {" ", "  ", "\t", " \t "})
    suite += "r5k1/5ppp/8/8/8/8/5PPP/6K1" + blanks + "b" + blanks + "-" + blanks + "-" + blanks + "bm Ra1#;\n";
  Analysis a = Analyse(suite, {"-maxply", "3", "-outfile", "report.txt"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  EXPECT_EQ(BestMoveCounts(a.report_text), "4 0 4") << a.report_text;
  EXPECT_EQ(a.notfound, "");
}

// "bm" is the opcode only as a word of its own outside the quoted operands, with a blank or a
// tab behind it: the letters in a comment or an id name no move.
TEST(EpdRunner, BmIsAnOpcodeOfItsOwn) {
  struct Row {
    const char* what;
    std::string ops;
    const char* counts;
  };
  const std::vector<Row> rows = {
      {"in a comment before it", " c0 \"a bm Rb1 here\"; bm Ra8#;", "1 0 1"},
      {"in a comment with a semicolon", " c0 \"x; bm Rb1\"; bm Ra8#;", "1 0 1"},
      {"at the end of an id", " id \"test.bm 1\"; bm Ra8#;", "1 0 1"},
      {"at the end of a longer opcode", " xbm Rb1; bm Ra8#;", "1 0 1"},
      {"a tab behind it", " bm\tRa8#;", "1 0 1"},
      {"right behind a semicolon", " id \"x\";bm Ra8#;", "1 0 1"},
      {"only in a comment", " c0 \"bm Rb1\";", "0 0 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Analysis a = Analyse(kBackRank + row.ops + "\n", {"-maxply", "3", "-outfile", "report.txt"});
    ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
    EXPECT_EQ(BestMoveCounts(a.report_text), row.counts) << a.run.out;
    EXPECT_EQ(a.notfound, "");
  }
}

// Random lines of the two back-rank mates, with runs of blanks and tabs between the fields
// and the operations, and comments and ids that hold "bm", the other rook move, ';', blanks
// and tabs in their quotes: every "bm" operation is read for the side on move and found, and
// nothing quoted is taken for one.
TEST(EpdRunner, FuzzedBlanksAndQuotesAroundTheOperations) {
  struct Mate {
    std::vector<std::string> fields;
    std::string move, other;
  };
  const std::vector<Mate> mates = {{{"6k1/5ppp/8/8/8/8/5PPP/R5K1", "w", "-", "-"}, "Ra8#", "Rb1"},
                                   {{"r5k1/5ppp/8/8/8/8/5PPP/6K1", "b", "-", "-"}, "Ra1#", "Rb8"}};
  std::mt19937 rng(50);
  auto blanks = [&rng](unsigned most) {
    std::string run;
    for (unsigned n = 1 + rng() % most; n > 0; n--) run += rng() % 2 ? ' ' : '\t';
    return run;
  };
  std::string suite;
  int with_bm = 0;
  for (int line = 0; line < 40; line++) {
    const Mate& mate = mates[rng() % mates.size()];
    const std::vector<std::string> quoted_pieces = {"bm", " ", "\t", ";", mate.other, "x"};
    std::vector<std::string> operations;
    for (unsigned n = rng() % 3; n > 0; n--) {
      std::string quoted;
      for (unsigned k = 1 + rng() % 5; k > 0; k--) quoted += quoted_pieces[rng() % quoted_pieces.size()];
      operations.push_back((rng() % 2 ? "c0" : "id") + blanks(2) + "\"" + quoted + "\";");
    }
    if (rng() % 4 != 0) {
      operations.insert(operations.begin() + rng() % (operations.size() + 1), "bm" + blanks(2) + mate.move + ";");
      with_bm++;
    }
    std::string text = mate.fields[0];
    for (size_t f = 1; f < mate.fields.size(); f++) text += blanks(3) + mate.fields[f];
    for (size_t op = 0; op < operations.size(); op++) text += (op > 0 && rng() % 3 == 0 ? "" : blanks(2)) + operations[op];
    suite += text + "\n";
  }
  Analysis a = Analyse(suite, {"-maxply", "3", "-outfile", "report.txt"}, 120);
  ASSERT_EQ(a.run.exit_code, 0) << a.run.err;
  EXPECT_EQ(a.run.err.find("Sanitizer"), std::string::npos) << a.run.err;
  const std::string counts = std::to_string(with_bm) + " 0 " + std::to_string(with_bm);
  EXPECT_EQ(BestMoveCounts(a.report_text), counts) << suite;
  EXPECT_EQ(a.notfound, "");
}

}  // namespace
