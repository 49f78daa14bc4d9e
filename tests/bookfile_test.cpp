/*
 * Fixes the on-disk layouts: an 18-byte little-endian book record, a signed eight-byte index
 * entry, and the way BookKey joins two 64-bit values into one key.
 */
#include "opening_books/bookfile.h"

#include <gtest/gtest.h>

TEST(BookFile, RecordIsEighteenLittleEndianBytes) {
  const BookRecord record{0x0102030405060708ull, 0x1112, 0x2122, 0x3132, BOOK_RECORD_MARKER};
  uint8_t bytes[BOOK_RECORD_BYTES];
  EncodeBookRecord(record, bytes);
  // Key bytes come lowest first, followed by each 16-bit count low byte first; the final four
  // bytes encode the marker.
  const uint8_t expected[BOOK_RECORD_BYTES] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x12,
                                               0x11, 0x22, 0x21, 0x32, 0x31, 0x2A, 0x2C, 0x0A, 0x00};
  for (int i = 0; i < BOOK_RECORD_BYTES; i++) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
  const BookRecord back = DecodeBookRecord(bytes);
  EXPECT_EQ(back.key, record.key);
  EXPECT_EQ(back.white_wins, record.white_wins);
  EXPECT_EQ(back.black_wins, record.black_wins);
  EXPECT_EQ(back.draws, record.draws);
  EXPECT_EQ(back.marker, record.marker);
}

TEST(BookFile, IndexEntryFieldsReadBackSigned) {
  uint8_t bytes[BOOK_INDEX_ENTRY_BYTES];
  EncodeBookIndexEntry({36, 18}, bytes);
  const uint8_t expected[BOOK_INDEX_ENTRY_BYTES] = {36, 0, 0, 0, 18, 0, 0, 0};
  for (int i = 0; i < BOOK_INDEX_ENTRY_BYTES; i++) EXPECT_EQ(bytes[i], expected[i]);
  // Fields decode as signed 32-bit values: all-ones is -1, and a top byte of 0x80 yields a
  // negative size.
  const uint8_t negative[BOOK_INDEX_ENTRY_BYTES] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80};
  const BookIndexEntry entry = DecodeBookIndexEntry(negative);
  EXPECT_EQ(entry.start, -1);
  EXPECT_LT(entry.size, 0);
}

TEST(BookFile, KeyJoinsTheClusterOfTheKeyBeforeToTheKeyAfter) {
  // The top 16 bits come from the first argument and the low 48 bits from the second, so the 0x123
  // is dropped and 0x9999 is replaced by 0xABCD.
  const uint64_t key = BookKey(0xABCD000000000000ull | 0x123, 0x9999123456789ABCull);
  EXPECT_EQ(key, 0xABCD123456789ABCull);
  EXPECT_EQ(BookKeyBucket(key), 0xABCD);
}
