// A book cluster: the records of one key bucket, kept sorted by key with each key once, in an
// array that grows by copying: a few records at a time for one record, at least doubling for a
// sorted run, so that a crowded cluster costs no more than a sparse one per record.
#pragma once
#include <cstdint>

#include "opening_books/bookfile.h"

constexpr int32_t BOOK_CLUSTER_GROW_STEP = 5;
constexpr uint16_t BOOK_COUNT_MAX = 65535;

class BookCluster {
 public:
  BookCluster();
  ~BookCluster();
  BookCluster(const BookCluster&) = delete;
  BookCluster& operator=(const BookCluster&) = delete;

  // The record with this key, made with zero counts where there is none.
  BookRecord* FindOrInsert(uint64_t key);
  // The next free slot, at the end; the array grows when it is full.
  BookRecord* Append();
  // Adds the record's counts into the one with the same key, each at most 65535.
  void Merge(const BookRecord& record);
  // Merges n records of ascending, distinct keys as Merge does one at a time, with each record
  // of the cluster moved at most once.
  void MergeSorted(const BookRecord* run, int32_t n);
  void Grow(int32_t extra);

  BookRecord* records;
  int32_t count;
  int32_t capacity;
  int32_t grow_step;
};

// A counter that has reached 65535 stays there.
inline uint16_t SaturatedSum(uint32_t a, uint32_t b) {
  return a + b >= BOOK_COUNT_MAX ? BOOK_COUNT_MAX : uint16_t(a + b);
}
