/*
 * Parses one learn.txt line into the shared `master_line_records` array, then hands it to the
 * master book. `ReadMasterBookLine` zeroes the array and skips a leading "1." or ".". It then
 * loops: skip separators, and send each move by its first character to the castling, piece or pawn
 * reader. An annotation is read only after a move parses. The result is the move count or a
 * negated error number. `ParseMasterBookLine` adds the records only when the count is not
 * negative.
 */
#include "opening_books/learntext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"

// It is zeroed before each line, so any hint, promotion or annotation a move leaves unset stays 0.
MasterBookRecord master_line_records[MASTER_LINE_MOVES];

namespace {

// A carriage return belongs to a line end written elsewhere, like the line feed.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '+'; }

// An upper-case letter names the moving piece; a promotion letter may be of either case.
int PieceOfMoveLetter(char c) {
  const int man = PieceOfLetter(c);
  // Only pieces ranked above PAWN count here; any other first character sends the move to the pawn
  // reader.
  return man > PAWN ? man : NONE;
}

int PromotionOfLetter(char c) {
  // The absolute value lets either case name the promotion, and only knight through queen are
  // accepted.
  const int piece = std::abs(PieceOfLetter(c));
  return piece >= KNIGHT && piece <= QUEEN ? piece : NONE;
}

void SetFromHint(char c, MasterBookRecord& record) {
  if (IsRankDigit(c)) {
    // Hints are 1-based, so in "Nbd7" the 'b' gives from_file 2; a digit gives the rank directly.
    record.from_rank = int8_t(c - '0');
  } else {
    record.from_file = int8_t(c - 'a' + 1);
  }
}

// Every reader starts at the move's first character, leaves text behind the move and answers
// 0 or an error number. A character is looked at only when the one before it is not the end.

// The side that castles is the one whose turn the move's place in the line gives.
int ReadCastling(const char*& text, int move_count, MasterBookRecord& record) {
  if (text[1] != '-' || !IsCastlingLetter(text[2])) return LEARN_BAD_CASTLING;
  text += 3;
  const bool queen_side = text[0] == '-' && IsCastlingLetter(text[1]);
  if (queen_side) text += 2;
  // The move's index in the line decides the side. For example, "O-O-O" at count 1 is Black and
  // goes to C8, while "O-O" at count 0 is White and goes to G1.
  const bool white = move_count % 2 == 0;
  record.piece = KING;
  record.to = uint8_t(queen_side ? (white ? C1 : C8) : (white ? G1 : G8));
  return 0;
}

int ReadPieceMove(const char*& text, MasterBookRecord& record) {
  record.piece = int8_t(PieceOfMoveLetter(text[0]));
  text++;
  // "Nbxd7" takes hint b and skips "bx", "Nbd7" takes hint b, "Nxd7" skips only the 'x', and "Nd7"
  // has no hint.
  if (text[0] != '\0' && text[1] == 'x') {
    if (!IsRankDigit(text[0]) && !IsFileLetter(text[0])) return LEARN_BAD_PIECE_HINT;
    SetFromHint(text[0], record);
    text += 2;
  } else if ((IsRankDigit(text[0]) || IsFileLetter(text[0])) && IsFileLetter(text[1])) {
    SetFromHint(text[0], record);
    text++;
  } else if (text[0] == 'x') {
    text++;
  }
  if (!IsFileLetter(text[0]) || !IsRankDigit(text[1])) return LEARN_BAD_PIECE_SQUARE;
  record.to = uint8_t(SquareOf(text[0], text[1]));
  text += 2;
  return 0;
}

int ReadPawnMove(const char*& text, MasterBookRecord& record) {
  record.piece = PAWN;
  // "exd5" sets from_file 5 and skips "ex" before the target square is read.
  if (text[1] == 'x') {
    if (!IsFileLetter(text[0])) return LEARN_BAD_CAPTURE_FILE;
    record.from_file = int8_t(text[0] - 'a' + 1);
    text += 2;
  }
  if (!IsFileLetter(text[0])) return LEARN_BAD_PAWN_FILE;
  if (!IsRankDigit(text[1])) return LEARN_BAD_PAWN_RANK;
  const char rank = text[1];
  record.to = uint8_t(SquareOf(text[0], rank));
  text += 2;
  // Only a pawn reaching rank 1 or 8 must name its piece, as "e8=Q" or "e8Q".
  if (rank != '1' && rank != '8') return 0;
  if (text[0] == '=') text++;
  record.promotion = int8_t(PromotionOfLetter(text[0]));
  if (record.promotion == NONE) return LEARN_BAD_PROMOTION;
  text++;
  return 0;
}

void ReadAnnotation(const char*& text, MasterBookRecord& record) {
  if (text[0] == '+') text++;
  if (text[0] == '!') {
    record.annotation = text[1] == '!' ? 3 : text[1] == '?' ? 1 : 2;
  } else if (text[0] == '?') {
    record.annotation = text[1] == '?' ? -3 : text[1] == '!' ? -1 : -2;
  }
  while (text[0] == '!' || text[0] == '?') text++;
}

int ReadMove(const char*& text, int move_count, MasterBookRecord& record) {
  // '*' stands for any move and takes no annotation.
  if (text[0] == '*') {
    record.piece = MASTER_ANY_MOVE;
    text++;
    return 0;
  }
  int error;
  if (IsCastlingLetter(text[0])) {
    error = ReadCastling(text, move_count, record);
  } else if (PieceOfMoveLetter(text[0]) != NONE) {
    error = ReadPieceMove(text, record);
  } else {
    error = ReadPawnMove(text, record);
  }
  if (error == 0) ReadAnnotation(text, record);
  return error;
}

}  // namespace

bool IsMasterBookLine(const char* line) { return strlen(line) >= 3 && !strpbrk(line, "[@;"); }

int ReadMasterBookLine(const char* line) {
  memset(master_line_records, 0, sizeof master_line_records);
  const char* text = line;
  if (text[0] == '1') text++;
  if (text[0] == '.') text++;
  for (int count = 0;; count++) {
    while (IsSeparator(text[0])) text++;
    if (text[0] == '\0') return count;
    // The limit is checked before a move is read, so a line with exactly 500 moves still parses.
    if (count == MASTER_LINE_MOVES) return -LEARN_TOO_MANY_MOVES;
    const int error = ReadMove(text, count, master_line_records[count]);
    if (error) return -error;
  }
}

void ParseMasterBookLine(const char* line) {
  const int count = ReadMasterBookLine(line);
  if (count < 0) {
    printf("Error parsing the string %s in line %d\n", line, -count);
    return;
  }
  // The records are added as one path from the root, each move a child of the one before.
  AddMasterBookLine(&master_book.root, count, master_line_records);
}
