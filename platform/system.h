// The small system services: the pause of the main loop, file deletion and file times.
#pragma once
#include <cstdint>

void SleepMs(int32_t milliseconds);

// Removes the file; false when it could not (no such file, no right to).
bool RemoveFile(const char* name);

// The file's last modification in whole seconds; false when the file cannot be examined.
bool FileModifiedTime(const char* name, int64_t* seconds);
