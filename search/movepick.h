// The order in which a node tries its moves, one stage at a time, each list generated only once
// the stages before it have failed to cut off: the moves it tries before any list (hash, IID,
// counter move), the winning captures, the two killers, the walk over every move left; in check
// the evasions instead of the lists. Also the quiescence search's captures. The picker keeps the
// keys, the moves already tried and the node's list marks; the search only tries what it hands out.
#pragma once
#include <cstdint>

#include "board_and_moves/bitboards.h"
#include "board_and_moves/evasions.h"
#include "board_and_moves/movegen.h"
#include "search/ordering.h"
#include "search/plies.h"

// Where a move came from, which tells the search how to try it (ComesLegal, LearnsFromCutOff).
enum PickStage : int32_t {
  PICK_START,             // nothing handed out yet
  PICK_HASH,              // the transposition table's move
  PICK_IID,               // the best move internal iterative deepening found
  PICK_COUNTER,           // the reply that last cut off after the previous move
  PICK_WINNING_CAPTURES,  // captures keyed above 0, best first
  PICK_KILLER1,
  PICK_KILLER2,
  PICK_REST,              // every move not yet tried, losing captures and quiet moves, best key first
  PICK_EVASIONS_DUE,      // in check, once the counter move is past: ListEvasions comes next
  PICK_EVASIONS,          // in check: every evasion, best key first
  PICK_CAPTURES,          // quiescence: the captures that can still matter, best key first
  PICK_IN_ORDER,          // quiescence in check: the evasions as generated
};

// One node's picker, on the node's own stack frame.
struct MovePicker {
  Move* first;         // the node's list in move_list
  Move* cursor;        // the next slot of the list being walked
  Move* captures_end;  // the captures stand in front of everything else listed
  Move* end;
  int32_t* keys;  // the ordering keys, in step with the list from `first`
  // The moves tried before the lists, which the lists pass by: one filter for every stage. A
  // killer stays 0 until its stage.
  Move hash, iid, counter, killer1, killer2;
  // The move the walk will hand out next (0 for none), picked ahead so that what its search
  // reads first can start loading while the current move is searched.
  Move ahead;
  // Quiescence only: the slot of the best key left, and the static score the captures are
  // pruned against.
  Move* pick;
  int32_t eval;
  int ply, wtm;
  PickStage stage;  // of the move handed out last
  bool in_check;
};

// A capture is not worth trying when even winning its man cleanly would leave the score this
// far below alpha.
constexpr int32_t CAPTURE_MARGIN = 800;

// Evasions come out of their generator legal; every other move is tested once made.
inline bool ComesLegal(PickStage stage) { return stage == PICK_EVASIONS || stage == PICK_IN_ORDER; }

// Killers and history learn from a cut-off in the walk over the rest and by a quiet evasion only.
inline bool LearnsFromCutOff(PickStage stage, Move move) {
  return stage == PICK_REST || (stage == PICK_EVASIONS && MoveCaptured(move) == 0);
}

inline bool AlreadyTried(const MovePicker& p, Move move) {
  return (move == 0) | (move == p.hash) | (move == p.iid) | (move == p.counter) | (move == p.killer1) |
         (move == p.killer2);
}

// A node of the main search. Its list is marked empty at once: the null move and internal
// iterative deepening search below the node before it lists anything.
inline void StartMovePicker(MovePicker& p, int ply, int wtm, bool in_check) {
  int start = ListStart(ply);
  p.first = p.cursor = p.captures_end = p.end = &move_list[start];
  p.keys = &move_scores[start];
  p.hash = p.iid = p.counter = p.killer1 = p.killer2 = 0;
  p.ahead = 0;
  p.ply = ply;
  p.wtm = wtm;
  p.stage = PICK_START;
  p.in_check = in_check;
  MarkPastList(ply, p.first);
}

// The moves the node tries before any list: the table's and internal iterative deepening's
// (which runs only without the first, so the two never both stand).
inline void SetFirstMoves(MovePicker& p, Move hash_move, Move iid_move) {
  p.hash = hash_move;
  p.iid = iid_move;
}

// The stages past the current list (out of line: they run a few times a node).
Move NextStageMove(MovePicker& p);

inline Move NextWinningCapture(MovePicker& p) {
  while (p.cursor < p.captures_end && p.keys[p.cursor - p.first] > 0) {
    Move* slot = p.cursor++;
    p.ahead = p.cursor < p.captures_end && p.keys[p.cursor - p.first] > 0 ? *p.cursor : 0;
    Move move = *slot;
    if (AlreadyTried(p, move)) continue;
    *slot = 0;  // handed out: the walk over the rest passes the 0 by, as no end
    return move;
  }
  return 0;
}

