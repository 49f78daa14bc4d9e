#include "opening_books/bookcluster.h"

#include <algorithm>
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

// Bisection over the sorted records: the record with the key, or null.
BookRecord* Find(BookRecord* records, int32_t n, uint64_t key) {
  const int32_t above = FirstAbove(records, n, key);
  return above > 0 && records[above - 1].key == key ? &records[above - 1] : nullptr;
}

void AddCounts(BookRecord* r, const BookRecord& record) {
  r->white_wins = SaturatedSum(r->white_wins, record.white_wins);
  r->black_wins = SaturatedSum(r->black_wins, record.black_wins);
  r->draws = SaturatedSum(r->draws, record.draws);
  r->marker = BOOK_RECORD_MARKER;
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

void BookCluster::Merge(const BookRecord& record) { AddCounts(FindOrInsert(record.key), record); }

void BookCluster::MergeSorted(const BookRecord* run, int32_t n) {
  // The keys already here take the counts where they stand; the others are new.
  int32_t fresh = 0;
  for (int32_t j = 0; j < n; j++) {
    if (BookRecord* r = Find(records, count, run[j].key)) AddCounts(r, run[j]);
    else fresh++;
  }
  if (fresh == 0) return;
  if (count + fresh > capacity) Grow(std::max(count + fresh - capacity, capacity));
  // From the back: each old record moves once, to its place behind the new keys below it.
  int32_t i = count - 1, k = count + fresh - 1;
  for (int32_t j = n - 1; k > i; j--) {
    while (i >= 0 && records[i].key > run[j].key) records[k--] = records[i--];
    if (i >= 0 && records[i].key == run[j].key) continue;
    AddCounts(StartRecord(&records[k--], run[j].key), run[j]);
  }
  count += fresh;
}

void BookCluster::Grow(int32_t extra) {
  BookRecord* grown = AllocateRecords(capacity + extra);
  std::memcpy(grown, records, sizeof(BookRecord) * size_t(capacity));
  std::free(records);
  records = grown;
  capacity += extra;
}
