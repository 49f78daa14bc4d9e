// The working piece-square tables, rebuilt for each position set-up and each root search: the
// king table and the opening terms chosen then hold for the whole search that follows.
#pragma once
#include <cstdint>

extern int32_t psq_tables[2][7][64];
extern int32_t white_development, black_development;
extern int32_t white_castle_penalty, black_castle_penalty;
extern const int32_t flip_square[64];

void InitPieceSquareTables();
// psq_score of `board` formed anew from the current tables.
int32_t ComputePsqScore();
