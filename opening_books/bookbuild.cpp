#include "opening_books/bookbuild.h"

namespace {

BookCluster staging_cluster;
TempRecord temp_read_buffer[TEMP_CHUNK_RECORDS];

// Whole records only: a part-record at the end of the file is not counted.
int32_t ReadTempChunk(FILE* temp) {
  static uint8_t bytes[TEMP_CHUNK_RECORDS * TEMP_RECORD_BYTES];
  const int32_t n = int32_t(fread(bytes, TEMP_RECORD_BYTES, TEMP_CHUNK_RECORDS, temp));
  for (int32_t i = 0; i < n; i++) temp_read_buffer[i] = DecodeTempRecord(bytes + i * TEMP_RECORD_BYTES);
  return n;
}

}  // namespace

void TallyTempRecords(int32_t n) {
  for (int32_t i = 0; i < n; i++) {
    BookRecord* r = staging_cluster.FindOrInsert(temp_read_buffer[i].key);
    const int8_t result = temp_read_buffer[i].result;
    uint16_t& counter = result == 1 ? r->white_wins : result == -1 ? r->black_wins : r->draws;
    counter = SaturatedSum(counter, 1);
  }
}

void MergeClusterIntoBook(OpeningBook& book, const BookCluster& cluster) {
  for (int32_t i = 0; i < cluster.count; i++)
    book.clusters[BookKeyBucket(cluster.records[i].key)].Merge(cluster.records[i]);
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
