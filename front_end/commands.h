// The protocol commands that need more than a flag: the hint, the answer to a draw offer, the
// resizing of the transposition table, and the status line answered to "." while thinking.
#pragma once
#include <cstdint>

// Searches the side to move as for an engine move and offers the move found as "Hint: ". Its
// thinking lines score from the engine's side, as every line of a game does.
void Hint();
// "hint" while the engine ponders, answered on arrival: the ponder search's best move so far,
// the opponent's move the engine expects.
void PrintPonderHint();

// Accepts ("offer draw", the protocol's acceptance) only when the last search found the
// position dead level (a best score of exactly 0); else "I decline".
void AnswerDrawOffer();

// Rebuilds the transposition table as large as fits beside the pawn hash in `megabytes`.
void SetHashSize(uint32_t megabytes);

// The last or running search's best line: depth, score in internal units, nodes, line.
void PrintSearchStatus();
