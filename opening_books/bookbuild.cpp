#include "opening_books/bookbuild.h"

#include <algorithm>

namespace {

BookCluster staging_cluster;
TempRecord temp_read_buffer[TEMP_CHUNK_RECORDS];

// Whole records only: a part-record at the end of the file is not counted. -1 when the file
// cannot be read (a directory, a failing disk), which must not pass for its end.
int32_t ReadTempChunk(FILE* temp) {
  static uint8_t bytes[TEMP_CHUNK_RECORDS * TEMP_RECORD_BYTES];
  const int32_t n = int32_t(fread(bytes, TEMP_RECORD_BYTES, TEMP_CHUNK_RECORDS, temp));
  if (ferror(temp)) return -1;
  for (int32_t i = 0; i < n; i++) temp_read_buffer[i] = DecodeTempRecord(bytes + i * TEMP_RECORD_BYTES);
  return n;
}

}  // namespace

// The chunk is sorted by key once and counted key by key onto the end of the staging
// cluster: inserting each record in its place would shift the records behind it every time.
// A counter only ever grows and stops at 65535, so the order of counting does not matter.
void TallyTempRecords(int32_t n) {
  static TempRecord sorted[TEMP_CHUNK_RECORDS];
  std::copy(temp_read_buffer, temp_read_buffer + n, sorted);
  std::sort(sorted, sorted + n, [](const TempRecord& a, const TempRecord& b) { return a.key < b.key; });
  for (int32_t i = 0; i < n; i++) {
    BookRecord* r = staging_cluster.FindOrInsert(sorted[i].key);
    const int8_t result = sorted[i].result;
    uint16_t& counter = result == 1 ? r->white_wins : result == -1 ? r->black_wins : r->draws;
    counter = SaturatedSum(counter, 1);
  }
}

// The cluster is sorted, so the records of one book cluster lie together and merge as one run.
void MergeClusterIntoBook(OpeningBook& book, const BookCluster& cluster) {
  for (int32_t i = 0, end; i < cluster.count; i = end) {
    const int32_t bucket = BookKeyBucket(cluster.records[i].key);
    for (end = i + 1; end < cluster.count && BookKeyBucket(cluster.records[end].key) == bucket;) end++;
    book.clusters[bucket].MergeSorted(cluster.records + i, end - i);
  }
}

void MergeStagingIntoBook() { MergeClusterIntoBook(opening_book, staging_cluster); }

bool BuildBook(const char* temp_name, const char* book_name, const char* index_name) {
  FILE* temp = fopen(temp_name, "rb");
  if (!temp) {
    printf("Cannot open temp file %s\n", temp_name);
    return false;
  }
  staging_cluster.Grow(TEMP_CHUNK_RECORDS);  // one chunk's keys never make it grow again
  int64_t total = 0;
  for (;;) {
    const int32_t n = ReadTempChunk(temp);
    if (n < 0) {
      printf("Cannot read temp file %s: no book is written\n", temp_name);
      fclose(temp);
      return false;
    }
    staging_cluster.count = 0;
    TallyTempRecords(n);
    MergeStagingIntoBook();
    total += n;
    printf("%lld positions so far ( max count = %d)\n", (long long)total, MaxClusterSize(opening_book));
    if (n < TEMP_CHUNK_RECORDS) break;
  }
  fclose(temp);
  printf("%d unique positions\n", CountUniquePositions(opening_book));
  return WriteBook(opening_book, book_name, index_name);
}
