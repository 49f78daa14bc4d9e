#include "platform/tbfile.h"

#include <cstdio>
#include <vector>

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
  std::vector<uint8_t> list(blocks_start - HEAD_BYTES);
  if (std::fread(list.data(), 1, list.size(), file) != list.size()) return false;
  uint64_t previous = blocks_start;
  for (size_t at = 0; at < list.size(); at += 4) {
    const uint64_t offset = LittleEndian(list.data() + at, 4);
    if (at == 0 ? offset != blocks_start : offset < previous) return false;
    previous = offset;
  }
  return previous == uint64_t(length);
}

}  // namespace

bool TbFileIsWhole(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  const int64_t length = FileLength(file);
  const bool whole = length > 0 && BlockListIsWhole(file, length);
  std::fclose(file);
  return whole;
}
