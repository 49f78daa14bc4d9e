// The root search on real positions: mates with their exact scores, the returns before any
// iteration, the limits, the thinking output and the budget.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board_and_moves/boardtext.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/position.h"
#include "board_and_moves/repetition.h"
#include "search/clock.h"
#include "search/playstate.h"
#include "search/report.h"
#include "search/root.h"
#include "search/search.h"
#include "search/stats.h"
#include "tests/invariants.h"
#include "tests/run_binary.h"
#include "tests/search_setup.h"
#include "tests/seam_entry.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The thinking lines of one depth: each begins with the depth and a blank.
int ThinkingLinesOfDepth(const std::string& out, int depth) {
  int n = 0;
  for (const std::string& line : SplitLines(out)) n += line.rfind(std::to_string(depth) + " ", 0) == 0;
  return n;
}

TEST(RootSearch, FindsMatesWithExactScores) {
  struct Row {
    const char* what;
    const char* fen;
    int analyze;
    const char* move;
    int32_t score;
  };
  const std::vector<Row> rows = {
      {"white mates in one", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 0, "a1a8", SCORE_MATE - 10},
      {"black mates in one", "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 0, "a8a1", SCORE_MATE - 10},
      {"white mates in two", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 0 1", 0, "d5f6",
       SCORE_MATE - 30},
      {"black is mated after its only move", "7k/8/5K2/8/8/8/8/6Q1 b - - 0 1", 1, "h8h7", -(SCORE_MATE - 20)},
      {"white mates in three", "r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 0 1", 0, "c3h8",
       SCORE_MATE - 50},
  };
  for (const Row& row : rows) {
    PrepareSearch(row.fen);
    analyze_mode = row.analyze;
    Move expected = LegalMove(row.move);
    ASSERT_NE(expected, 0u) << row.what;
    CaptureStdout();
    Move m = RootSearch(board, board.wtm, 11, 0);
    GetCapturedStdout();
    EXPECT_EQ(m, expected) << row.what;
    EXPECT_EQ(iteration_score, row.score) << row.what;
    EXPECT_EQ(root_moves[0].move, m) << row.what;
  }
}

TEST(RootSearch, ReturnsBeforeAnyIterationWhenThereIsNothingToSearch) {
  struct Row {
    const char* what;
    const char* fen;
    int analyze;
    const char* move;  // null: no move returned
    bool end_lines;    // "Time to analyse position : " printed
  };
  const std::vector<Row> rows = {
      {"a single reply outside analysis", "7k/8/8/8/8/8/6q1/7K w - - 0 1", 0, "h1g2", false},
      {"a single reply in analysis is searched", "7k/8/8/8/8/8/6q1/7K w - - 0 1", 1, "h1g2", true},
      {"checkmated: no legal move", "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 0, nullptr, false},
      {"stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0, nullptr, false},
  };
  for (const Row& row : rows) {
    PrepareSearch(row.fen);
    analyze_mode = row.analyze;
    Move expected = row.move ? LegalMove(row.move) : 0;
    CaptureStdout();
    Move m = RootSearch(board, board.wtm, 59, 0);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(m, expected) << row.what;
    EXPECT_EQ(out.rfind("epd diagram : ", 0), 0u) << row.what;
    EXPECT_EQ(out.find("Time to analyse position : ") != std::string::npos, row.end_lines) << row.what << out;
    EXPECT_EQ(out.find("Problem : zero time !"), std::string::npos) << row.what << out;
  }
}

TEST(RootSearch, TwoBareKingsReturnAtOnceAndPrintNothing) {
  PrepareSearch("8/8/3k4/8/8/4K3/8/8 w - - 0 1");
  CaptureStdout();
  EXPECT_EQ(RootSearch(board, board.wtm, 59, 0), 0u);
  EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(RootSearch, DepthAndTimeLimits) {
  struct Row {
    const char* what;
    int32_t deepest, sd;
    int32_t first_iteration, last_iteration;
    int32_t timed = 0;
  };
  const std::vector<Row> rows = {
      {"a deepest of 1 runs one iteration of one ply", 1, 0, 1, 1},
      {"a deepest of 2 runs one iteration", 2, 0, 2, 2},
      {"a deepest of 4 runs up to four plies", 4, 0, 2, 4},
      {"an sd of 1 runs one iteration of one ply", 60, 1, 1, 1},
      {"an sd of 2 runs one iteration of two plies", 60, 2, 2, 2},
      {"an sd of 2 is the deepest below a larger one", 3, 2, 2, 2},
      {"an sd of 4 replaces the deepest", 60, 4, 2, 4},
      {"an sd of 4 replaces a smaller deepest", 2, 4, 2, 4},
      {"an sd of 4 replaces a deepest of one ply", 1, 4, 2, 4},
      {"an sd of 1 replaces a larger deepest", 4, 1, 1, 1},
      {"an sd of 4 ends a search on a clock share too", 60, 4, 2, 4, 1},
      {"an sd of 1 ends a search on a clock share too", 60, 1, 1, 1, 1},
  };
  for (const Row& row : rows) {
    PrepareSearch("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    depth_limit = row.sd;
    timed_move_search = row.timed;
    CaptureStdout();
    RootSearch(board, board.wtm, row.deepest, 0);
    std::string out = GetCapturedStdout();
    for (int d = 1; d < row.first_iteration; d++) EXPECT_EQ(ThinkingLinesOfDepth(out, d), 0) << row.what << d;
    for (int d = row.first_iteration; d <= row.last_iteration; d++)
      EXPECT_GE(ThinkingLinesOfDepth(out, d), 1) << row.what << " iteration " << d;
    EXPECT_EQ(ThinkingLinesOfDepth(out, row.last_iteration + 1), 0) << row.what;
    EXPECT_EQ(iteration_depth, row.last_iteration) << row.what;
    for (int i = 0; i < root_move_count; i++) EXPECT_EQ(root_moves[i].depth, row.last_iteration) << row.what;
  }
  timed_move_search = 0;
  depth_limit = 0;
}

// "sd N" searches what the fixed-depth search of N plies searches (the bench's and the EPD
// runner's, which hand the root N as its deepest iteration): node for node the same tree. One
// ply is the root's moves alone, each scored by the quiescence search.
TEST(RootSearch, AnSdSearchIsTheFixedDepthSearchOfItsPlies) {
  const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  auto nodes_of = [fen](int32_t sd, int32_t deepest) {
    PrepareSearch(fen);
    depth_limit = sd;
    CaptureStdout();
    RootSearch(board, board.wtm, deepest, 0);
    GetCapturedStdout();
    depth_limit = 0;
    return std::make_pair(search_stats.nodes, search_stats.qnodes);
  };
  for (int32_t plies = 1; plies <= 5; plies++)
    EXPECT_EQ(nodes_of(plies, 60), nodes_of(0, plies)) << plies << " plies";
  // the root is the one full-width node; below its moves only the quiescence search ran
  auto [nodes, qnodes] = nodes_of(1, 60);
  EXPECT_EQ(nodes, 1);
  EXPECT_GE(qnodes, root_move_count);
}

// The protocol's thinking line: depth, score / 10, centiseconds, nodes and quiescence nodes
// together, the line in standard notation; nothing after "nopost".
TEST(RootSearch, ThinkingLineHasTheProtocolLayout) {
  PrepareSearch("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const Move line[] = {EncodeMove(E2, E4, PAWN), EncodeMove(D7, D5, PAWN), EncodeMove(E4, D5, PAWN, PAWN)};
  CaptureStdout();
  PrintThinkingLine(board, WHITE, 2, 200, 1234, 475, line, 3);
  PrintThinkingLine(board, WHITE, 2, -15, 1234, 475, line, 0);  // division truncates toward zero
  post_thinking = 0;
  PrintThinkingLine(board, WHITE, 2, 200, 1234, 475, line, 3);
  post_thinking = 1;
  std::string out = GetCapturedStdout();
  int depth = 0, score = 0, centiseconds = 0, nodes = 0, moves_at = 0;
  ASSERT_EQ(sscanf(out.c_str(), "%d %d %d %d %n", &depth, &score, &centiseconds, &nodes, &moves_at), 4) << out;
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(score, 20);
  EXPECT_EQ(centiseconds, 1234);
  EXPECT_EQ(nodes, 475);
  std::vector<std::string> lines = SplitLines(out);
  ASSERT_EQ(lines.size(), 2u) << out;
  EXPECT_EQ(lines[0].substr(size_t(moves_at)), "e4 d5 exd5 ");
  EXPECT_EQ(Words(lines[1]).size(), 4u) << lines[1];
  EXPECT_EQ(lines[1].rfind("2 -1 ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 5), " 475 ") << lines[1];
}

TEST(RootSearch, ThinkingOutputOfARealSearch) {
  const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  PrepareSearch(fen);
  CaptureStdout();
  Move m = RootSearch(board, board.wtm, 3, 0);
  std::string out = GetCapturedStdout();
  ASSERT_NE(m, 0u);
  // The diagram line, a whole thinking line for each new best move and each iteration, the
  // end line; no line runs into another.
  std::vector<std::string> lines = SplitLines(out);
  ASSERT_GE(lines.size(), 5u) << out;
  EXPECT_EQ(lines.front().rfind("epd diagram : ", 0), 0u);
  EXPECT_EQ(lines.back().rfind("Time to analyse position : ", 0), 0u);
  int last_depth = 2;
  for (size_t i = 1; i + 1 < lines.size(); i++) {
    int depth = 0, score = 0, centiseconds = -1, moves_at = 0;
    long long nodes = 0;
    ASSERT_EQ(sscanf(lines[i].c_str(), "%d %d %d %lld %n", &depth, &score, &centiseconds, &nodes, &moves_at), 4)
        << lines[i];
    EXPECT_TRUE(depth == last_depth || depth == last_depth + 1) << lines[i];
    last_depth = depth;
    EXPECT_GE(centiseconds, 0);
    EXPECT_GT(nodes, 0);
    EXPECT_GT(Words(lines[i].substr(size_t(moves_at))).size(), 0u) << lines[i];
    EXPECT_EQ(lines[i].find('('), std::string::npos) << lines[i];
  }
  EXPECT_EQ(last_depth, 3);
  // The last line is the last iteration's: its score and the nodes of both counters.
  const std::string& final_line = lines[lines.size() - 2];
  EXPECT_EQ(final_line.rfind("3 " + std::to_string(iteration_score / 10) + " ", 0), 0u) << final_line;
  std::string nodes = " " + std::to_string(int64_t(search_stats.nodes) + search_stats.qnodes) + " ";
  EXPECT_NE(final_line.find(nodes), std::string::npos) << final_line << " for" << nodes;
  EXPECT_EQ(root_moves[0].depth, 3);
  EXPECT_GE(root_moves[0].pv_length, 3);
  EXPECT_EQ(root_moves[0].pv[0], m);
  // Writing the lines left the position as it was.
  EXPECT_EQ(std::string(PrintEPD(board)).rfind("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w", 0), 0u);
}

TEST(RootSearch, LeavesThePositionAndRepetitionListsAsTheyWere) {
  PrepareSearch("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  Position before = board;
  int32_t list_counts[16];
  for (int i = 0; i < 16; i++) list_counts[i] = repetition_table.lists[i].count;
  // a stop in the middle of the tree must unwind as cleanly as a finished search
  for (int32_t budget : {1000000, 25}) {
    time_budget = budget;
    CaptureStdout();
    RootSearch(board, board.wtm, budget > 100 ? 4 : 59, 0);
    GetCapturedStdout();
    EXPECT_EQ(CheckInvariants(board, board.wtm), "");
    EXPECT_EQ(std::memcmp(&before, &board, sizeof(Position)), 0) << budget;
    for (int i = 0; i < 16; i++) EXPECT_EQ(list_counts[i], repetition_table.lists[i].count);
  }
}

TEST(RootSearch, ChoosesARepetitionWhenLosing) {
  // White is a queen down; Ra2 brings back a position of the game, which is a draw.
  PrepareSearch("3r2k1/8/8/8/3q4/8/6PP/R6K w - - 0 1");
  Move repeat = LegalMove("a1a2");
  SavePlyState(0);
  MakeBoardMove(board, repeat, 0, board.wtm);
  RepetitionList& list = repetition_table.lists[board.hashcode & 15];
  list.keys[list.count++] = board.hashcode;
  UnmakeBoardMove(board, repeat, 0, board.wtm);
  CaptureStdout();
  Move m = RootSearch(board, board.wtm, 4, 0);
  GetCapturedStdout();
  EXPECT_EQ(m, repeat);
  EXPECT_EQ(iteration_score, 0);
}

int polls_before_stop = 0;
void StopAfterSomePolls() {
  if (--polls_before_stop == 0) time_budget = -1;
}

TEST(RootSearch, BudgetStopsTheSearchSoonAfter) {
  struct Row {
    const char* what;
    int32_t budget, floor;
    int32_t least, most;  // centiseconds the search takes
  };
  // a budget below the floor, a stop left over from before included, is raised to it; the
  // floor never lowers a budget. The bounds from above are generous (the machine is shared),
  // except that a clock share's search must end before the usual floor of 20 would have.
  const std::vector<Row> rows = {{"20 centiseconds", 20, 20, 19, 400},
                                 {"a stop left over", -1, 20, 19, 400},
                                 {"10 raised to 20", 10, 20, 19, 400},
                                 {"30 stays 30", 30, 20, 29, 400},
                                 {"50 stays 50", 50, 20, 49, 400},
                                 {"a clock share's floor keeps 5", 5, 1, 4, 19},
                                 {"a clock share of 0 searched for the floor of 1", 0, 1, 0, 19}};
  for (const Row& row : rows) {
    PrepareSearch("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9");
    time_budget = row.budget;
    budget_floor = row.floor;
    int32_t start = ClockCs();
    CaptureStdout();
    Move m = RootSearch(board, board.wtm, 60, 0);
    std::string out = GetCapturedStdout();
    int32_t elapsed = ClockCs() - start;
    EXPECT_NE(m, 0u) << row.what;
    EXPECT_GE(elapsed, row.least) << row.what;
    EXPECT_LT(elapsed, row.most) << row.what;
    EXPECT_EQ(out.find("Problem : zero time !"), std::string::npos) << row.what;
  }
  budget_floor = USUAL_BUDGET_FLOOR;
}

TEST(RootSearch, ACommandThatStopsTheSearchKeepsTheBestMoveSoFar) {
  PrepareSearch("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9");
  polls_before_stop = 40;
  Move m;
  {
    SeamEntry poll(seam.poll_input, StopAfterSomePolls);
    CaptureStdout();
    m = RootSearch(board, board.wtm, 60, 0);
    GetCapturedStdout();
  }
  EXPECT_EQ(time_budget, -1);
  EXPECT_NE(m, 0u);
  EXPECT_EQ(m, root_moves[0].move);
  EXPECT_EQ(m, best_root_move);
}

}  // namespace
