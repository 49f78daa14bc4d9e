// The search's state by ply, all of it here: the principal variations, the move being searched,
// the moves listed with their ordering keys, and the killers. Every ply's moves live on one
// shared stack, each list beginning behind its parent's, so nothing is allocated inside the
// search. (What unmaking restores by ply is the position's: search_stack, board_and_moves.)
#pragma once
#include <cstdint>
#include <cstring>

#include "board_and_moves/makemove.h"

// Rows of every table below that is indexed by ply; the search reaches only the first MAX_PLY.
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
extern int32_t move_scores[MOVE_STACK_SIZE];  // a listed move's ordering key, at the move's index
extern int32_t last_move_index[SEARCH_PLIES];

// Two killers a ply, each with the count of cut-offs it made.
struct KillerSlot {
  uint32_t killer1;
  int32_t count1;
  uint32_t killer2;
  int32_t count2;
};
extern KillerSlot killers[SEARCH_PLIES];

// The end-of-list rule. A ply's list begins in the slot behind the mark of the ply above, and
// a node marks in last_move_index[ply] how far its own list reaches, so that its children's
// lists begin behind it (the root keeps its moves apart and marks 0 for them). The mark must
// never fall short of the list's last move; it may lie one further.
inline int ListStart(int ply) { return last_move_index[ply - 1] + 1; }
// The main search marks the last move of its list.
inline void MarkLastMove(int ply, const Move* end) { last_move_index[ply] = int32_t(end - move_list) - 1; }
// Its evasions and the quiescence search mark the slot just past theirs, one spare slot that
// changes nothing: the two marks are kept as the engine has always set them.
inline void MarkPastList(int ply, const Move* end) { last_move_index[ply] = int32_t(end - move_list); }

// The principal variation of a ply: its best move followed by the line of the ply below.
inline void SetPvLine(int ply, Move move) {
  int32_t n = pv_length[ply + 1];
  pv[ply][0] = move;
  std::memcpy(&pv[ply][1], pv[ply + 1], sizeof(Move) * size_t(n));
  pv_length[ply] = n + 1;
}

// The moves of `current_move` at plies 0 to `ply`: the line that reached a king capture.
void PrintSearchPath(int ply);
