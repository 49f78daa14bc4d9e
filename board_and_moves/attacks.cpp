#include "board_and_moves/attacks.h"

#include "board_and_moves/makemove.h"
#include "board_and_moves/movegen.h"

namespace {

// The pseudo-legal moves that GenerateLegalMoves filters, sized for the worst position.
Move legal_scratch[MAX_PSEUDO_MOVES];

// Castling as a king move: the path must be empty, the right held, and the king's square, the
// square it crosses and the square it lands on free of attack. The b-file square may be attacked.
template <int side>
bool CastlingValid(const Position& pos, int to) {
  constexpr int home = side ? E1 : E8;
  const bool king_side = to == home + 2;
  const Bitboard path = king_side ? (side ? white_oo_path : black_oo_path) : (side ? white_ooo_path : black_ooo_path);
  const int right = king_side ? (side ? WHITE_OO : BLACK_OO) : (side ? WHITE_OOO : BLACK_OOO);
  const int step = king_side ? 1 : -1;
  return !(pos.all & path) && (pos.castling & right) && !AttackedBy<!side>(pos, home) &&
         !AttackedBy<!side>(pos, home + step) && !AttackedBy<!side>(pos, home + 2 * step);
}

// A pawn move: a push onto empty squares, or a capture of an enemy man or onto the usable
// en-passant square. The promotion field names a piece exactly when the pawn reaches the last
// rank: any other value would make the board inconsistent.
template <int side>
bool PawnMoveValid(const Position& pos, int from, int to, int captured, int promotion) {
  const bool last_rank = side ? to >= 56 : to <= 7;
  if (last_rank ? promotion < KNIGHT || promotion > QUEEN : promotion != 0) return false;
  const int d = side ? to - from : from - to;
  const int ahead = side ? from + 8 : from - 8;
  switch (d) {
    case 8: return captured == 0 && pos.sq[to] == 0;
    case 16: return captured == 0 && pos.sq[ahead] == 0 && pos.sq[to] == 0;
    case 7:
    case 9:
      if (CapturedCode(pos, side, to) > 0) return true;
      return captured == PAWN && (EnPassantTarget(pos, side) & set_mask[to]);
    default: return false;
  }
}

template <int side>
bool MoveValid(Position& pos, Move move) {
  if (move == 0) return false;
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  const int captured = MoveCaptured(move), promotion = MovePromotion(move);
  const int own = side ? pos.sq[from] : -pos.sq[from];
  const int target = CapturedCode(pos, side, to);
  if (own != piece || own < 1 || target < 0) return false;
  if (target != captured && !(target == 0 && piece == PAWN && captured == PAWN && to == pos.ep_square)) return false;
  if (piece != PAWN && promotion) return false;
  const Bitboard to_mask = set_mask[to];
  const bool on_board = PieceBoard(pos, side, piece) & set_mask[from];
  switch (piece) {
    case PAWN: return on_board && PawnMoveValid<side>(pos, from, to, captured, promotion);
    case KNIGHT: return on_board && (knight_attacks[from] & to_mask);
    case BISHOP: return on_board && (BishopAttacks(from) & to_mask);
    case ROOK: return on_board && (RookAttacks(from) & to_mask);
    case QUEEN: return on_board && (QueenAttacks(from) & to_mask);
    case KING: {
      constexpr int home = side ? E1 : E8;
      if (from != KingSquare(pos, side)) return false;
      if (from == home && (to == home + 2 || to == home - 2)) return CastlingValid<side>(pos, to);
      return king_attacks[from] & to_mask;
    }
    default: return false;
  }
}

template <int side>
Move* LegalMoves(Position& pos, Move* out) {
  StorePlyState(search_stack[LEGAL_SCRATCH_PLY], pos);
  Move* end = GenerateNonCaptures(pos, GenerateCaptures(pos, legal_scratch, side), side);
  Move* const full = out + MAX_LEGAL_MOVES;
  for (Move* m = legal_scratch; m < end && out < full; m++) {
    MakeBoardMove(pos, *m, LEGAL_SCRATCH_PLY, side);
    if (!AttackedBy<!side>(pos, KingSquare(pos, side))) *out++ = *m;
    UnmakeBoardMove(pos, *m, LEGAL_SCRATCH_PLY, side);
  }
  return out;
}

}  // namespace

int IsMoveValid(Position& pos, Move move, int wtm) { return wtm ? MoveValid<1>(pos, move) : MoveValid<0>(pos, move); }

Move* GenerateLegalMoves(Position& pos, Move* list, int side) {
  return side ? LegalMoves<1>(pos, list) : LegalMoves<0>(pos, list);
}
