// Squares, colours, piece codes, move codes and the two bit helpers: the vocabulary every
// other file speaks. Squares run a1 = 0 .. h8 = 63; colour 1 is White and 0 Black.
#pragma once
#include <array>
#include <cstdint>

using Bitboard = uint64_t;
using Move = uint32_t;

enum Square : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8
};

enum PieceCode : int { NONE = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

constexpr int WHITE = 1;
constexpr int BLACK = 0;

inline constexpr int File(int square) { return square & 7; }
inline constexpr int Rank(int square) { return square >> 3; }

// The lowest set bit; an empty board yields 0, so a missing king stands on a1.
inline int FirstOne(Bitboard b) { return b ? __builtin_ctzll(b) : 0; }
inline int BitCount(Bitboard b) { return __builtin_popcountll(b); }
// The highest set bit of a board that is not empty.
inline int LastOne(Bitboard b) { return 63 - __builtin_clzll(b); }

// The fields of a move code: bits 0-5 from-square, 6-11 to-square, 12-14 moving piece, 15-17
// captured piece, 18-20 promotion piece; 0 is no move.
constexpr int MOVE_TO_SHIFT = 6, MOVE_PIECE_SHIFT = 12, MOVE_CAPTURED_SHIFT = 15, MOVE_PROMOTION_SHIFT = 18;
// The from- and to-square together index the history and counter-move tables.
constexpr int FROM_TO_PAIRS = 4096;

inline constexpr int MoveFrom(Move m) { return m & 63; }
inline constexpr int MoveTo(Move m) { return (m >> MOVE_TO_SHIFT) & 63; }
inline constexpr int MovePiece(Move m) { return (m >> MOVE_PIECE_SHIFT) & 7; }
inline constexpr int MoveCaptured(Move m) { return (m >> MOVE_CAPTURED_SHIFT) & 7; }
inline constexpr int MovePromotion(Move m) { return (m >> MOVE_PROMOTION_SHIFT) & 7; }
inline constexpr int MoveFromTo(Move m) { return m & (FROM_TO_PAIRS - 1); }

inline constexpr Move EncodeMove(int from, int to, int piece, int captured = 0, int promotion = 0) {
  return Move(from) | Move(to) << MOVE_TO_SHIFT | Move(piece) << MOVE_PIECE_SHIFT |
         Move(captured) << MOVE_CAPTURED_SHIFT | Move(promotion) << MOVE_PROMOTION_SHIFT;
}
// A move code with no to-square and no capture yet, and the fields the generators add to it.
inline constexpr Move WithTo(Move base, int to) { return base | Move(to) << MOVE_TO_SHIFT; }
inline constexpr Move WithCaptured(Move base, int captured) { return base | Move(captured) << MOVE_CAPTURED_SHIFT; }

inline constexpr int32_t piece_value[7] = {0, 1000, 3000, 3000, 5000, 9000, 99000};

// Each square's vertical mirror (a1 <-> a8).
template <typename T>
constexpr std::array<T, 64> MirroredSquares() {
  std::array<T, 64> squares{};
  for (int s = 0; s < 64; s++) squares[s] = T(s ^ 56);
  return squares;
}
// FEN walks a8..h8, a7..h7, ... a1..h1, the mirror of the square order: the i-th square.
inline constexpr std::array<uint8_t, 64> fen_square = MirroredSquares<uint8_t>();
