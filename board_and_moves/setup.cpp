/*
 * Turns an EPD or FEN text into a complete Position. SetBoard empties the men and the state, reads
 * the placement, then the side, castling and en-passant fields, and then derives every other field
 * in an order that matters: rights are checked against pos.sq, the tables are built before
 * psq_score is summed from them, and the hash keys come last. The quiet flag, set only by
 * SetBoardQuietly, silences every fault message.
 */
#include "board_and_moves/setup.h"

#include <cstdio>
#include <cstring>

#include "board_and_moves/keys.h"
#include "board_and_moves/psqtables.h"
#include "board_and_moves/tables.h"
#include "platform/seam.h"

// Upper case gives White's code, lower case Black's negated; any other character gives 0.
int PieceOfLetter(char c) {
  switch (c) {
    case 'P': return PAWN;
    case 'N': return KNIGHT;
    case 'B': return BISHOP;
    case 'R': return ROOK;
    case 'Q': return QUEEN;
    case 'K': return KING;
    case 'p': return -PAWN;
    case 'n': return -KNIGHT;
    case 'b': return -BISHOP;
    case 'r': return -ROOK;
    case 'q': return -QUEEN;
    case 'k': return -KING;
    default: return 0;
  }
}

namespace {

bool quiet = false;  // a set-up that only asks prints no fault of the text

void ReportDecoding(int n) {
  if (!quiet) printf("Error in epd decoding %d\n", n);
}

// A run of blanks and tabs parts the fields as one blank does.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t SkipBlanks(const char* text, size_t i) {
  while (IsBlank(text[i])) i++;
  return i;
}

// Reads the placement field from text[i]; returns the index where the side field begins.
size_t ReadPlacement(Position& pos, const char* text, size_t i) {
  // n counts squares in text order; fen_square turns it into a board square, and a digit skips
  // that many squares.
  int n = 0;
  if (text[i] == 0) {
    ReportDecoding(0);
    return i;
  }
  // The loop ends at the 64th square, so the returned index is the first character behind the
  // placement. A digit that overshoots also ends it and is reported: a final '8' read at n 62
  // makes n 70.
  while (text[i] != 0 && n < 64) {
    char c = text[i];
    if (IsBlank(c)) {
      ReportDecoding(n);
      return i;
    }
    if (int man = PieceOfLetter(c)) {
      int s = fen_square[n];
      int code = man > 0 ? man : -man;
      PieceBoard(pos, man > 0, code) |= Bitboard(1) << s;
      pos.sq[s] = man;
      n++;
    } else if (c >= '1' && c <= '8') {
      n += c - '0';
    } else if (c == '/' && n % 8 != 0) {
      ReportDecoding(n);
    }
    i++;
  }
  if (n != 64) ReportDecoding(n);
  return i;
}

// Side, castling and en-passant fields. Each step stops where the text ends.
void ReadStateFields(Position& pos, const char* text, size_t i) {
  const size_t side = SkipBlanks(text, i);
  // Black moves only when blanks precede a 'b'; a missing or unknown side letter leaves White to
  // move.
  pos.wtm = side > i && text[side] == 'b' ? 0 : 1;
  // A side letter glued to the placement is read as White's and takes the character behind it along.
  const int passed_over = side > i ? 1 : 2;
  i = side;
  for (int step = 0; step < passed_over && text[i]; step++) i++;
  if (text[i] == 0) return;

  i = SkipBlanks(text, i);
  // Letters are matched once each and only in the order K, Q, k, q, so "qK" sets only the black
  // queen-side right.
  static const struct { char letter; int right; } rights[4] = {{'K', 2}, {'Q', 1}, {'k', 8}, {'q', 4}};
  for (const auto& r : rights)
    if (text[i] == r.letter) {
      pos.castling += r.right;
      i++;
    }
  if (text[i] == 0) return;
  i++;  // the blank behind the letters, or the "-" of no rights

  i = SkipBlanks(text, i);
  char file = text[i];
  if (file < 'a' || file > 'h') return;
  char rank = text[i + 1];
  // e6 with White to move gives 4 + 40 = 44, and e3 with Black to move gives 4 + 16 = 20; a rank
  // that does not fit the side leaves ep_square at 0.
  if (rank == '6' && pos.wtm) pos.ep_square = (file - 'a') + 40;
  if (rank == '3' && !pos.wtm) pos.ep_square = (file - 'a') + 16;
}

