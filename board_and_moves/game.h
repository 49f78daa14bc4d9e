// The game being played: its moves, the key before each, how to take each back, and the
// repetition table that game moves and the search's path share.
#pragma once
#include "board_and_moves/makemove.h"
#include "board_and_moves/repetition.h"

struct GameRecord {
  int32_t count;
  Move moves[MAX_GAME_PLIES];
  uint64_t keys[MAX_GAME_PLIES];
  int32_t ep_flags[MAX_GAME_PLIES];
  int32_t side;
};

extern GameRecord game_record;
