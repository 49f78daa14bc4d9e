/*
 * Defines the shared play-state globals the header declares; every one starts at zero, so no
 * search, clock or limit is set.
 */
#include "front_end/flags.h"

int32_t searching = 0;
int32_t force_mode = 0;
int32_t ponder_enabled = 0;
int32_t engine_color = 0;
int32_t game_wtm = 0;
int32_t white_clock = 0, black_clock = 0;
int32_t base_time = 0;
int32_t increment = 0;
int32_t interface_clock = 0;
int32_t clock_increment = 0;
int32_t edited_position = 0;
int32_t time_limit = 0;
int32_t game_replaced = 0;
