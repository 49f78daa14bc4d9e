// The alpha-beta node procedure, the score constants, and the per-ply arrays that it shares
// with the root and quiescence searches: every ply's moves live on one stack, each list
// beginning right after its parent's, so that nothing is allocated inside the search.
#pragma once
#include <cstdint>
#include <cstring>

#include "board_and_moves/makemove.h"
#include "board_and_moves/repetition.h"
#include "search/score.h"

constexpr int SEARCH_PLIES = 1024;
constexpr int MOVE_STACK_SIZE = 128000;

// The deepest ply that may still hold a node. A node there makes no move, since its children
// would need a search_stack entry beyond the last; it is scored by the static evaluation.
constexpr int LAST_SEARCH_PLY = MAX_PLY - 1;

// Every node below the last ply lists at most a few hundred moves, so the shared stack cannot
// run over while the ply stays within search_stack.
static_assert(MAX_PLY * 256 < MOVE_STACK_SIZE, "the move stack holds the longest search path");

extern Move pv[SEARCH_PLIES][SEARCH_PLIES];
extern int32_t pv_length[SEARCH_PLIES];
extern Move current_move[SEARCH_PLIES];
extern Move move_list[MOVE_STACK_SIZE];
extern int32_t move_scores[MOVE_STACK_SIZE];
extern int32_t last_move_index[SEARCH_PLIES];

int32_t Search(int32_t alpha, int32_t beta, int32_t depth, int ply, int wtm, int null_ok);

// The moves of `current_move` at plies 0 to `ply`: the line that reached a king capture.
void PrintSearchPath(int ply);

// The principal variation of a ply: its best move followed by the line of the ply below.
inline void SetPvLine(int ply, Move move) {
  int32_t n = pv_length[ply + 1];
  pv[ply][0] = move;
  std::memcpy(&pv[ply][1], pv[ply + 1], sizeof(Move) * size_t(n));
  pv_length[ply] = n + 1;
}
