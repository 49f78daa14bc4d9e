#include "search/quiesce.h"

#include "board_and_moves/attacks.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/repetition.h"
#include "search/clock.h"
#include "search/evaluate.h"
#include "search/movepick.h"
#include "search/pawns.h"
#include "search/plies.h"
#include "search/score.h"
#include "search/stats.h"

namespace {
int32_t QuiesceEvasions(int32_t alpha, int32_t beta, int ply, int32_t depth, int wtm) {
  SavePlyState(ply);
  pv_length[ply] = 0;
  MovePicker picker;
  if (ListEvasionsInOrder(picker, ply, wtm) == 0) return -SCORE_MATE + 10 * ply;
  int32_t best = -SCORE_INFINITE;
  while (Move move = NextInOrder(picker)) {
    MakeBoardMove(board, move, ply, wtm);
    int32_t s = -Quiesce(-beta, -(best > alpha ? best : alpha), ply + 1, depth - 100, 1 - wtm);
    UnmakeBoardMove(board, move, ply, wtm);
    if (time_budget < 1) return 0;
    if (s > best) {
      if (s >= beta) {
        SetPvLine(ply, move);
        return beta;
      }
      best = s;
    }
  }
  return best;
}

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
  MovePicker picker;
  if (!StartCapturePicker(picker, ply, wtm, eval, alpha)) return beta;
  // The captures are taken best first, each picked before the search of the one ahead of it,
  // so that its child's pawn entry loads meanwhile.
  if (picker.ahead) PrefetchPawnEntryAfter(picker.ahead, wtm);
  while (Move move = NextCapture(picker, alpha)) {
    if (picker.ahead) PrefetchPawnEntryAfter(picker.ahead, wtm);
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
