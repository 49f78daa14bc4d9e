#include "platform/tbfile.h"

#include <algorithm>
#include <cstdio>

#include "platform/system.h"

namespace {

// The head of a table file, little-endian: eight zero bytes, the block size (64 bits), two
// 64-bit words the library reads for itself, the offset where the blocks begin (32 bits), the
// compression's own word (32 bits), then one 32-bit offset a block and a last one, the file's
// length.
constexpr long HEAD_BYTES = 40;
constexpr long BLOCK_SIZE_AT = 8;
constexpr long BLOCKS_START_AT = 32;
constexpr uint64_t LARGEST_BLOCK = uint64_t(1) << 24;
// The block list is read in pieces of this many bytes: a crafted head may claim four gigabytes of it.
constexpr uint64_t LIST_PIECE_BYTES = 4096;

uint64_t LittleEndian(const uint8_t* bytes, int n) {
  uint64_t value = 0;
  for (int i = n - 1; i >= 0; i--) value = value << 8 | bytes[i];
  return value;
}

bool BlockListIsWhole(FILE* file, int64_t length) {
  uint8_t head[HEAD_BYTES];
  if (length < HEAD_BYTES || std::fread(head, 1, HEAD_BYTES, file) != size_t(HEAD_BYTES)) return false;
  const uint64_t block_size = LittleEndian(head + BLOCK_SIZE_AT, 8);
  const uint64_t blocks_start = LittleEndian(head + BLOCKS_START_AT, 4);
  if (LittleEndian(head, 8) != 0 || block_size == 0 || block_size > LARGEST_BLOCK) return false;
  // at least one block: its start and the end of the file
  if (blocks_start < uint64_t(HEAD_BYTES) + 8 || blocks_start > uint64_t(length) || (blocks_start - HEAD_BYTES) % 4)
    return false;
  uint8_t piece[LIST_PIECE_BYTES];
  uint64_t previous = blocks_start;
  for (uint64_t at = HEAD_BYTES; at < blocks_start;) {
    const size_t bytes = size_t(std::min(LIST_PIECE_BYTES, blocks_start - at));
    if (std::fread(piece, 1, bytes, file) != bytes) return false;
    for (size_t i = 0; i < bytes; i += 4) {
      const uint64_t offset = LittleEndian(piece + i, 4);
      const bool first = at == HEAD_BYTES && i == 0;
      if (first ? offset != blocks_start : offset < previous || offset > uint64_t(length)) return false;
      previous = offset;
    }
    at += bytes;
  }
  return previous == uint64_t(length);
}

}  // namespace

TbFileCheck CheckTbFile(const char* path) {
  bool not_regular;
  FILE* file = OpenRegularFile(path, &not_regular);
  if (!file) return not_regular ? TbFileCheck::NOT_REGULAR : TbFileCheck::DAMAGED;
  const int64_t length = FileLength(file);
  const bool whole = length > 0 && BlockListIsWhole(file, length);
  std::fclose(file);
  return whole ? TbFileCheck::WHOLE : TbFileCheck::DAMAGED;
}
