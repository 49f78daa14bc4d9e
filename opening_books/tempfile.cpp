/*
 * Collects records, each a book key made from two position keys plus the game's result, in a
 * memory buffer and writes them out in fixed-size little-endian form. OpenTempFile opens through
 * OpenToReplace, which may name a file beside the target. CloseTempFile flushes what is left, then
 * renames that beside file over the name only when keep is asked for and no write failed;
 * otherwise it removes it. The first write failure is reported once, and later flushes write
 * nothing.
 */
#include "opening_books/tempfile.h"

#include <cerrno>
#include <cstring>

#include "opening_books/bookfile.h"
#include "platform/system.h"

TempFile temp_out;

namespace {
uint8_t temp_write_bytes[TEMP_BUFFER_RECORDS * TEMP_RECORD_BYTES];

// A full disk would leave a shorter file that step 2 reads as if it were whole.
void NoteWriteFailure(TempFile& temp) {
  if (temp.write_failed) return;
  temp.write_failed = 1;
  printf("Cannot write the temp file: its records are incomplete\n");
}
}  // namespace

void EncodeTempRecord(const TempRecord& record, uint8_t out[TEMP_RECORD_BYTES]) {
  PutLittleEndian(out, record.key, 8);
  out[8] = uint8_t(record.result);
  // Bytes past the result are zeroed, so equal records encode to equal bytes.
  std::memset(out + 9, 0, TEMP_RECORD_BYTES - 9);
}

TempRecord DecodeTempRecord(const uint8_t in[TEMP_RECORD_BYTES]) {
  // The int8_t cast turns the stored byte 0xFF back into -1.
  return {GetLittleEndian(in, 8), int8_t(in[8])};
}

bool OpenTempFile(TempFile& temp, const char* name) {
  temp.count = 0;
  temp.write_failed = 0;
  temp.beside[0] = 0;
  // A name too long for temp.name fails before any file is opened.
  if (std::strlen(name) >= sizeof(temp.name)) return false;
  std::strcpy(temp.name, name);
  temp.file = OpenToReplace(name, temp.beside, sizeof(temp.beside));
  return temp.file != nullptr;
}

void AddTempRecord(TempFile& temp, uint64_t key_before, uint64_t key_after, const char* result_text) {
  // "1-0" gives 1 and "0-1" gives -1; "1/2-1/2", "*" or any other text gives 0.
  int8_t result = strstr(result_text, "1-0") ? 1 : strstr(result_text, "0-1") ? -1 : 0;
  // Flushing first keeps count below TEMP_BUFFER_RECORDS before the store.
  if (temp.count == TEMP_BUFFER_RECORDS) FlushTempFile(temp);
  temp.records[temp.count++] = {BookKey(key_before, key_after), result};
}

void FlushTempFile(TempFile& temp) {
  if (temp.count == 0) return;
  for (int32_t i = 0; i < temp.count; i++) EncodeTempRecord(temp.records[i], temp_write_bytes + i * TEMP_RECORD_BYTES);
  const size_t bytes = size_t(temp.count) * TEMP_RECORD_BYTES;
  // After a failure, the buffer is still emptied, so its records are dropped.
  if (!temp.write_failed && fwrite(temp_write_bytes, 1, bytes, temp.file) != bytes) NoteWriteFailure(temp);
  temp.count = 0;
}

bool CloseTempFile(TempFile& temp, bool keep) {
  if (!temp.file) return false;
  FlushTempFile(temp);
  if (!CloseWritten(temp.file)) NoteWriteFailure(temp);
  temp.file = nullptr;
  if (temp.beside[0]) {
    if (!keep || temp.write_failed) {
      RemoveFile(temp.beside);
    } else if (!ReplaceFile(temp.beside, temp.name)) {
      printf("Cannot rename %s to %s: %s\n", temp.beside, temp.name, strerror(errno));
      temp.write_failed = 1;
      RemoveFile(temp.beside);
    }
    temp.beside[0] = 0;
  }
  return !temp.write_failed;
}
