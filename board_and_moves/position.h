// The one position record `board` with every derived field, and the three rotation maps that
// lay out files and diagonals as bytes of the rotated occupancy boards.
#pragma once
#include "board_and_moves/bitboards.h"

struct Position {
  Bitboard wPawns, wRooks, wKnights, wBishops, wQueens, wKing;
  Bitboard bPawns, bRooks, bKnights, bBishops, bQueens, bKing;
  int32_t ep_square;
  int32_t wtm;
  int32_t castling;
  uint8_t hash_age;
  Bitboard all;
  Bitboard bit90;
  Bitboard bitA1;
  Bitboard bitH1;
  Bitboard white_pieces;
  Bitboard black_pieces;
  Bitboard rooks_queens;
  Bitboard bishops_queens;
  int32_t white_king_sq;
  int32_t black_king_sq;
  int32_t sq[64];
  uint64_t hashcode;
  uint64_t pawn_hashcode;
  int32_t white_piece_count;
  int32_t white_pawn_count;
  int32_t black_piece_count;
  int32_t black_pawn_count;
  int32_t material;
  int32_t psq_score;
  int32_t piece_count[2][6];
};

// Castling word bits.
constexpr int WHITE_OOO = 1, WHITE_OO = 2, BLACK_OOO = 4, BLACK_OO = 8;
constexpr int WHITE_CASTLED = 16, BLACK_CASTLED = 32;

extern Position board;

extern const uint8_t rotate90[64];
extern const uint8_t rotateA1[64];
extern const uint8_t rotateH1[64];

Bitboard RotateBitboard(Bitboard b, const uint8_t* map);

inline int KingSquare(const Position& pos, int side) { return side ? pos.white_king_sq : pos.black_king_sq; }

// The piece bitboard of a colour (1 White, 0 Black) and code 1..6.
inline Bitboard& PieceBoard(Position& pos, int colour, int code) {
  static constexpr int offset[7] = {0, 0, 2, 3, 1, 4, 5};  // field order: P R N B Q K
  Bitboard* base = colour ? &pos.wPawns : &pos.bPawns;
  return base[offset[code]];
}
