// What the EPD runner's records and report say of each search, read back from `tolvar -analyse`
// runs beside its thinking lines on standard output: the depth searched, the suite's best moves,
// the line of moves.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/epd_analysis.h"
#include "tests/thinking_lines.h"

namespace {

// The number after `label` in the record, -1 when it has none.
int RecordField(const std::string& record, const std::string& label) {
  size_t at = record.find(label);
  return at == std::string::npos ? -1 : std::atoi(record.c_str() + at + label.size());
}

// The depth of each search's last thinking line, in the order of the suite.
std::vector<int> LastThinkingDepths(const std::string& output) {
  std::vector<int> depths;
  for (const SearchOutput& search : Searches(output)) {
    ThinkingLine last;
    EXPECT_FALSE(search.thinking.empty()) << search.position;
    if (!search.thinking.empty()) {
      EXPECT_TRUE(ParseThinkingLine(search.thinking.back(), &last)) << search.thinking.back();
    }
    depths.push_back(last.depth);
  }
  return depths;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The moves of the readable report's iteration lines, by depth.
std::map<int, std::vector<std::string>> ReportLines(const std::vector<std::string>& report) {
  std::map<int, std::vector<std::string>> lines;
  for (const std::string& line : report) {
    int depth = 0, score = 0, seconds = 0, moves_at = 0;
    long long nodes = 0, qnodes = 0;
    if (std::sscanf(line.c_str(), "%d.\t%d\t%d\t%lld\t%lld\t%n", &depth, &score, &seconds, &nodes, &qnodes,
                    &moves_at) == 5 && moves_at > 0)
      lines[depth] = Words(line.substr(size_t(moves_at)));
  }
  return lines;
}

// The moves of each iteration's thinking line (the last line of its depth) of the one search.
std::map<int, std::vector<std::string>> ThinkingLines(const std::string& output) {
  std::map<int, std::vector<std::string>> lines;
  const std::vector<SearchOutput> searches = Searches(output);
  EXPECT_EQ(searches.size(), 1u) << output;
  for (const SearchOutput& search : searches)
    for (const std::string& text : search.thinking) {
      ThinkingLine line;
      EXPECT_TRUE(ParseThinkingLine(text, &line)) << text;
      lines[line.depth] = line.moves;
    }
  return lines;
}

// " acd " is the depth of the deepest iteration that ran, the depth of the last thinking line:
// -maxply N when every iteration ran, less when a mate ended the deepening.
TEST(EpdRecords, AcdIsTheDepthOfTheLastIteration) {
  const std::string suite =
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - id \"quiet\";\n"
      "8/5pk1/6p1/8/3R4/6P1/r4PK1/8 b - - id \"rook ending\";\n"
      "8/8/3k4/3p4/3P4/3K4/8/8 w - - id \"pawn ending\";\n"
      "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm Ra8; id \"mate in one\";\n";
  struct Row {
    int max_ply;
    std::vector<int> acd;  // by position
  };
  const std::vector<Row> rows = {
      {1, {1, 1, 1, 1}}, {2, {2, 2, 2, 2}}, {3, {3, 3, 3, 2}}, {5, {5, 5, 5, 2}}, {8, {8, 8, 8, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("-maxply " + std::to_string(row.max_ply));
    Analysis a = Analyse(suite, {"-maxply", std::to_string(row.max_ply), "-maxtime", "100", "-outfile", "report.txt",
                                 "-epdmode"});
    ASSERT_EQ(a.run.exit_code, 0) << a.run.out;
    ASSERT_EQ(a.report.size(), row.acd.size()) << a.report_text;
    std::vector<int> acd;
    for (const std::string& record : a.report) acd.push_back(RecordField(record, " acd "));
    EXPECT_EQ(acd, row.acd) << a.report_text;
    EXPECT_EQ(LastThinkingDepths(a.run.out), row.acd) << a.run.out;
  }
}

// The report's line of each iteration and the EPD record's line are the thinking line's, cut at
// the same move. Here the search's lines run on through a repetition with moves that are not
// legal where they stand (a king beside the other king, a king move from another square), a
// kings' ending with the same notation in all three.
TEST(EpdRecords, TheReportAndTheRecordShowTheThinkingLine) {
  const std::string position = "8/8/3k4/3p4/3P4/3K4/8/8 w - -";
  for (int max_ply : {8, 13}) {
    SCOPED_TRACE("-maxply " + std::to_string(max_ply));
    const std::vector<std::string> options = {"-maxply", std::to_string(max_ply), "-outfile", "report.txt"};
    Analysis readable = Analyse(position + "\n", options);
    ASSERT_EQ(readable.run.exit_code, 0) << readable.run.out;
    const std::map<int, std::vector<std::string>> thinking = ThinkingLines(readable.run.out);
    ASSERT_EQ(thinking.size(), size_t(max_ply - 1)) << readable.run.out;
    for (const auto& [depth, moves] : thinking) {
      EXPECT_EQ(ReplayFault(position, moves), "") << "depth " << depth;
      EXPECT_FALSE(moves.empty()) << "depth " << depth;
    }
    EXPECT_EQ(ReportLines(readable.report), thinking) << readable.report_text;

    std::vector<std::string> epd_options = options;
    epd_options.push_back("-epdmode");
    Analysis record = Analyse(position + "\n", epd_options);
    ASSERT_EQ(record.run.exit_code, 0) << record.run.out;
    ASSERT_EQ(record.report.size(), 1u) << record.report_text;
    const std::string& text = record.report[0];
    const size_t pv = text.find("; pv ");
    ASSERT_NE(pv, std::string::npos) << text;
    EXPECT_EQ(Words(text.substr(pv + 5, text.rfind(';') - pv - 5)), ThinkingLines(record.run.out).rbegin()->second)
        << text;
  }
}

// Whether each position's expected move was found, as the readable report says it: "found",
// "not found", or "" where the report says neither.
std::vector<std::string> Verdicts(const std::vector<std::string>& report) {
  std::vector<std::string> verdicts;
  for (const std::string& line : report) {
    if (line.rfind("Analysing position : ", 0) == 0) verdicts.emplace_back();
    else if (line == "Best move found !" && !verdicts.empty()) verdicts.back() += "found";
    else if (line == "Best move not found !" && !verdicts.empty()) verdicts.back() += "not found";
  }
  return verdicts;
}

// The text of the record's "; bm " field, "" when it has none.
std::string RecordBestMoves(const std::string& record) {
  const size_t at = record.find("; bm ");
  if (at == std::string::npos) return "";
  return record.substr(at + 5, record.find(';', at + 5) - at - 5);
}

// A "bm" operation lists every best move of the position: the search finds it when it plays any
// of them, and misses it only when it plays none. A move the text does not name is passed over,
// and the position is "not recognized" only when none can be read. The record names every move
// that was read.
TEST(EpdRecords, EveryMoveOfTheBestMoveListCounts) {
  const std::string back_rank = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm ";  // mated by Ra8
  const std::string corner = "k7/8/1K6/8/8/8/8/7R w - - bm ";             // mated by Rh8
  struct Row {
    std::string line;
    std::string verdict;
    std::string record_bm;
  };
  const std::vector<Row> rows = {
      {back_rank + "Ra8; id \"the only move\";", "found", "Ra8 "},
      {back_rank + "Rb1 Ra8; id \"the second\";", "found", "Rb1 Ra8 "},
      {back_rank + "Rb1 Ra2 Ra8; id \"the third\";", "found", "Rb1 Ra2 Ra8 "},
      {corner + "Rh2 Rh8", "found", "Rh2 Rh8 "},  // no ';': the text runs to the line end
      {back_rank + "Rb1 Ra2; id \"none of them\";", "not found", "Rb1 Ra2 "},
      {back_rank + "Zz9 Ra8; id \"one unreadable\";", "found", "Ra8 "},
      {back_rank + "Ra8 #; id \"the mark apart\";", "found", "Ra8 "},
      {back_rank + "Zz9 Qq; id \"none readable\";", "", ""},
  };
  std::string suite, missed;
  for (const Row& row : rows) {
    suite += row.line + "\n";
    if (row.verdict == "not found") missed += row.line + "\n";
  }
  Analysis readable = Analyse(suite, {"-maxply", "3", "-outfile", "report.txt"});
  ASSERT_EQ(readable.run.exit_code, 0) << readable.run.out;
  const std::vector<std::string> verdicts = Verdicts(readable.report);
  ASSERT_EQ(verdicts.size(), rows.size()) << readable.report_text;
  for (size_t i = 0; i < rows.size(); i++) EXPECT_EQ(verdicts[i], rows[i].verdict) << rows[i].line;
  EXPECT_NE(readable.report_text.find("best moves identified = 8\n"), std::string::npos) << readable.report_text;
  EXPECT_NE(readable.report_text.find("  of which were not recognized = 1\n"), std::string::npos);
  EXPECT_NE(readable.report_text.find("  from the rest, best moves found = 6 "), std::string::npos);
  EXPECT_EQ(readable.notfound, missed);

  Analysis records = Analyse(suite, {"-maxply", "3", "-outfile", "report.txt", "-epdmode"});
  ASSERT_EQ(records.run.exit_code, 0) << records.run.out;
  ASSERT_EQ(records.report.size(), rows.size()) << records.report_text;
  for (size_t i = 0; i < rows.size(); i++) EXPECT_EQ(RecordBestMoves(records.report[i]), rows[i].record_bm) << rows[i].line;
  EXPECT_EQ(records.notfound, missed);
}

}  // namespace
