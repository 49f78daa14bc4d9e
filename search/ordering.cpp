#include "search/ordering.h"

#include <cstddef>
#include <cstring>

uint32_t history[2][4096];
uint32_t counter_moves[2][7][4096];
int32_t counter_move_depth[7][4096];

void ClearHistory() { std::memset(history, 0, sizeof(history)); }

Move GetKiller1(int32_t ply) { return killers[ply].count1 > 0 ? killers[ply].killer1 : 0; }

Move GetKiller2(int32_t ply) { return killers[ply].count2 > 0 ? killers[ply].killer2 : 0; }

void UpdateKillers(Move move, int32_t ply) {
  if (move == 0) return;
  KillerSlot& slot = killers[ply];
  if (slot.count1 == 0) {
    slot.killer1 = move;
    slot.count1 = 1;
  } else if (slot.killer1 == move) {
    slot.count1++;
  } else if (slot.killer2 == move && slot.count2 > 0) {
    // the second killer has proved itself again: it moves up with the hits it earned there
    KillerSlot swapped = {slot.killer2, slot.count2, slot.killer1, slot.count1};
    slot = swapped;
  } else {
    slot.killer2 = slot.killer1;
    slot.count2 = slot.count1;
    slot.killer1 = move;
    slot.count1 = 1;
  }
}

void UpdateHistory(int side, int32_t depth, Move move) {
  history[side][move & 4095] += uint32_t(depth) * uint32_t(depth);
}

void ScoreByHistory(const Move* first, const Move* end, int32_t* scores, int side) {
  for (const Move* m = first; m < end; m++) *scores++ = int32_t(history[side][*m & 4095]);
}

void UpdateCounterMove(Move previous, Move reply, int side, int32_t depth) {
  int piece = MovePiece(previous);
  int from_to = previous & 4095;
  if (depth < counter_move_depth[piece][from_to]) return;
  counter_move_depth[piece][from_to] = depth;
  counter_moves[side][piece][from_to] = reply;
}

// The front move and score stay in registers while the rest of the list is scanned; a later
// maximum takes the front and leaves the displaced move in its place.
void PickBestMove(Move* first, Move* end, int32_t* scores) {
  const ptrdiff_t count = end - first;
  if (count < 2) return;
  Move best = first[0];
  int32_t best_score = scores[0];
  for (ptrdiff_t i = 1; i < count; i++) {
    const int32_t score = scores[i];
    if (score > best_score) {
      const Move move = first[i];
      first[i] = best;
      scores[i] = best_score;
      best = move;
      best_score = score;
    }
  }
  first[0] = best;
  scores[0] = best_score;
}

void AgeHistory() {
  int32_t largest = 0;
  for (const auto& side : history)
    for (uint32_t entry : side)
      if (int32_t(entry) > largest) largest = int32_t(entry);
  if (largest == 0) return;
  for (auto& side : history)
    for (uint32_t& entry : side) entry -= uint32_t(largest);
}
