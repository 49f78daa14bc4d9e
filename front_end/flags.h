// The state of play the driver, the input poll, the engine's move, the EPD runner, the root
// search and the book probe share: what the engine is doing, whose move it is, the clocks and
// the limits of the next search.
#pragma once
#include <cstdint>

extern int32_t searching;
extern int32_t pondering;
extern int32_t analyze_mode;
extern int32_t force_mode;
extern int32_t ponder_enabled;
extern int32_t book_enabled;
extern int32_t engine_color;
extern int32_t game_wtm;
extern int32_t white_clock, black_clock;  // centiseconds
extern int32_t base_time;                 // seconds
extern int32_t increment;                 // seconds
extern int32_t clock_increment;           // seconds
extern int32_t depth_limit;               // plies, 0 = none
extern int32_t time_limit;                // centiseconds, 0 = none
extern int32_t epd_mode;
extern int32_t edited_position;
