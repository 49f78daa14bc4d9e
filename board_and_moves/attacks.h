// Attack tests, the validity test of a move code, and the list of strictly legal moves.
#pragma once
#include "board_and_moves/tables.h"

int IsMoveValid(Position& pos, Move move, int wtm);
Move* GenerateLegalMoves(Position& pos, Move* list, int side);

// GenerateLegalMoves writes at most this many moves, so a list of this size always suffices
// (no position reached by play has more than 218 legal moves).
constexpr int MAX_LEGAL_MOVES = 256;

// The attack test of IsAttacked for a side known when compiling: pawns, knights, diagonal and
// line sliders, king. Pins are not looked at; sliders stop at the first man of either colour.
template <int side>
inline bool AttackedBy(const Position& pos, int q) {
  if constexpr (side) {
    if (black_pawn_attacks[q] & pos.wPawns) return true;
    if (knight_attacks[q] & pos.wKnights) return true;
    if (BishopAttacks(q) & pos.bishops_queens & pos.white_pieces) return true;
    if (RookAttacks(q) & pos.rooks_queens & pos.white_pieces) return true;
    return king_attacks[q] & pos.wKing;
  } else {
    if (white_pawn_attacks[q] & pos.bPawns) return true;
    if (knight_attacks[q] & pos.bKnights) return true;
    if (BishopAttacks(q) & pos.bishops_queens & pos.black_pieces) return true;
    if (RookAttacks(q) & pos.rooks_queens & pos.black_pieces) return true;
    return king_attacks[q] & pos.bKing;
  }
}

// Is the square attacked by the side (1 White, 0 Black)? Inline: the search asks it at every node.
inline int IsAttacked(int square, int side) { return side ? AttackedBy<1>(board, square) : AttackedBy<0>(board, square); }

// Whether `side`'s king stands attacked once `side` has made `move` from a position where it did
// not. Only a king move, a man leaving a line through the king, or an en-passant capture (whose
// pawn leaves a second square; every pawn taking a pawn is looked at) can expose the king, so
// any other move is answered without looking for attackers.
inline bool ExposesKing(Move move, int side) {
  const int king = KingSquare(board, side);
  if (MovePiece(move) != KING && !directions[king][MoveFrom(move)]) {
    if (MovePiece(move) != PAWN || MoveCaptured(move) != PAWN) return false;
    if (!directions[king][MoveTo(move) + (side ? -8 : 8)]) return false;
  }
  return IsAttacked(king, !side);
}
