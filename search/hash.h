// The transposition table: two-entry buckets chosen by the low bits of the position key, the
// first entry kept for the deepest result of the current game ply, the second always replaced.
#pragma once
#include <cstdint>

#include "board_and_moves/bitboards.h"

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

constexpr uint64_t HASH_KEY_MASK = (uint64_t(1) << 48) - 1;
constexpr int HASH_AGE_SHIFT = 48, HASH_DEPTH_SHIFT = 51, HASH_BOUND_SHIFT = 21;
constexpr uint32_t HASH_MOVE_MASK = (1u << 21) - 1;
constexpr uint32_t HASH_DEPTH_MAX = (1u << 13) - 1;

inline uint64_t EntryKey(const HashEntry& e) { return e.key_age_depth & HASH_KEY_MASK; }
inline uint32_t EntryAge(const HashEntry& e) { return uint32_t(e.key_age_depth >> HASH_AGE_SHIFT) & 7; }
inline uint32_t EntryDepth(const HashEntry& e) { return uint32_t(e.key_age_depth >> HASH_DEPTH_SHIFT); }
inline Move EntryMove(const HashEntry& e) { return e.move_bound & HASH_MOVE_MASK; }
inline uint32_t EntryBound(const HashEntry& e) { return (e.move_bound >> HASH_BOUND_SHIFT) & 3; }
inline bool EntryEmpty(const HashEntry& e) { return (e.move_bound >> HASH_BOUND_SHIFT) == 0; }

// The table comes from AllocateTable: whoever replaces it frees it with std::free first.
extern HashBucket* hash_table;
extern int32_t hash_buckets;
extern int32_t hash_mask;

constexpr int32_t SMALLEST_HASH_SIZE = 17, LARGEST_HASH_SIZE = 25;

// Allocates and clears 2^(size_exponent - 1) buckets; a size outside 17..25 or a failed
// allocation ends the program.
void InitHT(int32_t size_exponent);
// The size's fatal report; it names line 28 of "hash" wherever the check stands: the message
// has always read so, and users and scripts know it by that text.
constexpr int32_t SIZE_MESSAGE_LINE = 28;
void ReportInvalidHashSize();
void ClearHT();

// The bucket a key falls into.
inline HashBucket& BucketOf(uint64_t hashcode) { return hash_table[hashcode & uint64_t(int64_t(hash_mask))]; }

// Starts loading a key's bucket into the cache well before that position is probed, so that
// the probe does not wait for memory. The address is reckoned in integers: a prefetch never
// faults, even before the table exists.
inline void PrefetchBucket(uint64_t hashcode) {
  const uintptr_t bucket = reinterpret_cast<uintptr_t>(hash_table) +
                           uintptr_t(hashcode & uint64_t(int64_t(hash_mask))) * sizeof(HashBucket);
  __builtin_prefetch(reinterpret_cast<const void*>(bucket));
}

// Stores a search result for `board` by the one replacement rule.
void StoreHash(int32_t score, uint32_t bound, uint32_t depth, Move move);

// Looks `board` up. Sets *hash_move to the stored move (0 on a miss); returns true when the
// entry is deep enough and its bound settles the window, with the score to return in *score.
bool ProbeHash(int32_t alpha, int32_t beta, int32_t depth, int32_t ply, Move* hash_move, int32_t* score);
