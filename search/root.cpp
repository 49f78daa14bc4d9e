#include "search/root.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board_and_moves/attacks.h"
#include "board_and_moves/boardtext.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/psqtables.h"
#include "board_and_moves/repetition.h"
#include "platform/seam.h"
#include "search/clock.h"
#include "search/evaluate.h"
#include "search/hash.h"
#include "search/ordering.h"
#include "search/pawns.h"
#include "search/playstate.h"
#include "search/report.h"
#include "search/search.h"
#include "search/stats.h"

RootMove root_moves[MAX_ROOT_MOVES];
int32_t root_move_count = 0;

int32_t search_start_time = 0;
int32_t iteration_depth = 0;
int32_t iteration_score = 0;
Move best_root_move = 0;

namespace {
BestMoves expected_moves;  // the suite's, for the report; none outside the EPD runner
constexpr int32_t ASPIRATION_WINDOW = 250;
constexpr int32_t FAIL_HIGH_WINDOW = 1500;
constexpr int32_t DEPTH_LIMIT_BUDGET = 1000000000;  // a search under "sd" alone ends at its depth

// A root move's line is the ply-0 line as it stands; a line longer than the record holds is
// cut at its end.
void CopyRootLine(RootMove& entry) {
  int32_t n = pv_length[0] < ROOT_PV_MOVES ? pv_length[0] : ROOT_PV_MOVES;
  std::memcpy(entry.pv, pv[0], sizeof(Move) * size_t(n));
  entry.pv_length = n;
}

// Entries 1 and up by score, highest first; equal scores keep their order and entry 0, the
// best move of the last iteration, stays in front.
void SortRootMoves() {
  if (root_move_count < 3) return;
  std::stable_sort(root_moves + 1, root_moves + root_move_count,
                   [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
}

void MoveToFront(int i) {
  RootMove entry = root_moves[i];
  std::memmove(&root_moves[1], &root_moves[0], sizeof(RootMove) * size_t(i));
  root_moves[0] = entry;
}

void StartSearch(Position& pos, int side) {
  ClearCounterMoves();
  printf("epd diagram : %s\n", PrintEPD(pos, side));
}

void PrepareTables(Position& pos) {
  InitPieceSquareTables(pos);
  pos.psq_score = ComputePsqScore(pos);
  ClearKillers();
  search_stats.nodes = 0;
  search_stats.qnodes = 0;
  ReportSearchStart(pos);
}

// A set-up position may leave the side not to move in check. Taking that king is no move to
// search: below it the captured king still stands on its board beside its captor, and the
// search would read that board as if it were a position.
void ListRootMoves(Position& pos, int side) {
  Move* end = GenerateLegalMoves(pos, move_list, side);
  std::memset(root_moves, 0, sizeof(root_moves));
  root_move_count = 0;
  for (Move* m = move_list; m < end && root_move_count < MAX_ROOT_MOVES; m++)
    if (MoveCaptured(*m) != KING) root_moves[root_move_count++].move = *m;
  StorePlyState(search_stack[0], pos);
}

// Each counter is taken as the unsigned count it is: a long analysis passes 2^31 nodes.
int64_t NodesSearched() { return int64_t(uint32_t(search_stats.nodes)) + uint32_t(search_stats.qnodes); }

// The same count as the move orders take it, round past 2^32.
uint32_t NodesSpent() { return uint32_t(NodesSearched()); }

int32_t ElapsedSeconds() { return (ClockCs() - search_start_time) / 100; }

// The best line so far, between the root's moves or after an iteration: `pos` is the root.
void ShowBestLine(Position& pos, int side) {
  PrintThinkingLine(pos, side, iteration_depth, root_moves[0].score, ClockCs() - search_start_time, NodesSearched(),
                    root_moves[0].pv, root_moves[0].pv_length);
}

// One move of the iteration searched from the root, with the re-searches its first result
// asks for. Returns its score; `need_best` rises when the move fails high.
int32_t SearchRootMove(int32_t& alpha, int32_t& beta, int32_t depth, int side, int& need_best) {
  int32_t s = -Search(-beta, -alpha, depth - 100, 1, 1 - side, 1);
  if (s > alpha && s >= beta) {
    alpha = s;
    beta = s + FAIL_HIGH_WINDOW;
    s = -Search(-beta, -alpha, depth - 100, 1, 1 - side, 1);
    if (s >= beta) {
      alpha = s;
      beta = SCORE_INFINITE;
      s = -Search(-SCORE_INFINITE, -alpha, depth - 100, 1, 1 - side, 1);
    }
    need_best = 1;
  }
  if (s <= alpha && need_best) {
    // the first move of the iteration fell below its window: its true score is wanted
    alpha = -SCORE_INFINITE;
    beta = s;
    s = -Search(-s, SCORE_INFINITE, depth - 100, 1, 1 - side, 1);
  }
  return s;
}

// A move of a one-ply iteration, scored by the quiescence search straight below the root. That
// search prunes against the edges of its window, so a narrow window can lift a move past the
// best and a re-search drop it back with a bound for its score: each move is searched once,
// from the best so far up with no upper edge, and beats the best only with its true score.
int32_t SearchOnePlyMove(int32_t alpha, int side, int& need_best) {
  int32_t s = -Search(-SCORE_INFINITE, -alpha, 0, 1, 1 - side, 1);
  if (s > alpha) need_best = 1;
  return s;
}

void StoreRootResult(int32_t alpha, int32_t beta, int32_t depth, Move best) {
  if (alpha > -SCORE_INFINITE && alpha < beta) {
    StoreHash(alpha, BOUND_EXACT, uint32_t(depth), best);
    UpdateKillers(best, 0);
  } else {
    StoreHash(alpha, BOUND_UPPER, uint32_t(depth), best);
  }
}

// One iteration over every root move; it ends early where the budget runs out, the move then
// being searched left unrecorded.
void RunIteration(Position& pos, int side) {
  int32_t d = iteration_depth * 100;
  int32_t alpha = -SCORE_INFINITE, beta = SCORE_INFINITE;
  SortRootMoves();
  StorePlyState(search_stack[0], pos);
  pv_length[0] = 0;
  CountNode(search_stats.nodes);
  if (IsBudgetCheckDue(search_stats.nodes, search_stats.qnodes) && PollSearchClock()) return;
  last_move_index[0] = 0;
  if (d > 200) {
    alpha = root_moves[0].score - ASPIRATION_WINDOW;
    beta = root_moves[0].score + ASPIRATION_WINDOW;
  }
  int need_best = 1;
  Move best = 0;
  for (int i = 0; i < root_move_count; i++) {
    Move m = root_moves[i].move;
    PushRepetition();
    MakeBoardMove(pos, m, 0, side);
    uint32_t noted = NodesSpent();
    current_move[0] = m;
    int32_t s = d == 100 ? SearchOnePlyMove(alpha, side, need_best) : SearchRootMove(alpha, beta, d, side, need_best);
    int32_t spent = int32_t(NodesSpent() - noted);
    UnmakeBoardMove(pos, m, 0, side);
    PopRepetition();
    if (time_budget < 1) return;
    RootMove& entry = root_moves[i];
    entry.nodes = spent;
    entry.score = s;
    entry.depth = iteration_depth;
    // a new best carries its own line; any other move the current best line
    if (need_best) SetPvLine(0, m);
    CopyRootLine(entry);
    if (!need_best) continue;
    MoveToFront(i);
    need_best = 0;
    UpdateHistory(side, d, m);
    alpha = s;
    beta = s + 1;
    best = m;
    ShowBestLine(pos, side);
  }
  StoreRootResult(alpha, beta, d, best);
}

void FinishSearch(Position& pos, int side) {
  int32_t elapsed = ClockCs() - search_start_time;
  ReportSearchEnd(pos, side, elapsed, iteration_depth, search_stats.nodes, &expected_moves, iteration_score,
                  root_moves[0].pv, root_moves[0].pv_length);
  printf("Time to analyse position : %g seconds\n", double(float(elapsed) / 100.0f));
  if (best_root_move == 0) printf("Problem : zero time !\n");
}
}  // namespace

void ClearSearchTables() {
  lazy_margin = LAZY_MARGIN_START;
  ClearHT();
  ClearPawnHash();
  ClearHistory();
}

Move RootSearch(Position& position, int side, int32_t deepest, const BestMoves* expected) {
  if (BitCount(position.all) == 2) return 0;
  StartSearch(position, side);
  expected_moves.count = 0;
  if (expected != nullptr) expected_moves = *expected;
  if (book_enabled) {
    Move book_move = seam.probe_book(side);
    if (book_move) return book_move;
  }
  PrepareTables(position);
  best_root_move = 0;
  int32_t now = ClockCs();
  time_budget = FlooredBudget(time_budget);
  search_start_time = now;
  last_poll_time = now;
  ListRootMoves(position, side);
  if (root_move_count == 0) return 0;
  if (root_move_count == 1 && !analyze_mode) return root_moves[0].move;
  // Iteration n searches n plies (the root's moves, then n - 1 plies below them). An "sd" limit
  // names the deepest one in place of the caller's; a deepest of one ply is the only search
  // that starts below two.
  if (depth_limit > 0) {
    if (!timed_move_search) time_budget = DEPTH_LIMIT_BUDGET;
    deepest = depth_limit;
  }
  int32_t first_iteration = std::min(2, deepest), last_iteration = deepest;

  // iteration_depth is left at the last iteration that ran, the depth its thinking line and
  // the EPD record give: 0 when none could run
  iteration_depth = 0;
  for (int32_t depth = first_iteration; time_budget > 0 && depth <= last_iteration; depth++) {
    iteration_depth = depth;
    RunIteration(position, side);
    iteration_score = root_moves[0].score;
    best_root_move = root_moves[0].move;
    ShowBestLine(position, side);
    ReportIteration(position, side, iteration_depth, iteration_score, ElapsedSeconds(), search_stats.nodes,
                    search_stats.qnodes, root_moves[0].pv, root_moves[0].pv_length);
    if (time_budget <= 0 || iteration_score <= -SCORE_MATE_BOUND || iteration_score >= SCORE_MATE_BOUND) break;
  }
  FinishSearch(position, side);
  return best_root_move;
}
