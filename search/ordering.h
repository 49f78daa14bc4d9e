// Move-ordering tables the search fills as it goes: killers by ply, history by side and
// from-to pair, counter moves by the previous move.
#pragma once
#include <cstdint>

struct KillerSlot {
  uint32_t killer1;
  int32_t count1;
  uint32_t killer2;
  int32_t count2;
};

extern KillerSlot killers[1024];
extern uint32_t history[2][4096];
extern uint32_t counter_moves[2][7][4096];
extern int32_t counter_move_depth[7][4096];

void ClearHistory();
