// The text of learn.txt: one line of moves from the start position, each optionally annotated,
// parsed into master-book records. A line that does not parse is dropped whole.
#pragma once
#include "opening_books/masterbook.h"

constexpr int MASTER_LINE_MOVES = 500;
extern MasterBookRecord master_line_records[MASTER_LINE_MOVES];

// Error numbers of the parse messages.
constexpr int LEARN_BAD_CASTLING = 400;
constexpr int LEARN_BAD_PIECE_HINT = 417;
constexpr int LEARN_BAD_PIECE_SQUARE = 434;
constexpr int LEARN_BAD_CAPTURE_FILE = 447;
constexpr int LEARN_BAD_PAWN_FILE = 453;
constexpr int LEARN_BAD_PAWN_RANK = 454;
constexpr int LEARN_BAD_PROMOTION = 477;
constexpr int LEARN_TOO_MANY_MOVES = 500;

// Lines shorter than 3 characters (line end included) or holding '[', '@' or ';' are skipped.
bool IsMasterBookLine(const char* line);

// Parses the line into master_line_records; the number of records, or minus the error number.
int ReadMasterBookLine(const char* line);

// Parses one line and adds it to master_book; a line with an error is reported and dropped.
void ParseMasterBookLine(const char* line);
