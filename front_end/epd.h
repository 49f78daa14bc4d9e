// The EPD test-suite runner: every position of a suite is searched for a fixed time and depth,
// the expected "bm" moves found are counted, the missed lines go to "notfound.epd", and the
// report file gets either a readable account with its results block or one EPD record each.
#pragma once
#include <cstdint>

#include "board_and_moves/position.h"

// report_file may be null (no report); time_per_position is in centiseconds and max_depth the
// deepest iteration in plies. False when the
// suite could not be read or a file of the run could not be written (each said on standard
// output).
bool AnalyseEpdFile(Position& pos, const char* epd_file, const char* report_file, int32_t time_per_position,
                    int32_t max_depth, const char* description);
