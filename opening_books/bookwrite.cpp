// Writing the built book: the cluster table and totals of stats.txt, index.dat whole in one
// write, and book.bin cluster after cluster, every field little-endian.
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "opening_books/bookbuild.h"
#include "platform/endsignals.h"
#include "platform/system.h"

namespace {

// The reader takes a cluster's start as a signed 32-bit file offset.
constexpr int64_t BOOK_BYTES_MAX = INT32_MAX;
constexpr int32_t BOOK_WRITE_RECORDS = 4096;

void Report(FILE* stats, const char* format, ...) {
  if (!stats) return;
  va_list args;
  va_start(args, format);
  vfprintf(stats, format, args);
  va_end(args);
}

// A book that is not written in full is told on standard output as well as in stats.txt.
void ReportOnBoth(FILE* stats, const char* format, ...) {
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  vprintf(format, args);
  if (stats) vfprintf(stats, format, copy);
  va_end(copy);
  va_end(args);
}

// Fills the index while it lists the clusters; returns the length of book.bin.
int64_t WriteClusterTable(OpeningBook& book, FILE* stats) {
  Report(stats, "INDEX :\n");
  int64_t offset = 0;
  for (int32_t c = 0; c < BOOK_CLUSTERS; c++) {
    const int32_t count = book.clusters[c].count;
    const int64_t size = int64_t(count) * BOOK_RECORD_BYTES;
    if (offset + size <= BOOK_BYTES_MAX) book.index[c] = {int32_t(offset), int32_t(size)};
    Report(stats, "\t%d start = %lld size = %d\n", c, (long long)offset, count);
    offset += size;
  }
  Report(stats, "%d unique positions\n", CountUniquePositions(book));
  Report(stats, "%d max cluster size\n", MaxClusterSize(book));
  return offset;
}

bool WriteIndexFile(const OpeningBook& book, FILE* file) {
  static uint8_t bytes[BOOK_INDEX_BYTES];
  for (int32_t c = 0; c < BOOK_CLUSTERS; c++) EncodeBookIndexEntry(book.index[c], bytes + c * BOOK_INDEX_ENTRY_BYTES);
  return fwrite(bytes, 1, sizeof(bytes), file) == sizeof(bytes);
}

bool WriteBookFile(const OpeningBook& book, FILE* file) {
  static uint8_t bytes[BOOK_WRITE_RECORDS * BOOK_RECORD_BYTES];
  int32_t waiting = 0;
  bool written = true;
  for (const BookCluster& cluster : book.clusters)
    for (int32_t i = 0; i < cluster.count; i++) {
      EncodeBookRecord(cluster.records[i], bytes + waiting * BOOK_RECORD_BYTES);
      if (++waiting < BOOK_WRITE_RECORDS) continue;
      written = written && fwrite(bytes, BOOK_RECORD_BYTES, size_t(waiting), file) == size_t(waiting);
      waiting = 0;
    }
  return written && fwrite(bytes, BOOK_RECORD_BYTES, size_t(waiting), file) == size_t(waiting);
}

// Writes one of the two book files under a name of its own beside it, so that the old book
// stays whole until the new one is; false, with the failure told on both, when it cannot.
// `temp` keeps the name of the file written, empty when there is none or a device took the
// writing in place.
bool WriteBookPart(const OpeningBook& book, const char* name, char* temp, bool (*write)(const OpeningBook&, FILE*),
                   FILE* stats, const char* cannot_open, const char* what) {
  FILE* file = OpenToReplace(name, temp, BESIDE_NAME_SIZE);
  if (!file) {
    ReportOnBoth(stats, cannot_open, name);
    return false;
  }
  const bool written = write(book, file);
  if (!CloseWritten(file) || !written) {
    ReportOnBoth(stats, "Cannot write %s %s\n", what, name);
    return false;
  }
  return true;
}

const char* const CANNOT_OPEN_INDEX = "Cannot open index for opening book %s\n";
const char* const CANNOT_OPEN_BOOK = "Cannot open opening book %s for writing\n";

bool PutInPlace(const char* temp, const char* name, FILE* stats) {
  if (temp[0] == 0 || ReplaceFile(temp, name)) return true;  // a device was written in place
  ReportOnBoth(stats, "Cannot rename %s to %s: %s\n", temp, name, strerror(errno));
  return false;
}

// Both files are whole and on the disk: only now do they take the old ones' places, as one
// pair. Another step 2 into the directory waits while this one renames, and an ending signal
// that comes between the two renames waits for the second.
bool ReplaceBook(const char* book_temp, const char* book_name, const char* index_temp, const char* index_name,
                 FILE* stats) {
  HoldDirectory turn(book_name);
  HoldEndSignals held;
  return PutInPlace(book_temp, book_name, stats) && PutInPlace(index_temp, index_name, stats);
}

}  // namespace

bool WriteBook(OpeningBook& book, const char* book_name, const char* index_name) {
  FILE* stats = fopen("stats.txt", "w");
  if (!stats) printf("Cannot create stats.txt\n");
  const int64_t book_bytes = WriteClusterTable(book, stats);
  static char index_temp[BESIDE_NAME_SIZE], book_temp[BESIDE_NAME_SIZE];
  index_temp[0] = book_temp[0] = 0;
  bool written = false;
  if (book_bytes > BOOK_BYTES_MAX) {
    // Offsets past 2^31 - 1 would be read back as negative: no book rather than a corrupt one.
    ReportOnBoth(stats, "Opening book too large: %lld bytes, at most %lld can be addressed\n", (long long)book_bytes,
                 (long long)BOOK_BYTES_MAX);
  } else if (WriteBookPart(book, index_name, index_temp, WriteIndexFile, stats, CANNOT_OPEN_INDEX,
                           "index for opening book") &&
             WriteBookPart(book, book_name, book_temp, WriteBookFile, stats, CANNOT_OPEN_BOOK, "opening book") &&
             ReplaceBook(book_temp, book_name, index_temp, index_name, stats)) {
    Report(stats, "\n\n");
    written = true;
  }
  if (!written) {
    if (index_temp[0]) RemoveFile(index_temp);
    if (book_temp[0]) RemoveFile(book_temp);
  }
  if (stats && !CloseWritten(stats)) printf("Cannot write stats.txt: its cluster table is incomplete\n");
  return written;
}
