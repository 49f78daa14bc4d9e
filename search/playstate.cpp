/*
 * Storage for the play-state settings; every flag starts at 0 except post_thinking, and
 * budget_floor starts at its usual value.
 */
#include "search/playstate.h"

int32_t book_enabled = 0;
int32_t analyze_mode = 0;
int32_t pondering = 0;
int32_t opponent_hint = 0;
int32_t depth_limit = 0;
int32_t epd_mode = 0;
int32_t post_thinking = 1;
int32_t budget_floor = USUAL_BUDGET_FLOOR;
int32_t timed_move_search = 0;
