// The xboard mode: the main loop that polls input every 100 ms and the command handler that
// plays the interface's moves, lets the engine answer, and carries out the protocol commands.
#pragma once
#include <cstdint>

#include "front_end/input.h"

// The copy of the queue's front line being handled (the queue may change during a search).
extern char current_line[LINE_BYTES];

// Never returns: the process ends through "quit" or the end of input.
[[noreturn]] void XboardLoop();

// Acts on one line: a coordinate move, a protocol command, or nothing.
void ProcessCommand(const char* line);

// The largest number a command line can give: 2^31 - 1.
constexpr uint32_t LARGEST_NUMBER = 2147483647u;

// The first run of decimal digits in the text, LARGEST_NUMBER when it is larger; 0 when there
// is none. Whatever comes before the digits, a sign too, is skipped.
uint32_t ParseNumber(const char* text);

// The next run of digits from `text` on into *value; returns where the run ends, or nullptr
// when the text holds no further digit.
const char* NextNumber(const char* text, uint32_t* value);
