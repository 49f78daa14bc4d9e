#include "platform/system.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

int64_t FileLength(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const int64_t length = std::ftell(file);
  return std::fseek(file, 0, SEEK_SET) == 0 ? length : -1;
}

bool CloseWritten(FILE* file) {
  const bool written = !std::ferror(file);
  return std::fclose(file) == 0 && written;
}

bool SameFile(const char* a, const char* b) {
  struct stat first, second;
  if (::stat(a, &first) != 0 || ::stat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

FILE* CreateFileBeside(const char* name, char* temp_name, size_t size) {
  if (std::snprintf(temp_name, size, "%s.XXXXXX", name) >= int(size)) return nullptr;
  const int fd = ::mkstemp(temp_name);
  if (fd < 0) return nullptr;
  const mode_t mask = ::umask(0);  // read back by setting it: there is no other way
  ::umask(mask);
  FILE* file = ::fchmod(fd, 0666 & ~mask) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    ::close(fd);
    ::unlink(temp_name);
  }
  return file;
}

bool ReplaceFile(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool IsDirectory(const char* name) {
  struct stat status;
  return ::stat(name, &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsDevice(const char* name) {
  struct stat status;
  return ::stat(name, &status) == 0 && !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode);
}

bool IsStandardInput(FILE* file) {
  struct stat open_file, input;
  return ::fstat(::fileno(file), &open_file) == 0 && ::fstat(STDIN_FILENO, &input) == 0 &&
         open_file.st_dev == input.st_dev && open_file.st_ino == input.st_ino;
}

namespace {
// The directory part of a name, "." when it has none.
std::string DirectoryOf(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr) return ".";
  return slash == name ? "/" : std::string(name, size_t(slash - name));
}

const char* LastName(const char* name) {
  const char* slash = std::strrchr(name, '/');
  return slash ? slash + 1 : name;
}
}  // namespace

bool SamePlace(const char* a, const char* b) {
  if (SameFile(a, b)) return true;
  return *LastName(a) != 0 && std::strcmp(LastName(a), LastName(b)) == 0 &&
         SameFile(DirectoryOf(a).c_str(), DirectoryOf(b).c_str());
}

int64_t ReadAvailable(FILE* file, char* buffer, size_t size) {
  for (;;) {
    const ssize_t count = ::read(::fileno(file), buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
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