inline Move NextOfRest(MovePicker& p) {
  while (p.cursor < p.end) {
    Move move = *p.cursor++;
    p.ahead = 0;
    if (p.cursor < p.end) {
      // the search of a move leaves the list behind it alone, so the next pick can come first
      PickBestMove(p.cursor, p.end, p.keys + (p.cursor - p.first));
      p.ahead = *p.cursor;
    }
    if (!AlreadyTried(p, move)) return move;
  }
  return 0;
}

inline Move NextEvasion(MovePicker& p) {
  while (p.cursor < p.end) {
    PickBestMove(p.cursor, p.end, p.keys + (p.cursor - p.first));
    Move move = *p.cursor++;
    if (!AlreadyTried(p, move)) return move;
  }
  return 0;
}

// The next move for the node to try, 0 when none is left (in check: first when the counter move
// is past, then after the last evasion). `p.stage` tells where it came from.
inline Move NextMove(MovePicker& p) {
  switch (p.stage) {
    case PICK_WINNING_CAPTURES:
      if (Move move = NextWinningCapture(p)) return move;
      break;
    case PICK_REST:
      return NextOfRest(p);
    case PICK_EVASIONS:
      return NextEvasion(p);
    default:
      break;
  }
  return NextStageMove(p);
}

// In check, once NextMove has handed out the moves tried before any list: lists and keys the
// evasions, which NextMove then hands out, and returns how many there are.
int ListEvasions(MovePicker& p);

// The first of the highest keys from the cursor on.
inline Move* BestKeyLeft(const MovePicker& p) {
  Move* best = p.cursor;
  for (Move* m = p.cursor + 1; m < p.end; m++)
    if (p.keys[m - p.first] > p.keys[best - p.first]) best = m;
  return best;
}

// Keeps the captures of [list, end) worth searching against `alpha` from the static score
// `eval`, packed at the front with their keys. Returns the number kept, or -1 when a king can be
// taken.
int KeepCaptures(Move* list, int32_t* keys, Move* end, int32_t eval, int32_t alpha, int wtm);

// Quiescence outside check: lists the captures worth trying (those whose man, won cleanly, could
// bring the static score `eval` near `alpha`), a man worth more than its capturer keyed by his
// value, any other by the capture's exchange value when that is positive. False when a king can
// be taken. Only what the capture walk reads is set: the node's loop keeps it in registers.
inline bool StartCapturePicker(MovePicker& p, int ply, int wtm, int32_t eval, int32_t alpha) {
  int start = ListStart(ply);
  p.first = p.cursor = p.pick = &move_list[start];
  p.keys = &move_scores[start];
  p.stage = PICK_CAPTURES;
  p.eval = eval;
  p.ahead = 0;
  Move* generated_end = GenerateCaptures(board, p.first, wtm);
  MarkPastList(ply, generated_end);
  int kept = KeepCaptures(p.first, p.keys, generated_end, eval, alpha, wtm);
  if (kept < 0) return false;
  p.end = p.first + kept;
  if (kept > 0) {
    p.pick = BestKeyLeft(p);
    p.ahead = *p.pick;
  }
  return true;
}

// The capture with the best key left, 0 when none is left or even the best cannot reach `alpha`.
inline Move NextCapture(MovePicker& p, int32_t alpha) {
  if (p.cursor >= p.end) return 0;
  int32_t* pick_key = p.keys + (p.pick - p.first);
  int32_t* cursor_key = p.keys + (p.cursor - p.first);
  if (p.eval + *pick_key + CAPTURE_MARGIN < alpha) return 0;
  Move move = *p.pick;
  int32_t key = *pick_key;
  *p.pick = *p.cursor;
  *pick_key = *cursor_key;
  *p.cursor = move;
  *cursor_key = key;
  p.cursor++;
  p.ahead = 0;
  if (p.cursor < p.end) {
    // which capture comes next does not depend on the search of this one
    p.pick = BestKeyLeft(p);
    p.ahead = *p.pick;
  }
  return move;
}

// Quiescence in check: lists every evasion, tried as generated; returns how many there are.
inline int ListEvasionsInOrder(MovePicker& p, int ply, int wtm) {
  p.first = p.cursor = &move_list[ListStart(ply)];
  p.stage = PICK_IN_ORDER;
  p.end = GenerateEvasions(board, p.first, wtm);
  MarkPastList(ply, p.end);
  return int(p.end - p.first);
}

inline Move NextInOrder(MovePicker& p) { return p.cursor < p.end ? *p.cursor++ : 0; }
