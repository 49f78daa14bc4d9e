// The quiescence search: below one ply of depth only captures that can change the static score
// are searched, and a side in check tries every evasion.
#pragma once
#include <cstdint>

int32_t Quiesce(int32_t alpha, int32_t beta, int ply, int32_t depth, int wtm);
// The same for the position the main search hands over: it has passed the repetition test
// there, and `in_check` is the check test's answer.
int32_t QuiesceSearchedNode(int32_t alpha, int32_t beta, int ply, int32_t depth, int wtm, bool in_check);
