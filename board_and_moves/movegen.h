// Pseudo-legal move generation in its fixed order: captures (with queen promotions) first,
// then quiet moves (with under-promotions and castling).
#pragma once
#include "board_and_moves/position.h"

Move* GenerateCaptures(Position& pos, Move* list, int side);
Move* GenerateNonCaptures(Position& pos, Move* list, int side);
