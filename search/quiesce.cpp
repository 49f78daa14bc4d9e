#include "search/quiesce.h"

#include "board_and_moves/attacks.h"
#include "board_and_moves/evasions.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/movegen.h"
#include "board_and_moves/repetition.h"
#include "search/clock.h"
#include "search/evaluate.h"
#include "search/exchange.h"
#include "search/pawns.h"
#include "search/plies.h"
#include "search/score.h"
#include "search/stats.h"

namespace {
// A capture is not worth trying when even winning its man cleanly would leave the score this
// far below alpha.
constexpr int32_t CAPTURE_MARGIN = 800;

int32_t QuiesceEvasions(int32_t alpha, int32_t beta, int ply, int32_t depth, int wtm) {
  SavePlyState(ply);
  pv_length[ply] = 0;
  int start = ListStart(ply);
  Move* first = &move_list[start];
  Move* end = GenerateEvasions(board, first, wtm);
  MarkPastList(ply, end);
  if (end == first) return -SCORE_MATE + 10 * ply;
  int32_t best = -SCORE_INFINITE;
  for (Move* m = first; m < end; m++) {
    MakeBoardMove(board, *m, ply, wtm);
    int32_t s = -Quiesce(-beta, -(best > alpha ? best : alpha), ply + 1, depth - 100, 1 - wtm);
    UnmakeBoardMove(board, *m, ply, wtm);
    if (time_budget < 1) return 0;
    if (s > best) {
      if (s >= beta) {
        SetPvLine(ply, *m);
        return beta;
      }
      best = s;
    }
  }
  return best;
}

// Keeps the captures worth searching, packed at the front of the list with their keys: a man
// worth more than its capturer goes by its value, any other by its exchange value. Returns the
// number kept, or -1 when a king can be taken.
int KeepCaptures(Move* list, int32_t* keys, Move* end, int32_t eval, int32_t alpha, int wtm) {
  int kept = 0;
  for (Move* m = list; m < end; m++) {
    Move move = *m;
    int captured = MoveCaptured(move);
    if (captured == KING) return -1;
    int32_t v = piece_value[captured];
    if (eval + v + CAPTURE_MARGIN < alpha) continue;
    int piece = MovePiece(move);
    int32_t key;
    if (v > piece_value[piece]) {
      key = v - piece;
    } else {
      int32_t x = StaticExchange(MoveFrom(move), MoveTo(move), wtm);
      if (x <= 0) continue;
      key = x - piece;
    }
    list[kept] = move;
    keys[kept++] = key;
  }
  return kept;
}

// The first of the highest keys in [first, count).
int BestKept(const int32_t* keys, int first, int count) {
  int pick = first;
  for (int j = first + 1; j < count; j++)
    if (keys[j] > keys[pick]) pick = j;
  return pick;
}
}  // namespace

namespace {
// A node past its repetition test (and the ply limit): the evasions in check, else the static
// score and the captures worth trying.
int32_t QuiesceNode(int32_t alpha, int32_t beta, int ply, int32_t depth, int wtm, bool in_check) {
  if (in_check) return QuiesceEvasions(alpha, beta, ply, depth, wtm);

  int32_t eval = Evaluate(alpha, beta, wtm);
  if (eval > alpha) {
    if (eval >= beta) return beta;
    alpha = eval;
  }
  pv_length[ply] = 0;
  SavePlyState(ply);
  int start = ListStart(ply);
  Move* list = &move_list[start];
  int32_t* keys = &move_scores[start];
  Move* end = GenerateCaptures(board, list, wtm);
  MarkPastList(ply, end);
  int count = KeepCaptures(list, keys, end, eval, alpha, wtm);
  if (count < 0) return beta;

  // The captures are taken best first. Which one comes next does not depend on the search of
  // the one before, so it is picked beforehand and its child's pawn entry loads meanwhile.
  int pick = BestKept(keys, 0, count);
  if (count > 0) PrefetchPawnEntryAfter(list[pick], wtm);
  for (int i = 0; i < count; i++) {
    if (eval + keys[pick] + CAPTURE_MARGIN < alpha) return alpha;
    Move move = list[pick];
    int32_t key = keys[pick];
    list[pick] = list[i];
    keys[pick] = keys[i];
    list[i] = move;
    keys[i] = key;
    if (i + 1 < count) {
      pick = BestKept(keys, i + 1, count);
      PrefetchPawnEntryAfter(list[pick], wtm);
    }
    MakeBoardMove(board, move, ply, wtm);
    bool legal = !ExposesKing(move, wtm);
    int32_t s = 0;
    if (legal) s = -Quiesce(-beta, -alpha, ply + 1, depth - 100, 1 - wtm);
    UnmakeBoardMove(board, move, ply, wtm);
    if (time_budget < 1) return 0;
    if (legal && s > alpha) {
      if (s >= beta) return beta;
      alpha = s;
      SetPvLine(ply, move);
    }
  }
  return alpha;
}

// Every node is counted, and now and then one checks the clock: true when the time is up.
inline bool ClockRunsOut() {
  CountNode(search_stats.qnodes);
  return IsBudgetCheckDue(search_stats.nodes, search_stats.qnodes) && PollSearchClock();
}

// On the last ply the static score is all there is.
inline int32_t LastPlyScore(int32_t alpha, int32_t beta, int ply, int wtm) {
  pv_length[ply] = 0;
  int32_t e = Evaluate(alpha, beta, wtm);
  return e <= alpha ? alpha : e >= beta ? beta : e;
}
}  // namespace

int32_t Quiesce(int32_t alpha, int32_t beta, int ply, int32_t depth, int wtm) {
  if (ClockRunsOut()) return 0;
  if (IsRepetition()) {
    search_stack[ply].repetition = 1;
    return 0;
  }
  search_stack[ply].repetition = 0;
  if (ply >= LAST_SEARCH_PLY) return LastPlyScore(alpha, beta, ply, wtm);
  return QuiesceNode(alpha, beta, ply, depth, wtm, IsAttacked(KingSquare(board, wtm), 1 - wtm));
}

int32_t QuiesceSearchedNode(int32_t alpha, int32_t beta, int ply, int32_t depth, int wtm, bool in_check) {
  if (ClockRunsOut()) return 0;
  if (ply >= LAST_SEARCH_PLY) return LastPlyScore(alpha, beta, ply, wtm);
  return QuiesceNode(alpha, beta, ply, depth, wtm, in_check);
}
