// The play-state flags and limits that the root search reads. The front end sets them (the
// commands and options that do so are its own); they live at the search's level because the
// search may not reach up into the front end.
#pragma once
#include <cstdint>

extern int32_t book_enabled;  // 1: the root search asks the opening book first
extern int32_t analyze_mode;  // 1: analysis (or the EPD runner): a single reply is searched too
extern int32_t pondering;     // 1: the search thinks on the opponent's time, in the opponent's position
extern int32_t opponent_hint; // 1: the hint search, in the position of the engine's opponent on move
extern int32_t depth_limit;   // the "sd" depth in plies, the deepest iteration; 0 = none
extern int32_t epd_mode;      // 1: the analysis report gets one EPD record per position
extern int32_t post_thinking; // 1: thinking lines are written (the start, and "post"); 0 after "nopost"

// The root search raises a budget below the floor to it and keeps any other as it is. A share
// of the engine's clock sets a floor of 1 for its own search: the share keeps a reserve of the
// clock, which a higher floor would spend in a long game.
constexpr int32_t USUAL_BUDGET_FLOOR = 20;
extern int32_t budget_floor;

// 1 while the engine's own move or hint runs on a time the interface set, the share of a clock
// it keeps or the "st" time a move: an "sd" limit then ends the search at its depth or with
// that time, whichever comes first. Any other search under "sd" runs to its depth.
extern int32_t timed_move_search;

inline int32_t FlooredBudget(int32_t budget) { return budget < budget_floor ? budget_floor : budget; }
