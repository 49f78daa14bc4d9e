// The two small system services of the front end: the pause of the main loop and file deletion.
#pragma once
#include <cstdint>

void SleepMs(int32_t milliseconds);

// Removes the file; false when it could not (no such file, no right to).
bool RemoveFile(const char* name);
