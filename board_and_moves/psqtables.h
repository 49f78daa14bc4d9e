// The working piece-square tables, rebuilt for each position set-up and each root search: the
// king table and the opening terms chosen then hold for the whole search that follows. They
// live beside make/unmake, which keeps psq_score up to date from them move by move.
#pragma once
#include <cstdint>

#include "board_and_moves/position.h"

extern int32_t psq_tables[2][7][64];
extern int32_t white_development, black_development;
extern int32_t white_castle_penalty, black_castle_penalty;
// The vertical mirror of a square (a1 <-> a8, e2 <-> e7).
inline constexpr std::array<int32_t, 64> flip_square = MirroredSquares<int32_t>();

// The tables for the position: each king's table by the opponent's material, the opening
// terms while the game record is young.
void InitPieceSquareTables(const Position& pos);
// psq_score of the position formed anew from the current tables.
int32_t ComputePsqScore(const Position& pos);
