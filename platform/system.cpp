#include "platform/system.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

void SleepMs(int32_t milliseconds) {
  timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

bool RemoveFile(const char* name) { return ::unlink(name) == 0; }

bool FileModifiedTime(const char* name, int64_t* seconds) {
  struct stat status;
  if (::stat(name, &status) != 0) return false;
  *seconds = int64_t(status.st_mtime);
  return true;
}

bool SameFile(const char* first, const char* second) {
  struct stat a, b;
  return ::stat(first, &a) == 0 && ::stat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace {

// Asks for large pages under the whole large-page blocks inside [start, start + bytes); a
// system without them keeps the ordinary ones.
void AdviseLargePages(void* start, size_t bytes) {
#ifdef MADV_HUGEPAGE
  const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + LARGE_PAGE_BYTES - 1) & ~(LARGE_PAGE_BYTES - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(LARGE_PAGE_BYTES - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace

void* AllocateTable(size_t bytes) {
  const size_t alignment = bytes >= LARGE_PAGE_BYTES ? LARGE_PAGE_BYTES : 64;
  void* table = std::aligned_alloc(alignment, (bytes + alignment - 1) & ~(alignment - 1));
  if (table) AdviseLargePages(table, bytes);
  return table;
}

void* PlaceOnLargePages(void* storage, size_t bytes) {
  const uintptr_t start = (reinterpret_cast<uintptr_t>(storage) + LARGE_PAGE_BYTES - 1) & ~(LARGE_PAGE_BYTES - 1);
  void* table = static_cast<unsigned char*>(storage) + (start - reinterpret_cast<uintptr_t>(storage));
  AdviseLargePages(table, LargePageStorage(bytes) - LARGE_PAGE_BYTES);
  return table;
}