void DropUnbackedRights(Position& pos) {
  // A right survives only with the king and that rook on their home squares, whatever the text
  // said.
  if (!(pos.sq[E1] == KING && pos.sq[H1] == ROOK)) pos.castling &= ~WHITE_OO;
  if (!(pos.sq[E1] == KING && pos.sq[A1] == ROOK)) pos.castling &= ~WHITE_OOO;
  if (!(pos.sq[E8] == -KING && pos.sq[H8] == -ROOK)) pos.castling &= ~BLACK_OO;
  if (!(pos.sq[E8] == -KING && pos.sq[A8] == -ROOK)) pos.castling &= ~BLACK_OOO;
}

void DeriveCounts(Position& pos) {
  pos.white_pawn_count = BitCount(pos.wPawns);
  pos.black_pawn_count = BitCount(pos.bPawns);
  pos.white_piece_count = BitCount(pos.wKnights | pos.wBishops | pos.wRooks | pos.wQueens);
  pos.black_piece_count = BitCount(pos.bKnights | pos.bBishops | pos.bRooks | pos.bQueens);
  pos.material = 0;
  for (int code = PAWN; code <= QUEEN; code++)
    pos.material += piece_value[code] * (BitCount(PieceBoard(pos, 1, code)) - BitCount(PieceBoard(pos, 0, code)));
}

}  // namespace

void SetBoard(Position& pos, const char* text) {
  pos.hash_age = 0;
  // A new position also resets hash_age and the search tables through the seam.
  seam.clear_search_tables();

  pos.wPawns = pos.wRooks = pos.wKnights = pos.wBishops = pos.wQueens = pos.wKing = 0;
  pos.bPawns = pos.bRooks = pos.bKnights = pos.bBishops = pos.bQueens = pos.bKing = 0;
  std::memset(pos.sq, 0, sizeof(pos.sq));
  pos.ep_square = 0;
  pos.castling = 0;
  pos.wtm = 1;

  size_t i = ReadPlacement(pos, text, 0);
  ReadStateFields(pos, text, i);

  pos.white_pieces = pos.wPawns | pos.wRooks | pos.wKnights | pos.wBishops | pos.wQueens | pos.wKing;
  pos.black_pieces = pos.bPawns | pos.bRooks | pos.bKnights | pos.bBishops | pos.bQueens | pos.bKing;
  pos.all = pos.white_pieces | pos.black_pieces;
  pos.bishops_queens = pos.wBishops | pos.wQueens | pos.bBishops | pos.bQueens;
  pos.rooks_queens = pos.wRooks | pos.wQueens | pos.bRooks | pos.bQueens;
  if ((!pos.wKing || !pos.bKing) && !quiet) printf("Error in position : king not found\n");
  pos.white_king_sq = FirstOne(pos.wKing);
  pos.black_king_sq = FirstOne(pos.bKing);
  pos.bit90 = RotateBitboard(pos.all, rotate90);
  pos.bitA1 = RotateBitboard(pos.all, rotateA1);
  pos.bitH1 = RotateBitboard(pos.all, rotateH1);
  DropUnbackedRights(pos);
  DeriveCounts(pos);
  InitPieceSquareTables(pos);
  pos.psq_score = ComputePsqScore(pos);
  for (int code = PAWN; code <= QUEEN; code++) {
    pos.piece_count[1][code] = BitCount(PieceBoard(pos, 1, code));
    pos.piece_count[0][code] = BitCount(PieceBoard(pos, 0, code));
  }
  pos.hashcode = ComputeHashcode(pos, pos.wtm);
  pos.pawn_hashcode = ComputePawnHashcode(pos);
}

void SetBoardQuietly(Position& pos, const char* text) {
  quiet = true;
  SetBoard(pos, text);
  quiet = false;
}

void SetStartPosition() {
  SetBoard(board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w");
  // 15 is all four right bits; the start text has no castling field, so the rights are set after
  // SetBoard.
  board.castling = 15;
}
