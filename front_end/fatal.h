// The program's one fatal report: where it happened and why, then an end with exit code -1;
// on a terminal only once the user has typed a word (or input has ended), so a console window
// stays readable.
#pragma once
#include <cstdint>

[[noreturn]] void FatalError(const char* message, const char* file, int32_t line);
