// What the EPD runner's records and report say of each search, read back from `tolvar -analyse`
// runs beside its thinking lines on standard output: the depth searched, the suite's best moves,
// the line of moves.
#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace
