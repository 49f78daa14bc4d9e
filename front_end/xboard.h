// The xboard mode: the main loop that polls input every 100 ms and the command handler that
// plays the interface's moves, lets the engine answer, and carries out the protocol commands.
#pragma once
#include "front_end/input.h"

// Never returns: the process ends through "quit" or the end of input.
[[noreturn]] void XboardLoop();

// Acts on one line: a coordinate move, a protocol command, or nothing.
void ProcessCommand(const char* line);
