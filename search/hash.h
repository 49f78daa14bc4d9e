// The transposition table: two-entry buckets chosen by the low bits of the position key.
#pragma once
#include <cstdint>

struct HashEntry {
  uint64_t key_age_depth;  // bits 0-47 key, 48-50 age, 51-63 depth
  uint32_t move_bound;     // bits 0-20 move, 21-22 bound
  int32_t score;
};
static_assert(sizeof(HashEntry) == 16, "a transposition entry is 16 bytes");

struct HashBucket {
  HashEntry depth_preferred;
  HashEntry always;
};
static_assert(sizeof(HashBucket) == 32, "a bucket is two entries");

constexpr uint32_t BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3;

extern HashBucket* hash_table;
extern int32_t hash_buckets;
extern int32_t hash_mask;

void ClearHT();
