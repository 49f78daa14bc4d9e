// The quiescence search: below one ply of depth only captures that can change the static score
// are searched, and a side in check tries every evasion.
#pragma once
#include <cstdint>

int32_t Quiesce(int32_t alpha, int32_t beta, int ply, int32_t depth, int wtm);
