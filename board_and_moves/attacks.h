// Attack tests, the validity test of a move code, and the list of strictly legal moves.
#pragma once
#include "board_and_moves/position.h"

int IsAttacked(int square, int side);
int IsMoveValid(Position& pos, Move move, int wtm);
Move* GenerateLegalMoves(Position& pos, Move* list, int side);
