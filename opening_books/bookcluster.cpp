#include "opening_books/bookcluster.h"

#include <cstdlib>
#include <cstring>

#include "platform/seam.h"

namespace {

BookRecord* AllocateRecords(int32_t n) {
  BookRecord* records = static_cast<BookRecord*>(std::calloc(size_t(n), sizeof(BookRecord)));
  // Growing on would write through a null array; a book this size needs a larger machine.
  if (!records) seam.fatal_error("Not enough memory for the opening book", "bookcluster", __LINE__);
  return records;
}

// The first record whose key is above `key`, by bisection over the sorted records.
int32_t FirstAbove(const BookRecord* records, int32_t n, uint64_t key) {
  int32_t lo = 0, hi = n;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (records[mid].key <= key) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

BookRecord* StartRecord(BookRecord* record, uint64_t key) {
  record->key = key;
  record->white_wins = record->black_wins = record->draws = 0;
  return record;
}

}  // namespace

BookCluster::BookCluster()
    : records(AllocateRecords(BOOK_CLUSTER_GROW_STEP)), count(0), capacity(BOOK_CLUSTER_GROW_STEP),
      grow_step(BOOK_CLUSTER_GROW_STEP) {}

BookCluster::~BookCluster() { std::free(records); }

BookRecord* BookCluster::FindOrInsert(uint64_t key) {
  const int32_t above = FirstAbove(records, count, key);
  if (above > 0 && records[above - 1].key == key) return &records[above - 1];
  Append();
  std::memmove(&records[above + 1], &records[above], sizeof(BookRecord) * size_t(count - 1 - above));
  return StartRecord(&records[above], key);
}

BookRecord* BookCluster::Append() {
  if (count == capacity) Grow(grow_step);
  return &records[count++];
}

void BookCluster::Merge(const BookRecord& record) {
  BookRecord* r = FindOrInsert(record.key);
  r->white_wins = SaturatedSum(r->white_wins, record.white_wins);
  r->black_wins = SaturatedSum(r->black_wins, record.black_wins);
  r->draws = SaturatedSum(r->draws, record.draws);
  r->marker = BOOK_RECORD_MARKER;
}

void BookCluster::Grow(int32_t extra) {
  BookRecord* grown = AllocateRecords(capacity + extra);
  std::memcpy(grown, records, sizeof(BookRecord) * size_t(capacity));
  std::free(records);
  records = grown;
  capacity += extra;
}
