// The engine's turn in a game: its share of the clock, the search, the move played in the game
// record and announced to the interface, or the game-end text when it has no move.
#pragma once
#include <cstdint>

#include "board_and_moves/bitboards.h"

// Sets `time_budget` for a search on the engine's behalf (its move, or a hint): a share of the
// engine's clock less a reserve, larger once the opening is over, plus the increment when
// the share is well above it. The search keeps a short share as it is (at least 1), where
// other budgets below 20 centiseconds are raised to 20. An "st" time takes the share's place.
// Once the interface has shown that it keeps a clock, or with an "st" time, an "sd" limit
// leaves that time in force.
void ComputeTimeBudget();

// The search time of "st" (seconds a move) in centiseconds: the time less a margin for what
// the interface counts besides the search, so the move arrives inside the time. 0: no limit.
int32_t FixedMoveBudget(uint32_t seconds);

// Searches the game's side to move with the budget already set, marked as a running search
// for the input poll; returns the move found, or 0.
Move SearchGamePosition();

// Searches for the side to move, plays and announces the move found; returns it, or 0 when
// nothing was played (no move, or analysis mode).
Move EngineMove();

// The result line for a side with no legal move: stalemate unless its king is attacked.
void PrintGameEnd(int side);
