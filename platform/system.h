// The small system services: the pause of the main loop, file deletion and file times, and
// memory for the large tables that the search reads at random.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

void SleepMs(int32_t milliseconds);

// Removes the file; false when it could not (no such file, no right to).
bool RemoveFile(const char* name);

// The file's last modification in whole seconds; false when the file cannot be examined.
bool FileModifiedTime(const char* name, int64_t* seconds);

// The file's length in bytes, -1 when it cannot be told; the file is read from its start again.
int64_t FileLength(FILE* file);

// Closes a file written through a stream, a file of the disk once its data is on the disk;
// false when not all of it reached the file.
bool CloseWritten(FILE* file);

// True when both names lead to one file (the same device and inode), links followed.
bool SameFile(const char* a, const char* b);

// A new file beside `name` (in its directory, under its name with six characters added, with
// the rights a newly created file gets), open for writing in binary; its name goes to
// `temp_name`. Null when it cannot be created (errno tells why). A file written whole this way,
// closed with CloseWritten and then moved over `name` with ReplaceFile replaces it at once: a
// reader never sees half of it. Where `name` is a symbolic link, all of this happens beside the
// file the link leads to, and the link stays. A name that would pass the system's longest is cut
// before the six characters. Until it is moved or removed (RemoveFile), the new file is removed
// when a signal ends the program.
FILE* CreateFileBeside(const char* name, char* temp_name, size_t size);
// Moves the file to the name (to the file the name leads to, when it is a symbolic link),
// replacing what is there; false, with errno telling why, when it could not (a directory of that
// name, no right to the directory).
bool ReplaceFile(const char* from, const char* to);
bool IsDirectory(const char* name);
// A name that leads to neither a file of the disk nor a directory: a device or a pipe.
bool IsDevice(const char* name);
// Opens the file for reading in binary without waiting, a regular file only: opening a pipe
// waits for a writer, which may never come. Null when it cannot be opened, and when it is no
// regular file (a pipe, a device, a directory), which `not_regular` then tells.
FILE* OpenRegularFile(const char* name, bool* not_regular);
// Room for the name a file is written under beside the one it is to replace.
constexpr size_t BESIDE_NAME_SIZE = 4096;
// Opens the file that is to take `name`'s place: a new file beside it (CreateFileBeside), except
// that a device or a pipe (a link to /dev/null) is written in place, `temp_name` left empty, since
// moving a file over it would replace the device itself. Null for a directory or a failure.
FILE* OpenToReplace(const char* name, char* temp_name, size_t size);

// Takes the directory the file lies in (the directory of the file its links lead to) for the
// life of the scope, waiting while another program has it: programs that put files in place
// there this way take turns, and a program that only reads (`shared`) waits for the one putting
// its files in place, beside other readers. A directory that cannot be opened or taken is not
// waited for.
class HoldDirectory {
 public:
  explicit HoldDirectory(const char* name, bool shared = false);
  ~HoldDirectory();
  HoldDirectory(const HoldDirectory&) = delete;
  HoldDirectory& operator=(const HoldDirectory&) = delete;

 private:
  int fd_;
};

// True when both names lead to one file (SameFile), or, where there is no such file yet, name
// one place: one last name in one directory ("notfound.epd" and "./notfound.epd"), once their
// links are followed (a link to a notfound.epd not made yet).
bool SamePlace(const char* a, const char* b);
// True when the open file is the process's standard input (the same file, by any name).
bool IsStandardInput(FILE* file);
// True when a read of the file would not wait: always for a file of the disk; for a pipe or a
// terminal once its writer has written something or gone.
bool ReadsAtOnce(FILE* file);
// Reads what the file hands over now, at most `size` bytes, waiting only while it has none: a
// pipe gives what its writer has written so far, not a whole buffer. The stream's own buffer
// is passed by, so read a file either this way or through the stream. The count read; 0 at the
// end of the file, -1 when it cannot be read (a directory, a failing disk).
int64_t ReadAvailable(FILE* file, char* buffer, size_t size);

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
