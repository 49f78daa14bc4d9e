// Puts the engine into the state a fresh search expects: a position set up from text, an
// empty repetition list and transposition table, no limits, no book and a large budget.
#pragma once
#include "board_and_moves/bitboards.h"

void PrepareSearch(const char* fen);

// The legal move of the side to move given in coordinates ("a1a8", "e7e8q"), 0 if none.
Move LegalMove(const char* coordinates);
