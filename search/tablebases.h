// The endgame tablebases as the search sees them: the start-up that opens the tables, the probe
// of the position on `board`, and the square finders that the access layer's index functions
// call back through the seam. Without tables every probe ends at once, off the search's way.
#pragma once
#include <cstdint>

#include "platform/tbindex.h"

constexpr int32_t EGTB_CACHE_SIZE = 2097152;

// The cache handed to the access layer for good; none until tables are found.
extern uint8_t* egtb_cache;

// Opens the tables in the directories of the list (separated by ',' or ';'), prints
// "Initialized tablebases : " and the largest number of men found, and takes the cache only
// when there are tables.
void InitTablebases(const char* directories);

// 1 with the score (side to move's view, the table's value times 10) written on success, 0
// without a score.
int ProbeEgtb(int side, int32_t* score);

// Each scans the board from square 0 up; 127 when the man is missing. The first, the king and
// the plain finder also print "Not found !" then.
int32_t FindPieceSquare(const PieceCodeArray& board, uint32_t code);
int32_t FindKingSquare(const PieceCodeArray& board);
int32_t FindFirstPieceSquare(const PieceCodeArray& board, uint32_t code);
int32_t FindSecondPieceSquare(const PieceCodeArray& board, uint32_t code);
int32_t FindThirdPieceSquare(const PieceCodeArray& board, uint32_t code);
