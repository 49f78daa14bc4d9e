// The position as text: the first four EPD fields and the 8 x 8 board diagram. Both return
// static buffers that the next call overwrites.
#pragma once
#include "board_and_moves/position.h"

const char* PrintEPD(Position& pos);
void PrintBoard(Position& pos);
const char* BoardDiagram(Position& pos);
