#include "search/hash.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_and_moves/position.h"
#include "platform/seam.h"
#include "platform/system.h"
#include "search/score.h"
#include "search/stats.h"

HashBucket* hash_table = nullptr;
int32_t hash_buckets = 0;
int32_t hash_mask = 0;

void ReportInvalidHashSize() { seam.fatal_error("Invalid hash table size", "hash", SIZE_MESSAGE_LINE); }

void InitHT(int32_t size_exponent) {
  if (size_exponent < SMALLEST_HASH_SIZE || size_exponent > LARGEST_HASH_SIZE) ReportInvalidHashSize();
  printf("InitHT [%d]\n", size_exponent);
  hash_buckets = int32_t(1) << (size_exponent - 1);
  hash_mask = hash_buckets - 1;
  // Buckets that start on a cache line never straddle two: a probe and its prefetch touch one.
  hash_table = static_cast<HashBucket*>(AllocateTable(sizeof(HashBucket) * size_t(hash_buckets)));
  // A large table can fail on a small machine; going on would crash at the first probe.
  if (!hash_table) seam.fatal_error("Not enough memory for the hash table", "hash", __LINE__);
  ClearHT();
}

void ClearHT() {
  if (hash_table) std::memset(static_cast<void*>(hash_table), 0, sizeof(HashBucket) * size_t(hash_buckets));
}

void StoreHash(int32_t score, uint32_t bound, uint32_t depth, Move move) {
  HashBucket& bucket = BucketOf(board.hashcode);
  HashEntry& e1 = bucket.depth_preferred;
  const uint64_t key = board.hashcode & HASH_KEY_MASK;
  // The depth field has 13 bits: a deeper result is kept as the deepest the field can say,
  // never wrapped round to a shallow one.
  const uint32_t depth_field = depth < HASH_DEPTH_MAX ? depth : HASH_DEPTH_MAX;
  const HashEntry n = {key | uint64_t(board.hash_age & 7) << HASH_AGE_SHIFT | uint64_t(depth_field) << HASH_DEPTH_SHIFT,
                       move | bound << HASH_BOUND_SHIFT, score};
  if (EntryEmpty(e1)) {
    e1 = n;
  } else if (EntryAge(e1) == uint32_t(board.hash_age & 7) && depth <= EntryDepth(e1)) {
    bucket.always = n;
  } else {
    if (EntryKey(e1) != key) bucket.always = e1;
    e1 = n;
  }
}

bool ProbeHash(int32_t alpha, int32_t beta, int32_t depth, int32_t ply, Move* hash_move, int32_t* score) {
  search_stats.hash_probes++;
  *hash_move = 0;
  const HashBucket& bucket = BucketOf(board.hashcode);
  const uint64_t key = board.hashcode & HASH_KEY_MASK;
  const HashEntry* entry = nullptr;
  if (EntryEmpty(bucket.depth_preferred)) return false;
  if (EntryKey(bucket.depth_preferred) == key)
    entry = &bucket.depth_preferred;
  else if (!EntryEmpty(bucket.always) && EntryKey(bucket.always) == key)
    entry = &bucket.always;
  else
    return false;

  search_stats.hash_hits++;
  *hash_move = EntryMove(*entry);
  if (uint32_t(depth) > EntryDepth(*entry)) return false;
  const int32_t stored = entry->score;
  switch (EntryBound(*entry)) {
    case BOUND_EXACT: break;
    case BOUND_LOWER: if (stored < beta) return false; break;
    case BOUND_UPPER: if (stored > alpha) return false; break;
    default: return false;
  }
  int32_t value = stored <= alpha ? alpha : stored >= beta ? beta : stored;
  if (value == -SCORE_MATE) value = -SCORE_MATE + 10 * ply;
  *score = value;
  return true;
}
