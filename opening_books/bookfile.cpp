/*
 * Encodes and decodes the fixed-size book record and index entry one field at a time,
 * little-endian, through byte buffers. Reads whole records from a file and opens the engine's
 * start-up files. A read that falls short reports false. A name that is not a regular file gets
 * its own message.
 */
#include "opening_books/bookfile.h"

#include "platform/system.h"

// Byte layout: key 0–7, white wins 8–9, black wins 10–11, draws 12–13, marker 14–17, which makes
// 18 bytes with no padding.
void EncodeBookRecord(const BookRecord& record, uint8_t out[BOOK_RECORD_BYTES]) {
  PutLittleEndian(out, record.key, 8);
  PutLittleEndian(out + 8, record.white_wins, 2);
  PutLittleEndian(out + 10, record.black_wins, 2);
  PutLittleEndian(out + 12, record.draws, 2);
  PutLittleEndian(out + 14, record.marker, 4);
}

BookRecord DecodeBookRecord(const uint8_t in[BOOK_RECORD_BYTES]) {
  BookRecord record;
  record.key = GetLittleEndian(in, 8);
  record.white_wins = uint16_t(GetLittleEndian(in + 8, 2));
  record.black_wins = uint16_t(GetLittleEndian(in + 10, 2));
  record.draws = uint16_t(GetLittleEndian(in + 12, 2));
  record.marker = uint32_t(GetLittleEndian(in + 14, 4));
  return record;
}

void EncodeBookIndexEntry(const BookIndexEntry& entry, uint8_t out[BOOK_INDEX_ENTRY_BYTES]) {
  PutLittleEndian(out, uint32_t(entry.start), 4);
  PutLittleEndian(out + 4, uint32_t(entry.size), 4);
}

BookIndexEntry DecodeBookIndexEntry(const uint8_t in[BOOK_INDEX_ENTRY_BYTES]) {
  return {int32_t(uint32_t(GetLittleEndian(in, 4))), int32_t(uint32_t(GetLittleEndian(in + 4, 4)))};
}

bool ReadBookRecord(FILE* file, BookRecord* record) {
  uint8_t bytes[BOOK_RECORD_BYTES];
  // When fewer than 18 bytes arrive, `*record` is not written and the caller sees false.
  if (fread(bytes, 1, BOOK_RECORD_BYTES, file) != size_t(BOOK_RECORD_BYTES)) return false;
  *record = DecodeBookRecord(bytes);
  return true;
}

FILE* OpenBookFileToRead(const char* name, const char* cannot_open) {
  bool not_regular;
  FILE* file = OpenRegularFile(name, &not_regular);
  if (file) return file;
  // `not_regular` is only consulted once the open has failed; `cannot_open` is used as the format,
  // with the name as its one argument.
  if (not_regular) printf("Cannot open %s: not a regular file\n", name);
  else printf(cannot_open, name);
  return nullptr;
}
