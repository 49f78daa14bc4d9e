/*
 * Generates the replies to check for one side. Evasions first finds the checkers, then the line of
 * each check and, in single check, the target squares. It then calls KingSteps, PieceEvasions and
 * PawnEvasions in turn, each appending to the list and returning its new end. In double check only
 * king steps are listed.
 */
#include "board_and_moves/evasions.h"

#include "board_and_moves/attacks.h"

namespace {

// The ray table of each step, indexed by step + 9.
const Bitboard* const rays[19] = {ray_southwest, ray_south, ray_southeast, nullptr, nullptr, nullptr, nullptr,
                                  nullptr,       ray_west,  nullptr,       ray_east, nullptr, nullptr, nullptr,
                                  nullptr,       nullptr,   ray_northwest, ray_north, ray_northeast};

// The squares strictly between a and b along step d (empty for d = 0).
inline Bitboard Between(int a, int b, int d) { return d ? rays[d + 9][a] ^ rays[d + 9][b - d] : 0; }

// The step from a checker towards the king; a pawn's check excludes no line.
inline int CheckLine(const Position& pos, int checker, int king) {
  // Example: a rook on e8 checking a king on e4 gives step -8, so KingSteps refuses e3, which the
  // attack test, run with the king still on e4, would find free.
  return (pos.wPawns | pos.bPawns) & set_mask[checker] ? 0 : directions[checker][king];
}

template <int side>
inline Move* KingSteps(Position& pos, Move* list, int king, int d1, int d2) {
  const Bitboard own = side ? pos.white_pieces : pos.black_pieces;
  if (!OwnKing(pos, side)) return list;
  for (Bitboard steps = king_attacks[king] & ~own; steps; steps &= steps - 1) {
    int to = FirstOne(steps);
    int d = directions[king][to];
    if (d == d1 || d == d2 || AttackedBy<!side>(pos, to)) continue;
    *list++ = EncodeMove(king, to, KING, CapturedCode(pos, side, to));
  }
  return list;
}

template <int side, int piece>
inline Move* PieceEvasions(Position& pos, Move* list, Bitboard men, Bitboard targets) {
  for (; men; men &= men - 1) {
    int from = FirstOne(men);
    // A pinned man is skipped whole: leaving its line exposes the king, and moving along it cannot
    // end a check from another line.
    if (!PinnedTo<side>(pos, from))
      list = AppendCaptures<side>(pos, list, from, PieceAttacks<piece>(from) & targets, piece);
  }
  return list;
}

// A pawn move onto the last rank comes as four promotions, queen first.
inline Move* AppendPawnMove(Move* list, Move move, bool promotes) {
  if (!promotes) {
    *list++ = move;
    return list;
  }
  *list++ = move | Move(QUEEN) << 18;
  *list++ = move | Move(ROOK) << 18;
  *list++ = move | Move(BISHOP) << 18;
  *list++ = move | Move(KNIGHT) << 18;
  return list;
}

// Pawn moves of one kind onto the targets, from `delta` squares behind each; pinned pawns stay.
template <int side, int delta>
inline Move* PawnEvasions(Position& pos, Move* list, Bitboard targets) {
  const Bitboard last = rank_mask[side ? 7 : 0];
  for (; targets; targets &= targets - 1) {
    // delta is the signed step of the move, so for Black the from-square lies above the target: a
    // push onto e5 with delta -8 comes from e6.
    int to = FirstOne(targets), from = to - delta;
    if (PinnedTo<side>(pos, from)) continue;
    int captured = CapturedCode(pos, side, to);
    if constexpr (delta % 8 != 0)
      if (!captured) captured = PAWN;  // onto the empty en-passant square
    list = AppendPawnMove(list, EncodeMove(from, to, PAWN, captured), set_mask[to] & last);
  }
  return list;
}

template <int side>
Move* Evasions(Position& pos, Move* list) {
  constexpr int up = side ? 8 : -8, west = side ? 7 : -9, east = side ? 9 : -7;
  const int king = KingSquare(pos, side);
  const Bitboard other = side ? pos.black_pieces : pos.white_pieces;
  // Every man of either colour attacking the king square is gathered, then only the opponent's are
  // kept.
  const Bitboard checkers = ((white_pawn_attacks[king] & pos.bPawns) | (black_pawn_attacks[king] & pos.wPawns) |
                             (knight_attacks[king] & (pos.wKnights | pos.bKnights)) |
                             (BishopAttacks(king) & pos.bishops_queens) | (RookAttacks(king) & pos.rooks_queens) |
                             (king_attacks[king] & (pos.wKing | pos.bKing))) &
                            other;
  const int c1 = FirstOne(checkers);
  const int d1 = CheckLine(pos, c1, king);
  int d2 = 0;
  Bitboard targets = 0;
  const bool single_check = checkers && !(checkers & (checkers - 1));
  if (single_check) {
    targets = Between(c1, king, d1) | set_mask[c1] | OwnKing(pos, !side);
  } else {
    d2 = CheckLine(pos, FirstOne(checkers & (checkers - 1)), king);
  }
  list = KingSteps<side>(pos, list, king, d1, d2);
  if (!single_check) return list;

  list = PieceEvasions<side, KNIGHT>(pos, list, PieceBoard(pos, side, KNIGHT), targets);
  list = PieceEvasions<side, BISHOP>(pos, list, PieceBoard(pos, side, BISHOP), targets);
  list = PieceEvasions<side, ROOK>(pos, list, PieceBoard(pos, side, ROOK), targets);
  list = PieceEvasions<side, QUEEN>(pos, list, PieceBoard(pos, side, QUEEN), targets);

  const Bitboard pawns = PieceBoard(pos, side, PAWN);
  const Bitboard single = Shift<up>(pawns) & ~pos.all;
  // Double pushes start from pawns whose single step landed on the third rank (rank index 2 for
  // White, 5 for Black), and the second square must be empty too.
  list = PawnEvasions<side, 2 * up>(pos, list, Shift<up>(single & rank_mask[side ? 2 : 5]) & ~pos.all & targets);
  list = PawnEvasions<side, up>(pos, list, single & targets);
  Bitboard takes = targets & other;
  const Bitboard ep = EnPassantTarget(pos, side);
  // En passant is added only when the pawn standing one step behind the en-passant square, the one
  // just pushed, is a target.
  if (Shift<-up>(ep) & targets) takes |= ep;
  // Masking the edge file first stops a shift from wrapping: a White pawn on a2 shifted by 7 would
  // land on h2.
  list = PawnEvasions<side, west>(pos, list, Shift<west>(pawns & not_file_a) & takes);
  list = PawnEvasions<side, east>(pos, list, Shift<east>(pawns & not_file_h) & takes);
  return list;
}

}  // namespace

Move* GenerateEvasions(Position& pos, Move* list, int side) {
  return side ? Evasions<1>(pos, list) : Evasions<0>(pos, list);
}

int IsPinned(int side, int square) { return side ? PinnedTo<1>(board, square) : PinnedTo<0>(board, square); }
