// Pseudo-legal move generation in its fixed order: captures (with queen promotions) first,
// then quiet moves (with under-promotions and castling).
#pragma once
#include "board_and_moves/tables.h"

Move* GenerateCaptures(Position& pos, Move* list, int side);
Move* GenerateNonCaptures(Position& pos, Move* list, int side);

// No position, however strange, yields more pseudo-legal moves than this: every move joins one
// of the side's men to a square it does not hold (at most 32 x 32 such pairs), and each of the
// 22 pawn steps onto the last rank adds three under-promotions. Arrays filled by the generators
// (or by the evasions, a subset) are safe at this size.
constexpr int MAX_PSEUDO_MOVES = 32 * 32 + 22 * 3;

// The en-passant square as a target for `side`'s pawns, or 0. In play the square is always
// empty with the pawn that passed over it standing behind it; a square set up from outside
// may fit neither, and taking a pawn that is not there would wreck the boards.
inline Bitboard EnPassantTarget(const Position& pos, int side) {
  if (pos.ep_square == 0) return 0;
  Bitboard ep = set_mask[pos.ep_square];
  Bitboard passed = side ? pos.bPawns & (ep >> 8) : pos.wPawns & (ep << 8);
  return passed && !(pos.all & ep) ? ep : 0;
}

// The man on a square as a captured code seen by `side`: positive for an enemy man.
inline int CapturedCode(const Position& pos, int side, int square) {
  return side ? -pos.sq[square] : pos.sq[square];
}

// The squares a man of a kind attacks from `from` under the current occupancy.
template <int piece>
inline Bitboard PieceAttacks(int from) {
  if constexpr (piece == KNIGHT)
    return knight_attacks[from];
  else if constexpr (piece == BISHOP)
    return BishopAttacks(from);
  else if constexpr (piece == ROOK)
    return RookAttacks(from);
  else if constexpr (piece == QUEEN)
    return QueenAttacks(from);
  else
    return king_attacks[from];
}

// The side's king square as a board, empty when no king of the side stands there (a set-up
// without a king, or a king just taken), so that no king move starts from another man.
inline Bitboard OwnKing(const Position& pos, int side) {
  return side ? pos.wKing & set_mask[pos.white_king_sq] : pos.bKing & set_mask[pos.black_king_sq];
}

// Building blocks of the generators, shared with the evasions.
template <int delta>
inline Bitboard Shift(Bitboard b) {
  if constexpr (delta > 0)
    return b << delta;
  else
    return b >> -delta;
}

// One move from `from` to each target, the captured code read from the board.
template <int side>
inline Move* AppendCaptures(const Position& pos, Move* list, int from, Bitboard targets, int piece) {
  const Move base = EncodeMove(from, 0, piece);
  for (; targets; targets &= targets - 1) {
    int to = FirstOne(targets);
    *list++ = WithCaptured(WithTo(base, to), CapturedCode(pos, side, to));
  }
  return list;
}
