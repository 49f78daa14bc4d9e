#include "search/search.h"

#include "board_and_moves/attacks.h"
#include "board_and_moves/keys.h"
#include "board_and_moves/repetition.h"
#include "search/clock.h"
#include "search/hash.h"
#include "search/movepick.h"
#include "search/ordering.h"
#include "search/pawns.h"
#include "search/quiesce.h"
#include "search/stats.h"
#include "search/tablebases.h"

namespace {
struct Node {
  int32_t alpha, beta, depth;
  int ply, wtm;
  int32_t best;
  Move best_move;
  int legal;
  bool in_check;
};

// Searches one move of the node, tried as the stage it came from asks. True when the node is
// finished with `result`: beta on a cut-off, 0 when the time ran out.
inline bool TryMove(Node& n, Move move, PickStage stage, int32_t& result) {
  PushRepetition();
  MakeBoardMove(board, move, n.ply, n.wtm);
  // Only a child with a full ply left probes the table; the pawn entry changes with the pawns.
  if (n.depth >= 200) PrefetchBucket(board.hashcode);
  if (MovePiece(move) == PAWN || MoveCaptured(move) == PAWN) PrefetchPawnEntry(board.pawn_hashcode);
  bool legal = ComesLegal(stage) ||
               !(n.in_check ? IsAttacked(KingSquare(board, n.wtm), 1 - n.wtm) : ExposesKing(move, n.wtm));
  int32_t s = 0;
  if (legal) {
    n.legal++;
    current_move[n.ply] = move;
    int32_t child_depth = n.depth - 100;
    int child_ply = n.ply + 1, child_wtm = 1 - n.wtm;
    if (n.legal == 1) {
      s = -Search(-n.beta, -n.alpha, child_depth, child_ply, child_wtm, 1);
    } else {
      // a null window at the best score so far, not at alpha
      s = -Search(-n.best - 1, -n.best, child_depth, child_ply, child_wtm, 1);
      if (n.best < s && s < n.beta)
        s = -Search(-n.beta, -(n.best > n.alpha ? n.best : n.alpha), child_depth, child_ply, child_wtm, 1);
    }
  }
  UnmakeBoardMove(board, move, n.ply, n.wtm);
  PopRepetition();
  if (time_budget < 1) {
    result = 0;
    return true;
  }
  if (!legal || s <= n.best) return false;
  int32_t child_repetition = search_stack[n.ply + 1].repetition;
  search_stack[n.ply].repetition = child_repetition;
  SetPvLine(n.ply, move);
  n.best = s;
  n.best_move = move;
  if (s < n.beta) return false;
  // a score that rests on a repetition holds only for this path, so it is not kept
  if (child_repetition == 0) StoreHash(s, BOUND_LOWER, uint32_t(n.depth), move);
  UpdateCounterMove(current_move[n.ply - 1], move, n.wtm, n.depth);
  if (LearnsFromCutOff(stage, move)) {
    UpdateKillers(move, n.ply);
    UpdateHistory(n.wtm, n.depth, move);
  }
  result = n.beta;
  return true;
}

// Starts loading what the search of a later move of the node reads first: the child's bucket
// where the child has a full ply left to probe the table, else (a quiescence child evaluates
// at once) its pawn entry.
inline void PrefetchChild(const Node& n, Move move) {
  if (n.depth >= 200)
    PrefetchBucket(KeyAfterMove(board, move, n.wtm));
  else
    PrefetchPawnEntryAfter(move, n.wtm);
}

// Tries the picker's moves until one finishes the node (true, with `result`) or none is left.
inline bool SearchPicked(Node& n, MovePicker& picker, int32_t& result) {
  while (Move move = NextMove(picker)) {
    if (picker.ahead) PrefetchChild(n, picker.ahead);
    if (TryMove(n, move, picker.stage, result)) return true;
  }
  return false;
}
}  // namespace

