// The mate-in-N suites: the search must find a mate of the published length, and almost always
// the published first move (a few positions have a second mating move that the collection does
// not name). The null move hides a quiet mating threat from the shallowest iterations that
// could see it, so the search gets two plies beyond the mate's own length; and since the
// deepening stops at the first mate score, a longer mate seen first is what it returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_and_moves/notation.h"
#include "board_and_moves/position.h"
#include "search/root.h"
#include "search/score.h"
#include "tests/data_files.h"
#include "tests/search_setup.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

struct SuiteRow {
  std::string fen;
  std::string bm;
};

std::vector<SuiteRow> ReadSuite(const char* file) {
  std::vector<SuiteRow> rows;
  for (const std::string& line : DataFileLines(file)) {
    size_t bm = line.find(" bm ");
    if (bm == std::string::npos) continue;
    size_t end = line.find(';', bm);
    rows.push_back({line.substr(0, bm), line.substr(bm + 4, end - bm - 4)});
  }
  return rows;
}

void ExpectMates(const char* file, int moves) {
  std::vector<SuiteRow> rows = ReadSuite(file);
  ASSERT_GE(rows.size(), 100u) << file;
  int published = 0, exact = 0;
  for (const SuiteRow& row : rows) {
    PrepareSearch(row.fen.c_str());
    CaptureStdout();
    Move bm = TestMove(row.bm.c_str(), board.wtm);
    Move m = RootSearch(board, board.wtm, 2 * moves + 1, 0);
    GetCapturedStdout();
    ASSERT_NE(bm, 0u) << row.fen << " bm " << row.bm;
    EXPECT_GE(iteration_score, SCORE_MATE_BOUND) << row.fen << " bm " << row.bm;
    EXPECT_LE(iteration_score, SCORE_MATE - 10 * (2 * moves - 1)) << "shorter than published: " << row.fen;
    exact += iteration_score == SCORE_MATE - 10 * (2 * moves - 1);
    published += m == bm;
  }
  int n = int(rows.size());
  EXPECT_GE(exact * 100, n * 99) << file << ": " << exact << " of " << n << " mates of the published length";
  EXPECT_GE(published * 100, n * 95) << file << ": " << published << " of " << n << " published first moves";
  printf("%s: %d of %d mates of the published length, %d published first moves\n", file, exact, n, published);
}

TEST(MateSuites, MatesInTwo) { ExpectMates("mate2.epd", 2); }

TEST(MateSuites, MatesInThree) { ExpectMates("mate3.epd", 3); }

}  // namespace
