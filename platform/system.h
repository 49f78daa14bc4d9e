// The small system services: the pause of the main loop, file deletion and file times, and
// memory for the large tables that the search reads at random.
#pragma once
#include <cstddef>
#include <cstdint>

void SleepMs(int32_t milliseconds);

// Removes the file; false when it could not (no such file, no right to).
bool RemoveFile(const char* name);

// The file's last modification in whole seconds; false when the file cannot be examined.
bool FileModifiedTime(const char* name, int64_t* seconds);

// True when both names lead to one existing file (the same device and inode), whatever the
// paths or links that name it.
bool SameFile(const char* first, const char* second);

constexpr size_t LARGE_PAGE_BYTES = size_t(1) << 21;

// Memory for a table read at random, from the general allocator (free it with std::free),
// starting on a cache line and laid out where the system can back it with large pages, so that
// a probe seldom waits for the processor to look its address up. Null when there is none.
void* AllocateTable(size_t bytes);

// The same for a table of `bytes` in static storage of LargePageStorage(bytes): returns where in
// it the table starts, on a large-page boundary, with whole large pages under all of it.
constexpr size_t LargePageStorage(size_t bytes) {
  return (bytes + LARGE_PAGE_BYTES - 1) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES + LARGE_PAGE_BYTES;
}
void* PlaceOnLargePages(void* storage, size_t bytes);
