#include "search/movepick.h"

#include "board_and_moves/attacks.h"
#include "search/exchange.h"

namespace {
constexpr int32_t capture_order_scale = 1000;
constexpr int32_t KILLER1_BONUS = 5000000;
constexpr int32_t KILLER2_BONUS = 2500000;
// A capturing evasion that does not lose material is tried before every quiet evasion; one
// that loses material is ranked among them by its loss, as a losing capture is elsewhere.
constexpr int32_t SAFE_EVASION_CAPTURE = 1000000000;

inline Move Untried(const MovePicker& p, Move move) { return AlreadyTried(p, move) ? 0 : move; }

inline bool Playable(const MovePicker& p, Move move) { return move && IsMoveValid(board, move, p.wtm); }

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

void ListCaptures(MovePicker& p) {
  p.captures_end = GenerateCaptures(board, p.first, p.wtm);
  MarkLastMove(p.ply, p.captures_end);
  OrderCaptures(p.first, p.keys, int(p.captures_end - p.first), p.wtm);
  p.cursor = p.first;
}

// The quiet moves join the captures left in the list, and the walk starts over from the
// list's front.
void ListRest(MovePicker& p) {
  p.end = GenerateNonCaptures(board, p.captures_end, p.wtm);
  MarkLastMove(p.ply, p.end);
  ScoreByHistory(p.captures_end, p.end, p.keys + (p.captures_end - p.first), p.wtm);
  if (p.first < p.end) PickBestMove(p.first, p.end, p.keys);
  p.cursor = p.first;
}

// A quiet evasion goes by history, raised for the killers; a capturing one by its exchange value.
void KeyEvasions(const MovePicker& p) {
  Move k1 = GetKiller1(p.ply), k2 = GetKiller2(p.ply);
  int32_t* keys = p.keys;
  ScoreByHistory(p.first, p.end, keys, p.wtm);
  for (int i = 0; i < p.end - p.first; i++) {
    Move m = p.first[i];
    if (MoveCaptured(m)) {
      int32_t see = StaticExchange(MoveFrom(m), MoveTo(m), p.wtm);
      keys[i] = see >= 0 ? SAFE_EVASION_CAPTURE + see : see * capture_order_scale;
    } else if (m == k1) {
      keys[i] = int32_t(uint32_t(keys[i]) + KILLER1_BONUS);
    } else if (m == k2) {
      keys[i] = int32_t(uint32_t(keys[i]) + KILLER2_BONUS);
    }
  }
}
}  // namespace

// Each call goes on from the stage of the move handed out last, through the stages in their
// order, until one has a move.
Move NextStageMove(MovePicker& p) {
  p.ahead = 0;
  switch (p.stage) {
    case PICK_START:
      p.stage = PICK_HASH;
      if (Playable(p, p.hash)) return p.hash;
      [[fallthrough]];
    case PICK_HASH:
      p.stage = PICK_IID;
      // a move that cannot be played here was never tried: the lists do not pass it by
      if (p.iid && !IsMoveValid(board, p.iid, p.wtm)) p.iid = 0;
      if (p.iid) return p.iid;
      [[fallthrough]];
    case PICK_IID: {
      p.stage = PICK_COUNTER;
      Move prev = current_move[p.ply - 1];
      p.counter = Untried(p, counter_moves[p.wtm][MovePiece(prev)][MoveFromTo(prev)]);
      if (Playable(p, p.counter)) return p.counter;
      [[fallthrough]];
    }
    case PICK_COUNTER:
      if (p.in_check) {
        // the evasions take the place of every list below; the search counts them first
        p.stage = PICK_EVASIONS_DUE;
        return 0;
      }
      ListCaptures(p);
      p.stage = PICK_WINNING_CAPTURES;
      if (Move move = NextWinningCapture(p)) return move;
      [[fallthrough]];
    case PICK_WINNING_CAPTURES:
      p.stage = PICK_KILLER1;
      // the children of the moves from here on start with no killers of their own
      killers[p.ply + 1].count1 = 0;
      killers[p.ply + 1].count2 = 0;
      p.killer1 = Untried(p, GetKiller1(p.ply));
      if (Playable(p, p.killer1)) return p.killer1;
      [[fallthrough]];
    case PICK_KILLER1:
      p.stage = PICK_KILLER2;
      p.killer2 = Untried(p, GetKiller2(p.ply));
      if (Playable(p, p.killer2)) return p.killer2;
      [[fallthrough]];
    case PICK_KILLER2:
      ListRest(p);
      p.stage = PICK_REST;
      return NextOfRest(p);
    default:
      return 0;
  }
}

int ListEvasions(MovePicker& p) {
  p.end = GenerateEvasions(board, p.first, p.wtm);
  MarkPastList(p.ply, p.end);
  p.cursor = p.first;
  p.stage = PICK_EVASIONS;
  p.ahead = 0;
  KeyEvasions(p);
  return int(p.end - p.first);
}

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
