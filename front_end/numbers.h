// The numbers of command text: the runs of digits that "level", "time", "hash", "sd" and "st"
// carry, read the one way for every command.
#pragma once
#include <cstdint>

// The largest number a command line can give: 2^31 - 1.
constexpr uint32_t LARGEST_NUMBER = 2147483647u;

// The first run of decimal digits in the text, LARGEST_NUMBER when it is larger; 0 when there
// is none. Whatever comes before the digits, a sign too, is skipped.
uint32_t ParseNumber(const char* text);

// The next run of digits from `text` on into *value; returns where the run ends, or nullptr
// when the text holds no further digit.
const char* NextNumber(const char* text, uint32_t* value);
