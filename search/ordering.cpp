#include "search/ordering.h"

#include <cstring>

KillerSlot killers[1024];
uint32_t history[2][4096];
uint32_t counter_moves[2][7][4096];
int32_t counter_move_depth[7][4096];

void ClearHistory() { std::memset(history, 0, sizeof(history)); }