int32_t Search(int32_t alpha, int32_t beta, int32_t depth, int ply, int wtm, int null_ok) {
  if (IsRepetition()) {
    search_stack[ply].repetition = 1;
    return 0;
  }
  search_stack[ply].repetition = 0;
  pv_length[ply] = 0;
  int32_t men_but_kings =
      board.white_piece_count + board.white_pawn_count + board.black_piece_count + board.black_pawn_count;
  if (men_but_kings == 0) return 0;
  bool in_check = IsAttacked(KingSquare(board, wtm), 1 - wtm);
  if (in_check) depth += 75;
  if (depth < 100 || ply >= LAST_SEARCH_PLY) return QuiesceSearchedNode(alpha, beta, ply, depth, wtm, in_check);
  if (men_but_kings + 2 <= 5) {  // five men at most, kings included
    int32_t s;
    if (ProbeEgtb(wtm, &s)) {
      if (s <= -SCORE_MATE_BOUND) return s + 10 * ply;
      if (s >= SCORE_MATE_BOUND) return s - 10 * ply;
      return s;
    }
  }
  SavePlyState(ply);
  CountNode(search_stats.nodes);
  if (IsBudgetCheckDue(search_stats.nodes, search_stats.qnodes) && PollSearchClock()) return 0;

  MovePicker picker;
  StartMovePicker(picker, ply, wtm, in_check);
  const bool null_move = null_ok && !in_check && beta != -SCORE_INFINITE && beta == alpha + 1 &&
                         (wtm ? board.white_piece_count : board.black_piece_count) >= 1;
  const int32_t reduction = depth <= 600 ? 300 : 400;
  // the position after passing probes the table unless its search drops into quiescence
  if (null_move && depth - reduction >= 100) PrefetchBucket(board.hashcode ^ side_key);
  Move hash_move = 0;
  int32_t hash_score;
  if (ProbeHash(alpha, beta, depth, ply, &hash_move, &hash_score)) return hash_score;

  if (null_move) {
    board.hashcode ^= side_key;
    int32_t ep_square = board.ep_square;
    board.ep_square = 0;
    int32_t s = -Search(-beta, -beta + 1, depth - reduction, ply + 1, 1 - wtm, 0);
    board.hashcode ^= side_key;
    board.ep_square = ep_square;
    if (time_budget < 1) return 0;
    if (s >= beta) {
      StoreHash(beta, BOUND_LOWER, uint32_t(depth), 0);
      return beta;
    }
    if (s <= -SCORE_MATE_BOUND) depth += 100;  // passing loses to a mate: look deeper
  }

  Move iid_move = 0;
  if (hash_move == 0 && null_ok && depth > 200 && beta != alpha + 1) {
    // the same position one ply deeper in the arrays, with no move made, to find a move to
    // try first
    int32_t s = Search(alpha, beta, depth - 200, ply + 1, wtm, 1);
    if (s <= alpha) Search(-SCORE_INFINITE, beta, depth - 200, ply + 1, wtm, 1);
    if (time_budget < 1) return 0;
    if (pv_length[ply + 1] >= 1) iid_move = pv[ply + 1][0];
  }
  SetFirstMoves(picker, hash_move, iid_move);

  Node n = {alpha, beta, depth, ply, wtm, -SCORE_INFINITE, 0, 0, in_check};
  int32_t result;
  if (SearchPicked(n, picker, result)) return result;
  Move prev = current_move[ply - 1];
  if (in_check) {
    // the picker stops before the evasions, for the node to count them first
    int evasions = ListEvasions(picker);
    if (evasions == 0) return -SCORE_MATE + 10 * ply;
    if (evasions == 1) n.depth += 25;  // a forced reply: look a quarter ply deeper
    if (SearchPicked(n, picker, result)) return result;
    StoreHash(n.best, n.best > alpha ? BOUND_EXACT : BOUND_UPPER, uint32_t(n.depth), n.best_move);
    UpdateCounterMove(prev, 0, wtm, n.depth);
    return n.best;
  }

  if (n.legal == 0) return 0;  // stalemate
  if (n.best > alpha) {
    StoreHash(n.best, BOUND_EXACT, uint32_t(n.depth), n.best_move);
    UpdateKillers(n.best_move, ply);
    UpdateHistory(wtm, n.depth, n.best_move);
  } else {
    StoreHash(n.best, BOUND_UPPER, uint32_t(n.depth), n.best_move);
  }
  UpdateCounterMove(prev, 0, wtm, n.depth);
  return n.best;
}
