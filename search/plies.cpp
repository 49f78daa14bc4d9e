/*
 * Storage for the search's tables by ply, which start zeroed like any static array.
 */
#include "search/plies.h"

#include "board_and_moves/notation.h"

Move pv[SEARCH_PLIES][SEARCH_PLIES];
int32_t pv_length[SEARCH_PLIES];
Move current_move[SEARCH_PLIES];
Move move_list[MOVE_STACK_SIZE];
int32_t move_scores[MOVE_STACK_SIZE];
int32_t last_move_index[SEARCH_PLIES];
KillerSlot killers[SEARCH_PLIES];

// The bound on i keeps the loop inside current_move even when ply lies beyond its last row.
void PrintSearchPath(int ply) {
  for (int i = 0; i <= ply && i < SEARCH_PLIES; i++) PrintMove(current_move[i]);
}
