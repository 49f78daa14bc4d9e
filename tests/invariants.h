// Recomputes every derived field of `board` from its twelve piece boards and reports what
// differs: the net under set-up, make and unmake.
#pragma once
#include <string>

#include "board_and_moves/position.h"

// Empty when every invariant holds, else one line per broken field. With a side (1 White,
// 0 Black) the key must be that side's; with -1 either side's key passes.
std::string CheckInvariants(const Position& pos, int side = -1);
