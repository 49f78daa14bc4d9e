// The alpha-beta and quiescence nodes on real positions: mate and stalemate scores, the
// draws that come before every other test, and the guard at the last ply.
#include <gtest/gtest.h>

#include <vector>

#include "board_and_moves/makemove.h"
#include "board_and_moves/position.h"
#include "board_and_moves/repetition.h"
#include "search/clock.h"
#include "search/evaluate.h"
#include "search/quiesce.h"
#include "search/search.h"
#include "search/stats.h"
#include "tests/search_setup.h"

namespace {

TEST(Search, ScoresMateStalemateAndBareKings) {
  struct Row {
    const char* what;
    const char* fen;
    int32_t depth;
    int32_t score;
  };
  const std::vector<Row> rows = {
      {"mated at ply 1", "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 300, -SCORE_MATE + 10},
      {"mated at ply 1 in the quiescence search", "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 0, -SCORE_MATE + 10},
      {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 300, 0},
      {"bare kings, even at depth", "8/8/3k4/8/8/4K3/8/8 w - - 0 1", 800, 0},
      {"mates in one: the side to move wins at ply 2", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 200,
       SCORE_MATE - 20},
  };
  for (const Row& row : rows) {
    PrepareSearch(row.fen);
    EXPECT_EQ(Search(-SCORE_INFINITE, SCORE_INFINITE, row.depth, 1, board.wtm, 1), row.score) << row.what;
  }
}

TEST(Search, APositionOnTheRepetitionListIsADrawBeforeAnythingElse) {
  // Black is mated here, in check and without a move: the repetition still comes first.
  for (int32_t depth : {0, 100, 500}) {
    PrepareSearch("R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1");
    RepetitionList& list = repetition_table.lists[board.hashcode & 15];
    list.keys[list.count++] = board.hashcode;
    search_stack[1].repetition = 0;
    EXPECT_EQ(Search(-SCORE_INFINITE, SCORE_INFINITE, depth, 1, board.wtm, 1), 0) << depth;
    EXPECT_EQ(search_stack[1].repetition, 1);
    EXPECT_EQ(search_stats.nodes, 0);
  }
}

TEST(Search, TheLastPlyIsScoredByTheStaticEvaluation) {
  const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9";
  PrepareSearch(fen);
  int32_t e = Evaluate(-SCORE_INFINITE, SCORE_INFINITE, board.wtm);
  EXPECT_EQ(Search(-SCORE_INFINITE, SCORE_INFINITE, 800, LAST_SEARCH_PLY, board.wtm, 1), e);
  EXPECT_EQ(Quiesce(e - 10, e + 10, LAST_SEARCH_PLY, 0, board.wtm), e);
  EXPECT_EQ(Quiesce(e + 10, e + 20, LAST_SEARCH_PLY, 0, board.wtm), e + 10);  // fail-hard, as standing pat
  // Nodes just above the last ply still search: nothing is written past the arrays.
  for (int ply = LAST_SEARCH_PLY - 3; ply < LAST_SEARCH_PLY; ply++) {
    PrepareSearch(fen);
    last_move_index[ply - 1] = 0;
    int32_t s = Search(-SCORE_INFINITE, SCORE_INFINITE, 400, ply, board.wtm, 1);
    EXPECT_GT(s, -SCORE_MATE_BOUND);
    EXPECT_LT(s, SCORE_MATE_BOUND);
  }
}

TEST(Search, StopsAtOnceWhenTheBudgetIsSpent) {
  PrepareSearch("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9");
  time_budget = -1;
  search_stats.nodes = 2046;  // the next node's check is due
  EXPECT_EQ(Search(-SCORE_INFINITE, SCORE_INFINITE, 1000, 1, board.wtm, 1), 0);
  EXPECT_EQ(search_stats.nodes, 2047);
  EXPECT_EQ(search_stats.qnodes, 0);
}

TEST(Quiesce, StandsPatFailHardAndSkipsLosingCaptures) {
  struct Row {
    const char* what;
    const char* fen;
    int32_t alpha_offset, beta_offset;  // window around the static evaluation
    int32_t expected_offset;            // expected result, relative to the evaluation
  };
  // In the first position every capture loses material (the pawn is defended, the queen would
  // take it): the result is the evaluation limited to the window.
  const char* defended = "4k3/4p3/3p4/8/8/8/8/3QK3 w - - 0 1";
  const std::vector<Row> rows = {
      {"inside the window", defended, -100, 100, 0},
      {"at or above beta gives beta", defended, -200, -100, -100},
      {"below alpha gives alpha", defended, 100, 200, 100},
  };
  for (const Row& row : rows) {
    PrepareSearch(row.fen);
    int32_t e = Evaluate(-SCORE_INFINITE, SCORE_INFINITE, board.wtm);
    EXPECT_EQ(Quiesce(e + row.alpha_offset, e + row.beta_offset, 1, 0, board.wtm), e + row.expected_offset)
        << row.what;
  }
}

TEST(Quiesce, WinsAHangingQueen) {
  PrepareSearch("4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");
  int32_t s = Quiesce(-SCORE_INFINITE, SCORE_INFINITE, 1, 0, board.wtm);
  EXPECT_GT(s, 3000);  // a rook up after Rxd5
  EXPECT_EQ(pv_length[1], 1);
  EXPECT_EQ(MoveTo(pv[1][0]), D5);
}

}  // namespace
