// The analysis report file of the EPD runner, as far as the root search writes into it: the
// runner opens the file and sets the name; the search writes only while the name is set.
#pragma once
#include <cstdio>

#include "board_and_moves/bitboards.h"

extern FILE* analysis_out;
extern const char* analysis_out_name;  // null while no report is open

// Writes a line in SAN with check marks, playing it out on `board` as it goes (the moves are
// not taken back: the runner sets up its next position from text). Stops at the first move
// that does not fit the position.
void WritePvSan(const Move* moves, int count, int side);
