// Move-ordering tables the search fills as it goes: killers by ply, history by side and
// from-to pair, counter moves by the previous move; and the selection step that brings the
// best-keyed move to the front.
#pragma once
#include <cstdint>

#include "board_and_moves/bitboards.h"
#include "search/plies.h"

extern uint32_t history[2][FROM_TO_PAIRS];
extern uint32_t counter_moves[2][7][FROM_TO_PAIRS];
extern int32_t counter_move_depth[7][FROM_TO_PAIRS];

void ClearHistory();
// Killers and counter moves hold only for the search that found them.
void ClearKillers();
void ClearCounterMoves();

Move GetKiller1(int32_t ply);
Move GetKiller2(int32_t ply);
void UpdateKillers(Move move, int32_t ply);
void UpdateHistory(int side, int32_t depth, Move move);
void ScoreByHistory(const Move* first, const Move* end, int32_t* scores, int side);
void UpdateCounterMove(Move previous, Move reply, int side, int32_t depth);
void PickBestMove(Move* first, Move* end, int32_t* scores);
// The pick's two forms, which PickBestMove chooses between once by processor, open to the tests
// so that both run wherever the processor has 512-bit vectors (the scalar one everywhere).
bool WidePickRuns();
void PickBestMoveScalar(Move* first, Move* end, int32_t* scores);
#if defined(__x86_64__)
void PickBestMoveWide(Move* first, Move* end, int32_t* scores);  // only where WidePickRuns()
#endif
void AgeHistory();
