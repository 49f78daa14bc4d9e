// Moves that get the side to move out of check, generated directly; and the pin test.
#pragma once
#include "board_and_moves/position.h"

Move* GenerateEvasions(Position& pos, Move* list, int side);
int IsPinned(int side, int square);
