// The EPD runner driven as a user runs it: `tolvar -analyse` on small suites written into a
// scratch directory, with the report, "notfound.epd" and standard output read back line by line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board_and_moves/boardtext.h"
#include "board_and_moves/setup.h"
#include "front_end/epd.h"
#include "search/pawns.h"
#include "tests/run_binary.h"

namespace {

// Mate in one by Ra8, found at the first iteration.
const std::string kBackRank = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -";
// Mate in one by Rh8; the suite names another move, so the search misses it.
const std::string kMissed = "k7/8/1K6/8/8/8/8/7R w - - bm Rh2; id \"missed\";\n";
const std::string kNoBm = "4k3/8/8/8/8/8/8/4K2R w K - id \"nobm\";\n";

struct Analysis {
  BinaryResult run;
  std::vector<std::string> report;
  std::string report_text;
  std::string notfound;
  bool notfound_exists = false;
};

std::string ReadFile(const std::string& path, bool* exists = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = in.good();
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Writes the suite as "suite.epd" and runs the analysis on it with the given extra options;
// the report, when asked for, is "report.txt".
Analysis Analyse(const std::string& suite, std::vector<std::string> options, double timeout = 60) {
  ScratchDir dir;
  WriteFile(dir.path + "/suite.epd", suite);
  BinaryRun run;
  run.args = {"-analyse", "suite.epd"};
  run.args.insert(run.args.end(), options.begin(), options.end());
  run.working_dir = dir.path;
  run.timeout_seconds = timeout;
  Analysis a;
  a.run = RunBinary(TOLVAR_BINARY, run);
  a.report_text = ReadFile(dir.path + "/report.txt");
  a.report = SplitLines(a.report_text);
  a.notfound = ReadFile(dir.path + "/notfound.epd", &a.notfound_exists);
  return a;
}

std::string Exact(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

// The first four fields as the engine writes them back, and its diagram, from the test's own
// set-up of the same text.
std::string EpdText(const std::string& fen) {
  SetBoard(board, fen.c_str());
  return PrintEPD(board);
}

std::vector<std::string> DiagramLines(const std::string& fen) {
  SetBoard(board, fen.c_str());
  return SplitLines(BoardDiagram(board));
}

const char* const kNumber = R"(-?\d+)";
const char* const kFloat = R"(-?[0-9.]+(e[-+]\d+)?)";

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
  static const std::regex iteration(R"((\d+)\.\t(-?\d+)\t(\d+)\t(\d+)\t(\d+)\t(\S+ )*)");
  std::smatch m;
  int iterations = 0;
  int64_t last_nodes = 0, last_qnodes = 0;
  while (i < r.size() && std::regex_match(r[i], m, iteration)) {
    EXPECT_EQ(std::stoi(m[1]), iterations + 2);
    last_nodes = std::stoll(m[4]);
    last_qnodes = std::stoll(m[5]);
    iterations++;
    i++;
  }
  EXPECT_GE(iterations, 1) << "at report line " << i << ": " << r.at(i);
  nodes += last_nodes;
  qnodes += last_qnodes;
  EXPECT_TRUE(std::regex_match(r.at(i++), std::regex("Time to analyse position : " + std::string(kFloat) + " seconds")));
  if (!verdict.empty()) EXPECT_EQ(r.at(i++), verdict);
  EXPECT_TRUE(std::regex_match(r.at(i++), std::regex(R"(pawn hashtable full : (\d+) \()" + std::string(kFloat) + "%\\)")))
      << r.at(i - 1);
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
  std::smatch m;
  ASSERT_TRUE(std::regex_match(r[i + 7], m, std::regex("time taken = (" + std::string(kFloat) + ") seconds")));
  int32_t time_cs = static_cast<int32_t>(std::stod(m[1]) * 100 + 0.5);
  EXPECT_EQ(r[i + 8], "best moves identified = " + std::to_string(identified));
  EXPECT_EQ(r[i + 9], "  of which were not recognized = " + std::to_string(not_recognized));
  EXPECT_EQ(r[i + 10], "  from the rest, best moves found = " + std::to_string(found) +
                           Percentage(identified - not_recognized, found));
  char nps[64];
  snprintf(nps, sizeof nps, "average nps = %g",
           time_cs == 0 ? 0.0f : static_cast<float>(all) / (static_cast<float>(time_cs) / 100));
  EXPECT_EQ(r[i + 11], nps);
  ASSERT_TRUE(std::regex_match(r[i + 12], m, std::regex(R"(hash probes = (\d+))")));
  int32_t probes = std::stoi(m[1]);
  ASSERT_TRUE(std::regex_match(r[i + 13], m, std::regex(R"(hash hits = (\d+) .*)")));
  EXPECT_EQ(r[i + 13], "hash hits = " + std::string(m[1]) + Percentage(probes, std::stoi(m[1])));
  EXPECT_LE(std::stoi(m[1]), probes);
  EXPECT_TRUE(std::regex_match(r[i + 14], std::regex(R"(pawn hash replaced = \d+ \()" + std::string(kFloat) + "%\\)")));
  ASSERT_TRUE(std::regex_match(r[i + 15], m, std::regex(R"(pawn scores found : (\d+))")));
  int32_t scores_found = std::stoi(m[1]);
  ASSERT_TRUE(std::regex_match(r[i + 16], m, std::regex(R"(pawn scores computed : (\d+) .*)")));
  int32_t computed = std::stoi(m[1]);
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

TEST(EpdRunner, ShortLineEndsTheRun) {
  struct Row {
    std::string separator;
    int searched;
  };
  const std::vector<Row> rows = {
      {"\n", 1},
      {"abc\n", 1},    // four characters with the line end
      {"\r\n", 1},
      {"xxxx\n", 3},   // five characters: a line like any other, searched with no man on the board
  };
  const std::string first = kBackRank + " bm Ra8; id \"first\";\n";
  const std::string last = "k7/8/1K6/8/8/8/8/7R w - - bm Rh8; id \"last\";\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.separator);
    Analysis a = Analyse(first + row.separator + last, {"-maxply", "3", "-outfile", "report.txt"});
    ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
    EXPECT_NE(a.report_text.find("positiones searched = " + std::to_string(row.searched) + "\n"), std::string::npos);
    EXPECT_NE(a.report_text.find("\n\nRESULTS :\n\n"), std::string::npos);
    EXPECT_EQ(a.run.out.find("id \"last\"") != std::string::npos, row.searched == 3);
  }
}

// The expected-move text runs to the first ';' or to the end of the line, its line end
// included; only its first 127 characters are kept.
TEST(EpdRunner, ExpectedMoveTextEndsAtSemicolonOrLineEnd) {
  struct Row {
    std::string suite;
    std::vector<std::string> stdout_lines;  // from the "Best move converted " line on
  };
  const std::string long_text = "Ra8" + std::string(300, '!');
  const std::vector<Row> rows = {
      {kBackRank + " bm Ra8; id \"semicolon\";\n", {"Best move converted Ra8", "Test move : [Ra8]"}},
      {kBackRank + " bm Ra8\n", {"Best move converted Ra8", "", "Test move : [Ra8", "]"}},
      {kBackRank + " bm Ra8", {"Best move converted Ra8", "Test move : [Ra8]"}},
      {kBackRank + " bm " + long_text + "\n",
       {"Best move converted " + long_text.substr(0, 127), "Test move : [" + long_text.substr(0, 127) + "]"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.suite);
    Analysis a = Analyse(row.suite, {"-maxply", "3", "-outfile", "report.txt"});
    ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
    std::vector<std::string> out = SplitLines(a.run.out);
    size_t at = 0;
    while (at < out.size() && out[at].rfind("Best move converted ", 0) != 0) at++;
    ASSERT_LE(at + row.stdout_lines.size(), out.size()) << a.run.out;
    for (size_t k = 0; k < row.stdout_lines.size(); k++) EXPECT_EQ(out[at + k], row.stdout_lines[k]);
    EXPECT_NE(a.report_text.find("  from the rest, best moves found = 1 (100%)\n"), std::string::npos);
  }
}

// A line past 4095 characters arrives in pieces of at most 4095, each taken as a line of its own.
TEST(EpdRunner, OverlongLineIsReadInPieces) {
  const std::string line = kBackRank + " bm Ra8; c0 \"" + std::string(9000, 'x') + "\";\n";
  Analysis a = Analyse(line, {"-maxply", "3", "-outfile", "report.txt"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  EXPECT_NE(a.report_text.find("positiones searched = 3\n"), std::string::npos);
  EXPECT_NE(a.report_text.find("best moves identified = 1\n"), std::string::npos);
  EXPECT_NE(a.report_text.find("  from the rest, best moves found = 1 (100%)\n"), std::string::npos);
  EXPECT_NE(a.report_text.find("Analysing position : " + line.substr(0, 4095) + EpdText(kBackRank) + "\n"),
            std::string::npos);
}

TEST(EpdRunner, EpdModeWritesOneRecordPerPosition) {
  const std::string found = kBackRank + " bm Ra8#; id \"found\";\n";
  Analysis a = Analyse(found + kNoBm, {"-maxply", "4", "-outfile", "report.txt", "-epdmode"});
  ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
  ASSERT_EQ(a.report.size(), 2u) << a.report_text;
  EXPECT_TRUE(std::regex_match(a.report[0], std::regex(Exact(EpdText(kBackRank)) +
                                                        R"( acd \d+; acn \d+; acs \d+; bm Ra8 ; ce 32766; pv Ra8# ;)")))
      << a.report[0];
  EXPECT_TRUE(std::regex_match(a.report[1], std::regex(Exact(EpdText("4k3/8/8/8/8/8/8/4K2R w K -")) +
                                                        R"( acd \d+; acn \d+; acs \d+; ce -?\d+; pv (\S+[+#]? )+;)")))
      << a.report[1];
}

TEST(EpdRunner, FilesThatCannotBeOpened) {
  {
    ScratchDir dir;
    BinaryRun run;
    run.args = {"-analyse", "nosuch.epd", "-outfile", "report.txt"};
    run.working_dir = dir.path;
    BinaryResult r = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("\nCannot open file nosuch.epd\n"), std::string::npos) << r.out;
    bool exists = true;
    ReadFile(dir.path + "/notfound.epd", &exists);
    EXPECT_FALSE(exists);
    ReadFile(dir.path + "/report.txt", &exists);
    EXPECT_FALSE(exists);
  }
  Analysis a = Analyse(kMissed, {"-maxply", "3", "-outfile", "nodir/report.txt"});
  EXPECT_EQ(a.run.exit_code, 0);
  EXPECT_NE(a.run.out.find("Cannot open output file nodir/report.txtAnalysing position : " + kMissed),
            std::string::npos)
      << a.run.out;
  EXPECT_EQ(a.notfound, kMissed);
}

}  // namespace
