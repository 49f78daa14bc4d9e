/*
 * Turns a position into text: the first four EPD fields go into one static buffer, and the
 * bordered 8 x 8 diagram goes into another or onto stdout. The EPD walks the signed square array
 * from rank 8 down to rank 1, while the diagram reads the twelve piece boards and visits the
 * squares in FEN order.
 */
#include "board_and_moves/boardtext.h"

#include <cstdio>
#include <cstring>

namespace {
char epd_text[256];
char diagram_text[1024];

const char* const border = "+---+---+---+---+---+---+---+---+";

// The diagram letter of a square: the last piece board holding it wins, a free square is blank.
char DiagramLetter(const Position& pos, int s) {
  // The twelve boards are read as one array starting at wPawns, in this letter order; a square
  // found on none of them stays blank.
  static const char letters[12] = {'P', 'R', 'N', 'B', 'Q', 'K', 'p', 'r', 'n', 'b', 'q', 'k'};
  const Bitboard* boards = &pos.wPawns;
  char letter = ' ';
  for (int i = 0; i < 12; i++)
    if (boards[i] & (Bitboard(1) << s)) letter = letters[i];
  return letter;
}

void WriteDiagram(const Position& pos, char* out) {
  char* p = out;
  p += sprintf(p, "%s\n|", border);
  for (int i = 0; i < 64; i++) {
    p += sprintf(p, " %c |", DiagramLetter(pos, fen_square[i]));
    // After each eighth square the row closes with a border line, and every row but the last opens
    // the next with '|'.
    if (i % 8 == 7) p += sprintf(p, "\n%s\n%s", border, i < 63 ? "|" : "");
  }
  sprintf(p, "\n");
}
}  // namespace

const char* PrintEPD(Position& pos, int side) {
  // Codes are signed, White positive: a black rook, -4, reads letters[2] = 'r'.
  static const char letters[] = "kqrbnp.PNBRQK";  // index code + 6
  char* p = epd_text;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      int s = 8 * rank + file;
      int man = pos.sq[s];
      if (man == 0) {
        empty++;
      } else if (man < -6 || man > 6) {
        printf("Print EPD : cannot identify piece on square %d\n", s);
      } else {
        if (empty) *p++ = char('0' + empty);
        *p++ = letters[man + 6];
        empty = 0;
      }
    }
    // A run of free squares at the end of a rank is written as one digit, e.g. '8' for an empty
    // rank.
    if (empty) *p++ = char('0' + empty);
    if (rank) *p++ = '/';
  }
  *p++ = ' ';
  *p++ = side ? 'w' : 'b';
  *p++ = ' ';
  if (!(pos.castling & 15)) *p++ = '-';
  if (pos.castling & WHITE_OO) *p++ = 'K';
  if (pos.castling & WHITE_OOO) *p++ = 'Q';
  if (pos.castling & BLACK_OO) *p++ = 'k';
  if (pos.castling & BLACK_OOO) *p++ = 'q';
  *p++ = ' ';
  if (pos.ep_square) {
    *p++ = char('a' + File(pos.ep_square));
    *p++ = char('1' + Rank(pos.ep_square));
  } else {
    *p++ = '-';
    *p++ = ' ';
  }
  *p = 0;
  return epd_text;
}

void PrintBoard(Position& pos) {
  char text[1024];
  WriteDiagram(pos, text);
  fputs(text, stdout);
}

const char* BoardDiagram(Position& pos) {
  WriteDiagram(pos, diagram_text);
  return diagram_text;
}
