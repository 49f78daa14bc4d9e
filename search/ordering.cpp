#include "search/ordering.h"

#include <climits>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

uint32_t history[2][FROM_TO_PAIRS];
uint32_t counter_moves[2][7][FROM_TO_PAIRS];
int32_t counter_move_depth[7][FROM_TO_PAIRS];

void ClearHistory() { std::memset(history, 0, sizeof(history)); }

void ClearKillers() { std::memset(killers, 0, sizeof(killers)); }

void ClearCounterMoves() {
  std::memset(counter_moves, 0, sizeof(counter_moves));
  std::memset(counter_move_depth, 0, sizeof(counter_move_depth));
}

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
  history[side][MoveFromTo(move)] += uint32_t(depth) * uint32_t(depth);
}

void ScoreByHistory(const Move* first, const Move* end, int32_t* scores, int side) {
  for (const Move* m = first; m < end; m++) *scores++ = int32_t(history[side][MoveFromTo(*m)]);
}

void UpdateCounterMove(Move previous, Move reply, int side, int32_t depth) {
  int piece = MovePiece(previous);
  int from_to = MoveFromTo(previous);
  if (depth < counter_move_depth[piece][from_to]) return;
  counter_move_depth[piece][from_to] = depth;
  counter_moves[side][piece][from_to] = reply;
}

namespace {
// The front move and score stay in registers while the rest of the list is scanned; a later
// maximum takes the front and leaves the displaced move in its place.
void PickScalar(Move* first, ptrdiff_t count, int32_t* scores) {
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

#if defined(__x86_64__)
// 512-bit steps with every lane written: the plain forms of these leave a source undefined,
// which this compiler then reports as read uninitialised.
#define WIDE __attribute__((target("avx512f")))
constexpr __mmask16 ALL_LANES = 0xffff;
WIDE inline __m512i Max(__m512i a, __m512i b) { return _mm512_mask_max_epi32(a, ALL_LANES, a, b); }
// Lane i takes lane i - k of `a`; the lanes below k take `fill`.
template <int k>
WIDE inline __m512i ShiftUp(__m512i a, __m512i fill) {
  return _mm512_mask_alignr_epi32(a, ALL_LANES, a, fill, 16 - k);
}
WIDE inline __m512i Lane(__m512i a, __m512i index) { return _mm512_mask_permutexvar_epi32(a, ALL_LANES, index, a); }

// The same, sixteen entries at a time. The scan's takeovers happen where a score exceeds every
// one before it; each entry there receives the one carried up to it, so those entries shift one
// place along the takeover places, and the last one carried ends at the front.
WIDE void PickWide(Move* first, ptrdiff_t count, int32_t* scores) {
  const __m512i lowest = _mm512_set1_epi32(INT32_MIN);
  // lane j takes lane j - 1 of the packed entries, lane 0 the one carried in
  const __m512i previous = _mm512_set_epi32(14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 16);
  const __m512i last_lane = _mm512_set1_epi32(15);
  __m512i highest_before = _mm512_set1_epi32(scores[0]);
  __m512i carried_move = _mm512_set1_epi32(int32_t(first[0]));
  __m512i carried_score = highest_before;
  for (ptrdiff_t base = 0; base < count; base += 16) {
    const ptrdiff_t left = count - base;
    const __mmask16 valid = left >= 16 ? ALL_LANES : __mmask16((1u << left) - 1);
    const __m512i s = _mm512_mask_loadu_epi32(lowest, valid, scores + base);
    const __m512i m = _mm512_maskz_loadu_epi32(valid, first + base);
    // the highest score up to each lane, in steps of 1, 2, 4 and 8 lanes
    __m512i prefix = Max(s, ShiftUp<1>(s, lowest));
    prefix = Max(prefix, ShiftUp<2>(prefix, lowest));
    prefix = Max(prefix, ShiftUp<4>(prefix, lowest));
    prefix = Max(prefix, ShiftUp<8>(prefix, lowest));
    const __m512i before = Max(highest_before, ShiftUp<1>(prefix, lowest));
    const __mmask16 takeovers = _mm512_mask_cmpgt_epi32_mask(valid, s, before);
    highest_before = Max(highest_before, Lane(prefix, last_lane));

    const __m512i packed_move = _mm512_maskz_compress_epi32(takeovers, m);
    const __m512i packed_score = _mm512_maskz_compress_epi32(takeovers, s);
    const __m512i shifted_move = _mm512_permutex2var_epi32(packed_move, previous, carried_move);
    const __m512i shifted_score = _mm512_permutex2var_epi32(packed_score, previous, carried_score);
    const int taken = __builtin_popcount(takeovers);
    const __mmask16 any = __mmask16(0u - unsigned(taken != 0));
    const __m512i last_taken = _mm512_set1_epi32(taken - 1);
    carried_move = _mm512_mask_permutexvar_epi32(carried_move, any, last_taken, packed_move);
    carried_score = _mm512_mask_permutexvar_epi32(carried_score, any, last_taken, packed_score);
    _mm512_mask_storeu_epi32(first + base, takeovers, _mm512_maskz_expand_epi32(takeovers, shifted_move));
    _mm512_mask_storeu_epi32(scores + base, takeovers, _mm512_maskz_expand_epi32(takeovers, shifted_score));
  }
  first[0] = Move(_mm512_cvtsi512_si32(carried_move));
  scores[0] = _mm512_cvtsi512_si32(carried_score);
}
#undef WIDE
#endif

using PickFunction = void (*)(Move*, ptrdiff_t, int32_t*);

// Chosen once at start-up: sixteen entries a step where the processor and system have 512-bit
// vectors (the scan's takeovers, which cannot be foreseen, then cost no mispredicted branches).
PickFunction ChoosePick() {
#if defined(__x86_64__)
  if (WidePickRuns()) return PickWide;
#endif
  return PickScalar;
}

const PickFunction pick_from_list = ChoosePick();

inline void PickWith(PickFunction pick, Move* first, Move* end, int32_t* scores) {
  const ptrdiff_t count = end - first;
  if (count >= 2) pick(first, count, scores);
}
}  // namespace

bool WidePickRuns() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f");
#else
  return false;
#endif
}

void PickBestMove(Move* first, Move* end, int32_t* scores) { PickWith(pick_from_list, first, end, scores); }

void PickBestMoveScalar(Move* first, Move* end, int32_t* scores) { PickWith(PickScalar, first, end, scores); }

#if defined(__x86_64__)
void PickBestMoveWide(Move* first, Move* end, int32_t* scores) { PickWith(PickWide, first, end, scores); }
#endif

void AgeHistory() {
  int32_t largest = 0;
  for (const auto& side : history)
    for (uint32_t entry : side)
      if (int32_t(entry) > largest) largest = int32_t(entry);
  if (largest == 0) return;
  for (auto& side : history)
    for (uint32_t& entry : side) entry -= uint32_t(largest);
}
