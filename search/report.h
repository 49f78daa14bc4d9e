// The analysis report file of the EPD runner, as far as the root search writes into it: the
// runner opens the file and sets the name; the search writes only while the name is set.
// The writers below test that themselves, so the root search calls them unconditionally.
#pragma once
#include <cstdio>

#include "board_and_moves/position.h"

extern FILE* analysis_out;
extern const char* analysis_out_name;  // null while no report is open

// Start of a search, readable report only: the position's EPD text and its diagram.
void ReportSearchStart(Position& pos);

// End of an iteration, readable report only: depth, score / 10, whole seconds, nodes and
// quiescence nodes, then the best line in short algebraic notation.
void ReportIteration(int32_t depth, int32_t score, int32_t seconds, int32_t nodes, int32_t qnodes, const Move* pv,
                     int32_t pv_length);

// End of a search: the time line in the readable report, or the position's EPD record
// (" acd ", "; acn ", "; acs ", "; bm " when there is an expected move, "; ce ", "; pv ").
// The record plays the line on the board, which is left at its end.
void ReportSearchEnd(Position& pos, int side, int32_t elapsed_cs, int32_t depth, int32_t nodes, Move expected,
                     int32_t score, const Move* pv, int32_t pv_length);

// The moves of a line with check and mate marks, made one by one on the position at ply 0 for
// alternating sides from `side`, up to the first move that is not valid there.
void WritePvSan(Position& pos, const Move* moves, int32_t count, int side);
