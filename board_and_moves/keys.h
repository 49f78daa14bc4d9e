// Zobrist keys and the additive lagged-Fibonacci generator that draws them. The keys must come
// out bit for bit the same in every run: the book files store keys made from them.
#pragma once
#include "board_and_moves/position.h"

extern uint32_t random_state[55];
extern int32_t random_j, random_k;
extern int32_t random_unseeded;

extern uint64_t hash_keys[2][7][64];
extern uint64_t wtm_key, btm_key, side_key;
extern uint64_t pawn_hash_keys[2][64];

uint32_t Random32();
uint64_t Random64();
void InitHashKeys();

// The position's keys from scratch (the side's key included), as make/unmake must keep them.
uint64_t ComputeHashcode(const Position& pos, int side);
uint64_t ComputePawnHashcode(const Position& pos);
