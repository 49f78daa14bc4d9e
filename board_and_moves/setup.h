// Setting up `board` from the first four fields of a FEN or EPD text.
#pragma once
#include "board_and_moves/position.h"

void SetBoard(Position& pos, const char* text);
// SetBoard without its reports of a faulty text: the same set-up for a caller that only asks.
void SetBoardQuietly(Position& pos, const char* text);
void SetStartPosition();

// The man a FEN letter names: its piece code, negated for Black; 0 for any other character.
int PieceOfLetter(char c);
