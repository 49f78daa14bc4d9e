// The endgame tablebase probe the search calls. No tables are read yet: every probe answers
// that it has no score, so the search goes on as if no tablebase existed.
#pragma once
#include <cstdint>

// 1 with the score (side to move's view) written on success, 0 without a score.
int ProbeEgtb(int side, int32_t* score);
