#include "search/hash.h"

#include <cstring>

HashBucket* hash_table = nullptr;
int32_t hash_buckets = 0;
int32_t hash_mask = 0;

void ClearHT() {
  if (hash_table) std::memset(static_cast<void*>(hash_table), 0, sizeof(HashBucket) * size_t(hash_buckets));
}
