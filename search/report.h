// What the search reports: the thinking line on standard output, and the analysis report file
// of the EPD runner with every line that goes into it (the runner's account of each position
// and its results block, and the root search's lines). Nothing else writes into the report.
// Each writer looks for itself whether a report is open and in which form, so the runner and
// the root search call them unconditionally.
#pragma once
#include <cstdint>
#include <cstdio>

#include "board_and_moves/position.h"

// The thinking line as the interfaces read it: depth, score, centiseconds since the search
// began, nodes and quiescence nodes together, then the line in standard notation from the root
// position `root` (which is `board`), whose side to move is `side`. The score is the engine's
// view, so a ponder search's is turned round; it is in centipawns, or 100000 + N for a mate in
// N moves and -100000 - N for being mated in N, as the protocol reads it. Nothing after "nopost".
void PrintThinkingLine(Position& root, int side, int32_t depth, int32_t score, int32_t centiseconds, int64_t nodes,
                       const Move* pv, int32_t pv_length);

// The moves a suite lists as the best of a position (EPD "bm"), each once. A text of the
// runner's 127 characters names at most 64 moves, each a character and a blank at the least.
constexpr int MAX_BEST_MOVES = 64;
struct BestMoves {
  Move moves[MAX_BEST_MOVES];
  int32_t count;
};

extern FILE* analysis_out;
extern const char* analysis_out_name;  // null while no report is open

// Creates the report and, in the readable form, writes its description line. False when the
// file cannot be created ("Cannot open output file " and the name on standard output).
bool OpenReport(const char* name, const char* description);
// Closes the report; false when not all of it reached the disk (said on standard output).
bool CloseReport();

// part x 100 / total, or 0 when total is below 1.
float Percent(int32_t total, int32_t part);

// The runner's lines, readable report only: the position about to be searched (its EPD line
// with the line end it has), whether its expected move was found, and after its search how
// full the pawn hash is.
void ReportPosition(const char* epd_line);
void ReportBestMove(bool found);
void ReportPawnHashFill();

// The results block after the last position, readable report only: the run's node totals,
// then the counters of search_stats.
void ReportResults(int32_t total_nodes, int32_t total_qnodes);

// Start of a search, readable report only: the position's EPD text and its diagram.
void ReportSearchStart(Position& pos);

// End of an iteration, readable report only: depth, score / 10, whole seconds, nodes and
// quiescence nodes, then the best line from the root `pos` for `side` in short algebraic
// notation, cut where the thinking line is (LegalLineLength).
void ReportIteration(Position& pos, int side, int32_t depth, int32_t score, int32_t seconds, int32_t nodes,
                     int32_t qnodes, const Move* pv, int32_t pv_length);

// End of a search: the time line in the readable report, or the position's EPD record
// (" acd ", "; acn ", "; acs ", "; bm " with every expected move when there is one, "; ce ",
// "; pv "); `expected` may be null. The record plays the line on the board, which is left at
// its end.
void ReportSearchEnd(Position& pos, int side, int32_t elapsed_cs, int32_t depth, int32_t nodes,
                     const BestMoves* expected, int32_t score, const Move* pv, int32_t pv_length);

// The moves of a line with check and mate marks, made one by one on the position at ply 0 for
// alternating sides from `side`, cut where the thinking line is (LegalLineLength).
void WritePvSan(Position& pos, const Move* moves, int32_t count, int side);
