/*
 * Takes a copy of the position and rebuilds each colour's occupancy from the pawn-to-king piece
 * boards. It then compares every stored aggregate against values worked out again from those
 * boards: occupancy, the slider unions, the rotated boards, the square array, king squares,
 * counts, material, the square-table score and both keys. Each failed comparison goes through
 * Expect, so the result lists the broken field names in this fixed order.
 */
#include "tests/invariants.h"

#include "board_and_moves/keys.h"
#include "board_and_moves/psqtables.h"

namespace {
// Appends the label and a newline only on failure, so a position with no broken field yields the
// empty string.
void Expect(std::string& problems, bool ok, const char* what) {
  if (!ok) problems += std::string(what) + "\n";
}
}  // namespace

std::string CheckInvariants(const Position& given, int side) {
  Position pos = given;
  std::string problems;
  Bitboard white = 0, black = 0, overlap = 0;
  for (int code = PAWN; code <= KING; code++) {
    Bitboard w = PieceBoard(pos, 1, code), b = PieceBoard(pos, 0, code);
    // Flags any square held by two boards: the same code in both colours, or a code meeting an
    // earlier one. For example, a white pawn and a black knight on one square are caught at the
    // knight step by the last term.
    overlap |= (white & w) | (black & b) | (w & b) | ((white | black) & (w | b));
    white |= w;
    black |= b;
  }
  Expect(problems, !overlap, "a square is in two piece boards");
  Expect(problems, pos.white_pieces == white, "white_pieces");
  Expect(problems, pos.black_pieces == black, "black_pieces");
  Expect(problems, pos.all == (white | black), "all");
  Expect(problems, pos.rooks_queens == (pos.wRooks | pos.wQueens | pos.bRooks | pos.bQueens), "rooks_queens");
  Expect(problems, pos.bishops_queens == (pos.wBishops | pos.wQueens | pos.bBishops | pos.bQueens), "bishops_queens");
  Expect(problems, pos.bit90 == RotateBitboard(pos.all, rotate90), "bit90");
  Expect(problems, pos.bitA1 == RotateBitboard(pos.all, rotateA1), "bitA1");
  Expect(problems, pos.bitH1 == RotateBitboard(pos.all, rotateH1), "bitH1");
  bool squares_ok = true;
  for (int s = 0; s < 64; s++) {
    int expected = 0;
    for (int code = PAWN; code <= KING; code++) {
      // White codes are stored positive and Black's negated; a square in no board expects 0.
      if (PieceBoard(pos, 1, code) >> s & 1) expected = code;
      if (PieceBoard(pos, 0, code) >> s & 1) expected = -code;
    }
    squares_ok &= pos.sq[s] == expected;
  }
  Expect(problems, squares_ok, "sq");
  Expect(problems, pos.white_king_sq == FirstOne(pos.wKing), "white_king_sq");
  Expect(problems, pos.black_king_sq == FirstOne(pos.bKing), "black_king_sq");
  Expect(problems, pos.white_pawn_count == BitCount(pos.wPawns), "white_pawn_count");
  Expect(problems, pos.black_pawn_count == BitCount(pos.bPawns), "black_pawn_count");
  // Pawns and kings are left out of both piece counts.
  Expect(problems, pos.white_piece_count == BitCount(pos.wKnights | pos.wBishops | pos.wRooks | pos.wQueens),
         "white_piece_count");
  Expect(problems, pos.black_piece_count == BitCount(pos.bKnights | pos.bBishops | pos.bRooks | pos.bQueens),
         "black_piece_count");
  int material = 0, psq = 0;
  bool counts_ok = true;
  // The king is left out, so material is the sum of piece_value times White's count minus Black's.
  // One extra white knight with all else equal gives piece_value[KNIGHT].
  for (int code = PAWN; code <= QUEEN; code++) {
    int w = BitCount(PieceBoard(pos, 1, code)), b = BitCount(PieceBoard(pos, 0, code));
    material += piece_value[code] * (w - b);
    counts_ok &= pos.piece_count[1][code] == w && pos.piece_count[0][code] == b;
  }
  for (int s = 0; s < 64; s++) {
    // The tables are indexed by colour, piece code and square; Black's entries are subtracted.
    if (pos.sq[s] > 0) psq += psq_tables[1][pos.sq[s]][s];
    if (pos.sq[s] < 0) psq -= psq_tables[0][-pos.sq[s]][s];
  }
  Expect(problems, counts_ok, "piece_count");
  Expect(problems, pos.material == material, "material");
  Expect(problems, pos.psq_score == psq, "psq_score");
  uint64_t white_key = ComputeHashcode(pos, 1), black_key = ComputeHashcode(pos, 0),
           pawn_key = ComputePawnHashcode(pos);
  // With side -1 either colour's full key passes. With side 0 only the key computed for Black
  // matches.
  bool key_ok = side < 0 ? pos.hashcode == white_key || pos.hashcode == black_key
                        : pos.hashcode == (side ? white_key : black_key);
  Expect(problems, key_ok, "hashcode");
  Expect(problems, pos.pawn_hashcode == pawn_key, "pawn_hashcode");
  return problems;
}
