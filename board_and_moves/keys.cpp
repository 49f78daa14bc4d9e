/*
 * Draws Zobrist keys from an additive lagged-Fibonacci generator whose 55 words are loaded from a
 * fixed table on the first draw, and builds the full and pawn-only keys of a position from
 * scratch.
 */
#include "board_and_moves/keys.h"

namespace {
const uint32_t random_seed[55] = {
  0x5414d5f4, 0xb3935330, 0xd0773e27, 0xac62a182, 0x5db20c92, 0xc1e618ac, 0xd003926a, 0x171fa3b3,
  0x9ad12101, 0x762172c1, 0xbc5d9dc3, 0x07b72a70, 0x6e5ac890, 0xf7be54d1, 0x0d6332fa, 0x56ba8fbe,
  0xeba585ec, 0x571421c5, 0x96b3c079, 0x12eb9b92, 0xc07c0978, 0x0700c5bd, 0x31a43513, 0x74eba4aa,
  0x4ec55db5, 0x2c91c2e9, 0x208771f6, 0x304ee204, 0x1e004673, 0xf3ac22f9, 0xa8561feb, 0xded13435,
  0xd03e7513, 0xdae66bc2, 0x01c20be1, 0x46638997, 0xfb26ce62, 0x01f87fc3, 0xc0016099, 0x44429270,
  0xb04f4481, 0xf31b8ad7, 0x86dd7a46, 0x03e72091, 0x96a22589, 0x74dcb7d4, 0x12d0fc03, 0x474a16e8,
  0x2ff5717c, 0x54bded92, 0x783a9487, 0xe767978c, 0x3052d5cd, 0x16eca191, 0x8eaf6d15};
}  // namespace

uint32_t random_state[55];
int32_t random_j, random_k;
int32_t random_unseeded = 1;

uint64_t hash_keys[2][7][64];
uint64_t wtm_key, btm_key, side_key;
uint64_t pawn_hash_keys[2][64];

uint32_t Random32() {
  int j = random_j, k = random_k;
  if (random_unseeded) {
    random_unseeded = 0;
    for (int i = 0; i < 55; i++) random_state[i] = random_seed[i];
    j = 23;
    k = 54;
  }
  // The first call starts at j 23 and k 54; each draw adds word j into word k and returns the sum,
  // then both indices step down, wrapping from 0 to 54.
  uint32_t result = random_state[k] += random_state[j];
  random_j = j > 0 ? j - 1 : 54;
  random_k = k > 0 ? k - 1 : 54;
  return result;
}

uint64_t Random64() {
  uint64_t low = Random32();
  uint64_t high = Random32();
  return high << 32 | low;
}

// The draw order fixes every key: colour, then square, then code, then the two side keys, then the
// pawn keys.
void InitHashKeys() {
  for (int colour = 0; colour < 2; colour++)
    for (int s = 0; s < 64; s++)
      for (int code = 0; code < 7; code++) hash_keys[colour][code][s] = Random64();
  wtm_key = Random64();
  btm_key = Random64();
  // Exclusive-or with side_key turns a wtm_key into a btm_key and back, as each made move needs.
  side_key = wtm_key ^ btm_key;
  for (int colour = 0; colour < 2; colour++)
    for (int s = 0; s < 64; s++) pawn_hash_keys[colour][s] = Random64();
}

uint64_t ComputeHashcode(const Position& pos, int side) {
  uint64_t key = 0;
  for (int s = 0; s < 64; s++) {
    int man = pos.sq[s];
    // Positive men use colour 1 and negative ones colour 0; empty squares add nothing.
    if (man > 0) key ^= hash_keys[1][man][s];
    if (man < 0) key ^= hash_keys[0][-man][s];
  }
  return key ^ (side ? wtm_key : btm_key);
}

uint64_t ComputePawnHashcode(const Position& pos) {
  uint64_t key = 0;
  for (int s = 0; s < 64; s++) {
    if (pos.sq[s] == PAWN) key ^= pawn_hash_keys[1][s];
    if (pos.sq[s] == -PAWN) key ^= pawn_hash_keys[0][s];
  }
  return key;
}
