// Score units every search part shares: a pawn is worth 1000, a side mated at ply p scores
// -SCORE_MATE + 10 p, and no real score reaches SCORE_INFINITE.
#pragma once
#include <cstdint>

constexpr int32_t SCORE_INFINITE = 327680;
constexpr int32_t SCORE_MATE = 327670;
constexpr int32_t SCORE_MATE_BOUND = 320000;  // at or beyond it either way: a forced mate
