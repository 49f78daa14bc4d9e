#include "platform/system.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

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
