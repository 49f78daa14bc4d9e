// The position as text: the first four EPD fields and the 8 x 8 board diagram. Both return
// static buffers that the next call overwrites.
#pragma once
#include "board_and_moves/position.h"

// The side field names `side`: the moves of a game leave the position's own `wtm` as the last
// set-up wrote it, so a search in a game hands the side it searches for.
const char* PrintEPD(Position& pos, int side);
inline const char* PrintEPD(Position& pos) { return PrintEPD(pos, pos.wtm); }
void PrintBoard(Position& pos);
const char* BoardDiagram(Position& pos);
