// The state of play the driver, the input poll, the engine's move and the EPD runner share:
// what the engine is doing, whose move it is and the clocks. The flags and limits the root
// search reads live with the search and are reached through this header too.
#pragma once
#include <cstdint>

#include "search/playstate.h"

extern int32_t searching;
extern int32_t force_mode;
extern int32_t ponder_enabled;
extern int32_t engine_color;
extern int32_t game_wtm;
extern int32_t white_clock, black_clock;  // centiseconds
extern int32_t base_time;                 // seconds
extern int32_t increment;                 // centiseconds: interfaces send fractions of a second
extern int32_t interface_clock;           // 1 once "level" or "time" showed the interface keeps a clock
extern int32_t clock_increment;           // centiseconds
extern int32_t edited_position;
// The "st" budget in centiseconds, 0 = none: it takes the place of the clock share for the
// engine's move and the hint, and bounds no other search.
extern int32_t time_limit;
// Set when a line that replaces the game ("new", "setboard", "result") arrives during a search:
// the move that search finds belongs to no game any more. Each search on the game's behalf
// starts with it clear.
extern int32_t game_replaced;
