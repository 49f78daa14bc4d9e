// The root search: the one entry into the search for every mode. It asks the opening book,
// then deepens iteratively over the legal root moves, kept best first, and has a thinking line
// printed for each new best move and each iteration.
#pragma once
#include <cstdint>

#include "board_and_moves/position.h"

struct BestMoves;

constexpr int MAX_ROOT_MOVES = 256;
constexpr int ROOT_PV_MOVES = 256;

struct RootMove {
  Move move;
  int32_t nodes;  // nodes and quiescence nodes of its latest search from the root
  int32_t score;  // exact for the best move; for the others the bound their null window gave
  int32_t depth;  // the iteration, in plies, that last searched it
  Move pv[ROOT_PV_MOVES];
  int32_t pv_length;
};

extern RootMove root_moves[MAX_ROOT_MOVES];
extern int32_t root_move_count;

extern int32_t search_start_time;
extern int32_t iteration_depth;  // plies of the running iteration; after a search, of its last
extern int32_t iteration_score;
extern Move best_root_move;

// What the search forgets when a position is set up: both hash tables, the history and the
// lazy margin of the evaluation. The set-up calls it through the seam.
void ClearSearchTables();

// Iterations of 2, 3, ... plies up to `deepest` plies, one ply alone for a deepest of 1; an
// "sd" limit of N plies takes the place of `deepest`. Returns the move to play, or 0 when there
// is none or no iteration could run. The position is `board`: the root works on the one it is
// handed, and the nodes below it read `board` directly. `expected`, the suite's best moves for
// the EPD record, is null outside the EPD runner.
Move RootSearch(Position& position, int side, int32_t deepest, const BestMoves* expected);
