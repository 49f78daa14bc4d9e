// The alpha-beta node procedure and the score constants. The state it keeps by ply, shared
// with the root and quiescence searches, is in plies.h.
#pragma once
#include <cstdint>

#include "search/plies.h"
#include "search/score.h"

int32_t Search(int32_t alpha, int32_t beta, int32_t depth, int ply, int wtm, int null_ok);
