#include "search/search.h"

#include "board_and_moves/attacks.h"
#include "board_and_moves/evasions.h"
#include "board_and_moves/keys.h"
#include "board_and_moves/movegen.h"
#include "board_and_moves/repetition.h"
#include "search/clock.h"
#include "search/exchange.h"
#include "search/hash.h"
#include "search/ordering.h"
#include "search/pawns.h"
#include "search/quiesce.h"
#include "search/stats.h"
#include "search/tablebases.h"

namespace {
constexpr int32_t capture_order_scale = 1000;
constexpr int32_t KILLER1_BONUS = 5000000;
constexpr int32_t KILLER2_BONUS = 2500000;
// A capturing evasion that does not lose material is tried before every quiet evasion; one
// that loses material is ranked among them by its loss, as a losing capture is elsewhere.
constexpr int32_t SAFE_EVASION_CAPTURE = 1000000000;

// How a stage tries its moves: ordered stages and the quiet stage test legality after the
// move; evasions come out of their generator legal. Killers and history learn only from the
// quiet stage and from quiet evasions.
enum Stage { ORDERED_STAGE, QUIET_STAGE, EVASION_STAGE };

struct Node {
  int32_t alpha, beta, depth;
  int ply, wtm;
  int32_t best;
  Move best_move;
  int legal;
  bool in_check;
};

// Searches one move of the node. True when the node is finished with `result`: beta on a
// cut-off, 0 when the time ran out.
template <Stage stage>
inline bool TryMove(Node& n, Move move, int32_t& result) {
  PushRepetition();
  MakeBoardMove(board, move, n.ply, n.wtm);
  // Only a child with a full ply left probes the table; the pawn entry changes with the pawns.
  if (n.depth >= 200) PrefetchBucket(board.hashcode);
  if (MovePiece(move) == PAWN || MoveCaptured(move) == PAWN) PrefetchPawnEntry(board.pawn_hashcode);
  bool legal = stage == EVASION_STAGE ||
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
  if (stage == QUIET_STAGE || (stage == EVASION_STAGE && MoveCaptured(move) == 0)) {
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

inline bool TryIfValid(Node& n, Move move, int32_t& result) {
  return move && IsMoveValid(board, move, n.wtm) && TryMove<ORDERED_STAGE>(n, move, result);
}

// The moves already tried before the lists were generated, skipped when the lists reach them.
struct Tried {
  Move hash, iid, counter;
};

int32_t SearchEvasions(Node& n, int start, const Tried& tried, Move prev) {
  Move* first = &move_list[start];
  Move* end = GenerateEvasions(board, first, n.wtm);
  MarkPastList(n.ply, end);
  if (end == first) return -SCORE_MATE + 10 * n.ply;
  if (end - first == 1) n.depth += 25;
  Move k1 = GetKiller1(n.ply), k2 = GetKiller2(n.ply);
  int32_t* scores = &move_scores[start];
  ScoreByHistory(first, end, scores, n.wtm);
  for (int i = 0; i < end - first; i++) {
    Move m = first[i];
    if (MoveCaptured(m)) {
      int32_t see = StaticExchange(MoveFrom(m), MoveTo(m), n.wtm);
      scores[i] = see >= 0 ? SAFE_EVASION_CAPTURE + see : see * capture_order_scale;
    } else if (m == k1) {
      scores[i] = int32_t(uint32_t(scores[i]) + KILLER1_BONUS);
    } else if (m == k2) {
      scores[i] = int32_t(uint32_t(scores[i]) + KILLER2_BONUS);
    }
  }
  int32_t result;
  for (Move* m = first; m < end; m++) {
    PickBestMove(m, end, scores + (m - first));
    Move move = *m;
    if (move == tried.hash || move == tried.iid || move == tried.counter) continue;
    if (TryMove<EVASION_STAGE>(n, move, result)) return result;
  }
  StoreHash(n.best, n.best > n.alpha ? BOUND_EXACT : BOUND_UPPER, uint32_t(n.depth), n.best_move);
  UpdateCounterMove(prev, 0, n.wtm, n.depth);
  return n.best;
}

// Keys the captures by exchange value (and promotion gain), history breaking ties, and sorts
// them highest first, equal keys keeping their generation order (the order adjacent exchanges
// would leave).
void OrderCaptures(Move* list, int32_t* keys, int count, int wtm) {
  for (int i = 0; i < count; i++) {
    Move m = list[i];
    int32_t see = StaticExchange(MoveFrom(m), MoveTo(m), wtm);
    if (MovePromotion(m)) see += piece_value[MovePromotion(m)] - piece_value[MovePiece(m)];
    // the sum wraps as the history table does
    keys[i] = int32_t(uint32_t(see * capture_order_scale) + history[wtm][MoveFromTo(m)]);
  }
  for (int i = 1; i < count; i++) {
    const Move m = list[i];
    const int32_t k = keys[i];
    int j = i;
    for (; j > 0 && keys[j - 1] < k; j--) {
      list[j] = list[j - 1];
      keys[j] = keys[j - 1];
    }
    list[j] = m;
    keys[j] = k;
  }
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

  int start = ListStart(ply);
  MarkPastList(ply, &move_list[start]);  // nothing listed yet
  Tried tried = {0, 0, 0};
  const bool null_move = null_ok && !in_check && beta != -SCORE_INFINITE && beta == alpha + 1 &&
                         (wtm ? board.white_piece_count : board.black_piece_count) >= 1;
  const int32_t reduction = depth <= 600 ? 300 : 400;
  // the position after passing probes the table unless its search drops into quiescence
  if (null_move && depth - reduction >= 100) PrefetchBucket(board.hashcode ^ side_key);
  int32_t hash_score;
  if (ProbeHash(alpha, beta, depth, ply, &tried.hash, &hash_score)) return hash_score;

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

  Node n = {alpha, beta, depth, ply, wtm, -SCORE_INFINITE, 0, 0, in_check};
  int32_t result;
  if (TryIfValid(n, tried.hash, result)) return result;

  if (tried.hash == 0 && null_ok && depth > 200 && beta != alpha + 1) {
    // the same position one ply deeper in the arrays, with no move made, to find a move to
    // try first
    int32_t s = Search(alpha, beta, depth - 200, ply + 1, wtm, 1);
    if (s <= alpha) Search(-SCORE_INFINITE, beta, depth - 200, ply + 1, wtm, 1);
    if (time_budget < 1) return 0;
    if (pv_length[ply + 1] >= 1) {
      tried.iid = pv[ply + 1][0];
      if (!IsMoveValid(board, tried.iid, wtm)) tried.iid = 0;
      else if (TryMove<ORDERED_STAGE>(n, tried.iid, result)) return result;
    }
  }

  Move prev = current_move[ply - 1];
  tried.counter = counter_moves[wtm][MovePiece(prev)][MoveFromTo(prev)];
  if (tried.counter == tried.hash || tried.counter == tried.iid) tried.counter = 0;
  if (TryIfValid(n, tried.counter, result)) return result;

  // In check the evasions take the place of every list below (the captures would only be
  // written over).
  if (in_check) return SearchEvasions(n, start, tried, prev);

  Move* first = &move_list[start];
  int32_t* scores = &move_scores[start];
  Move* captures_end = GenerateCaptures(board, first, wtm);
  int capture_count = int(captures_end - first);
  MarkLastMove(ply, captures_end);
  OrderCaptures(first, scores, capture_count, wtm);
  for (int i = 0; i < capture_count && scores[i] > 0; i++) {
    if (i + 1 < capture_count && scores[i + 1] > 0) PrefetchChild(n, first[i + 1]);
    Move m = first[i];
    if (m == tried.hash || m == tried.iid || m == tried.counter) continue;
    if (TryMove<ORDERED_STAGE>(n, m, result)) return result;
    first[i] = 0;  // searched: the walk over the whole list below passes the 0 by, as no end
  }

  killers[ply + 1].count1 = 0;
  killers[ply + 1].count2 = 0;
  Move k1 = GetKiller1(ply);
  if (k1 == tried.hash || k1 == tried.iid || k1 == tried.counter) k1 = 0;
  if (TryIfValid(n, k1, result)) return result;
  Move k2 = GetKiller2(ply);
  if (k2 == tried.hash || k2 == k1 || k2 == tried.iid || k2 == tried.counter) k2 = 0;
  if (TryIfValid(n, k2, result)) return result;

  Move* end = GenerateNonCaptures(board, captures_end, wtm);
  MarkLastMove(ply, end);
  ScoreByHistory(captures_end, end, scores + capture_count, wtm);
  if (first < end) PickBestMove(first, end, scores);
  for (Move* m = first; m < end; m++) {
    // the list below is not touched by the search of this move, so the next pick can come first
    if (m + 1 < end) {
      PickBestMove(m + 1, end, scores + (m + 1 - first));
      if (m[1]) PrefetchChild(n, m[1]);
    }
    Move move = *m;
    if (move == 0 || move == tried.hash || move == k1 || move == tried.counter || move == k2 || move == tried.iid)
      continue;
    if (TryMove<QUIET_STAGE>(n, move, result)) return result;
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
