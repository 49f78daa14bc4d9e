// The book key and the two book files' records, byte for byte. Records are read and written a
// field at a time in little-endian order, so the files do not depend on the compiler's padding.
// And the one way the engine opens the book files it reads at start-up.
#pragma once
#include <cstdint>
#include <cstdio>

// A move's book key: the top 16 bits of the key before the move (its cluster) joined to the
// low 48 bits of the key after it, so every move out of one position shares one cluster.
inline uint64_t BookKey(uint64_t key_before, uint64_t key_after) {
  constexpr uint64_t LOW_48 = (uint64_t(1) << 48) - 1;
  return (key_before & ~LOW_48) | (key_after & LOW_48);
}

inline int32_t BookKeyBucket(uint64_t key) { return int32_t(key >> 48); }

constexpr int32_t BOOK_CLUSTERS = 65536;
constexpr uint32_t BOOK_RECORD_MARKER = 666666;

struct BookRecord {
  uint64_t key;
  uint16_t white_wins;
  uint16_t black_wins;
  uint16_t draws;
  uint32_t marker;
};
constexpr int32_t BOOK_RECORD_BYTES = 18;

struct BookIndexEntry {
  int32_t start;  // byte offset of the cluster in book.bin
  int32_t size;   // bytes: record count x 18
};
constexpr int32_t BOOK_INDEX_ENTRY_BYTES = 8;
constexpr int32_t BOOK_INDEX_BYTES = BOOK_CLUSTERS * BOOK_INDEX_ENTRY_BYTES;

// Little-endian fields in a byte buffer.
inline void PutLittleEndian(uint8_t* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; i++) out[i] = uint8_t(value >> (8 * i));
}
inline uint64_t GetLittleEndian(const uint8_t* in, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; i--) value = value << 8 | in[i];
  return value;
}

void EncodeBookRecord(const BookRecord& record, uint8_t out[BOOK_RECORD_BYTES]);
BookRecord DecodeBookRecord(const uint8_t in[BOOK_RECORD_BYTES]);
void EncodeBookIndexEntry(const BookIndexEntry& entry, uint8_t out[BOOK_INDEX_ENTRY_BYTES]);
BookIndexEntry DecodeBookIndexEntry(const uint8_t in[BOOK_INDEX_ENTRY_BYTES]);

// Reads one whole record; false when the file did not give all its bytes.
bool ReadBookRecord(FILE* file, BookRecord* record);

// Opens one of the files the engine reads at start-up (book.bin, index.dat, learn.txt,
// learn.bin): a regular file only, opened without waiting, since a pipe of that name would hold
// the start for a writer that never comes. One that is no regular file is named and left out;
// one that cannot be opened is told with `cannot_open`, a format that may name it. Null for both.
FILE* OpenBookFileToRead(const char* name, const char* cannot_open);
