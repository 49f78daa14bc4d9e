#include "platform/system.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/endsignals.h"

void SleepMs(int32_t milliseconds) {
  timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

bool RemoveFile(const char* name) {
  HoldEndSignals held;
  KeepOnSignal(name);
  return ::unlink(name) == 0;
}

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
  bool written = !std::ferror(file) && std::fflush(file) == 0;
  struct stat status;
  // a pipe or a device has no disk to wait for
  if (written && ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode))
    written = ::fsync(::fileno(file)) == 0;
  return std::fclose(file) == 0 && written;
}

bool SameFile(const char* a, const char* b) {
  struct stat first, second;
  if (::stat(a, &first) != 0 || ::stat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace {

// The file a name leads to through its symbolic links, which need not exist yet: a link's own
// target is read from the link's directory. False for a loop of links or a name too long.
bool FinalTarget(const char* name, char* target, size_t size) {
  if (std::snprintf(target, size, "%s", name) >= int(size)) {
    errno = ENAMETOOLONG;
    return false;
  }
  for (int links = 0; links < 40; links++) {
    char next[PATH_MAX];
    const ssize_t n = ::readlink(target, next, sizeof(next) - 1);
    if (n < 0) return true;  // not a link, or nothing there yet
    next[n] = 0;
    const char* slash = std::strrchr(target, '/');
    const int directory = next[0] == '/' || !slash ? 0 : int(slash - target) + 1;
    char joined[PATH_MAX];
    if (std::snprintf(joined, sizeof(joined), "%.*s%s", directory, target, next) >= int(sizeof(joined)) ||
        std::snprintf(target, size, "%s", joined) >= int(size)) {
      errno = ENAMETOOLONG;
      return false;
    }
  }
  errno = ELOOP;
  return false;
}

// The last name of a path, after its last slash.
const char* LastName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The directory part of a path with its slash, "." for a bare name.
void DirectoryOf(const char* path, char (&directory)[PATH_MAX]) {
  const char* slash = std::strrchr(path, '/');
  if (!slash) std::strcpy(directory, ".");
  else std::snprintf(directory, sizeof(directory), "%.*s", int(slash - path) + 1, path);
}

// The longest name a file can have in the directory of `path`.
size_t LongestNameBeside(const char* path) {
  char directory[PATH_MAX];
  DirectoryOf(path, directory);
  const long longest = ::pathconf(directory, _PC_NAME_MAX);
  return longest > 0 ? size_t(longest) : size_t(NAME_MAX);
}

void SyncDirectoryOf(const char* path) {
  char directory[PATH_MAX];
  DirectoryOf(path, directory);
  const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FILE* CreateFileBeside(const char* name, char* temp_name, size_t size) {
  char target[PATH_MAX];
  if (!FinalTarget(name, target, sizeof(target))) return nullptr;
  const char* own_name = LastName(target);
  const size_t longest = LongestNameBeside(target);
  const size_t length = std::strlen(own_name);
  if (length > longest) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  // the name is cut where the six added characters would make it longer than the system allows
  const int kept = int(std::min(length, longest > 7 ? longest - 7 : 0));
  if (std::snprintf(temp_name, size, "%.*s%.*s.XXXXXX", int(own_name - target), target, kept, own_name) >= int(size))
    return nullptr;
  int fd;
  {
    HoldEndSignals held;
    fd = ::mkstemp(temp_name);
    if (fd >= 0) RemoveOnSignal(temp_name);
  }
  if (fd < 0) return nullptr;
  const mode_t mask = ::umask(0);  // read back by setting it: there is no other way
  ::umask(mask);
  FILE* file = ::fchmod(fd, 0666 & ~mask) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    ::close(fd);
    RemoveFile(temp_name);
  }
  return file;
}

bool ReplaceFile(const char* from, const char* to) {
  char target[PATH_MAX];
  if (!FinalTarget(to, target, sizeof(target))) return false;
  bool moved;
  {
    HoldEndSignals held;
    moved = std::rename(from, target) == 0;
    if (moved) KeepOnSignal(from);
  }
  if (!moved) return false;
  SyncDirectoryOf(target);  // the new name itself reaches the disk
  return true;
}

HoldDirectory::HoldDirectory(const char* name, bool shared) : fd_(-1) {
  char target[PATH_MAX], directory[PATH_MAX];
  if (!FinalTarget(name, target, sizeof(target))) return;
  DirectoryOf(target, directory);
  fd_ = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  int taken;
  while ((taken = ::flock(fd_, shared ? LOCK_SH : LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (taken == 0) return;
  ::close(fd_);
  fd_ = -1;
}

HoldDirectory::~HoldDirectory() {
  if (fd_ >= 0) ::close(fd_);  // which lets the directory go
}

bool IsDirectory(const char* name) {
  struct stat status;
  return ::stat(name, &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsDevice(const char* name) {
  struct stat status;
  return ::stat(name, &status) == 0 && !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode);
}

FILE* OpenRegularFile(const char* name, bool* not_regular) {
  *not_regular = false;
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  const bool examined = ::fstat(fd, &status) == 0;
  *not_regular = examined && !S_ISREG(status.st_mode);
  FILE* file = nullptr;
  // a regular file is read as any other from here on
  if (examined && !*not_regular && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

FILE* OpenToReplace(const char* name, char* temp_name, size_t size) {
  temp_name[0] = 0;
  if (IsDevice(name)) return std::fopen(name, "wb");
  FILE* file = IsDirectory(name) ? nullptr : CreateFileBeside(name, temp_name, size);
  if (!file) temp_name[0] = 0;
  return file;
}

bool IsStandardInput(FILE* file) {
  struct stat open_file, input;
  return ::fstat(::fileno(file), &open_file) == 0 && ::fstat(STDIN_FILENO, &input) == 0 &&
         open_file.st_dev == input.st_dev && open_file.st_ino == input.st_ino;
}

bool SamePlace(const char* a, const char* b) {
  if (SameFile(a, b)) return true;
  // a link to a file not made yet names the place the file will have
  char target_a[PATH_MAX], target_b[PATH_MAX];
  if (!FinalTarget(a, target_a, sizeof(target_a)) || !FinalTarget(b, target_b, sizeof(target_b))) return false;
  if (*LastName(target_a) == 0 || std::strcmp(LastName(target_a), LastName(target_b)) != 0) return false;
  char directory_a[PATH_MAX], directory_b[PATH_MAX];
  DirectoryOf(target_a, directory_a);
  DirectoryOf(target_b, directory_b);
  return SameFile(directory_a, directory_b);
}

bool ReadsAtOnce(FILE* file) {
  pollfd p = {::fileno(file), POLLIN, 0};
  int n;
  do {
    n = ::poll(&p, 1, 0);
  } while (n < 0 && errno == EINTR);
  return n > 0;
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
