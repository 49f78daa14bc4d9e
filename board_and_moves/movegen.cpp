/*
 * Generates pseudo-legal moves in two passes that share the append helpers. Captures lists knight,
 * rook, bishop, queen and king captures, then pawn pushes onto the last rank as queen promotions,
 * then pawn captures in each direction, en passant included. NonCaptures lists castling, quiet
 * piece moves, double then single pawn steps short of the last rank, and finally the
 * under-promotions, by capture and by push. Each helper writes through the list pointer and
 * returns the new end.
 */
#include "board_and_moves/movegen.h"

#include "board_and_moves/attacks.h"

namespace {

inline Move* AppendQuiet(Move* list, int from, Bitboard targets, int piece) {
  const Move base = EncodeMove(from, 0, piece);
  // targets &= targets - 1 clears the lowest set bit, so each target square yields one move, its
  // to-square put into a base encoded with 0.
  for (; targets; targets &= targets - 1) *list++ = WithTo(base, FirstOne(targets));
  return list;
}

// Quiet pawn steps onto each target, the pawn standing `delta` squares behind it.
template <int delta>
inline Move* AppendPawnSteps(Move* list, Bitboard targets) {
  for (; targets; targets &= targets - 1) {
    int to = FirstOne(targets);
    *list++ = EncodeMove(to - delta, to, PAWN);
  }
  return list;
}

template <int side, int piece>
inline Move* PieceCaptures(Position& pos, Move* list, Bitboard men, Bitboard other) {
  for (; men; men &= men - 1) {
    int from = FirstOne(men);
    list = AppendCaptures<side>(pos, list, from, PieceAttacks<piece>(from) & other, piece);
  }
  return list;
}

template <int piece>
inline Move* PieceQuiet(Move* list, Bitboard men, Bitboard empty) {
  for (; men; men &= men - 1) {
    int from = FirstOne(men);
    list = AppendQuiet(list, from, PieceAttacks<piece>(from) & empty, piece);
  }
  return list;
}

// Pawn captures of one direction; on the last rank only the queen promotion, and a capture
// onto an empty square is the en-passant capture.
template <int side, int delta>
inline Move* PawnCaptures(const Position& pos, Move* list, Bitboard targets) {
  const Bitboard last = rank_mask[side ? 7 : 0];
  for (; targets; targets &= targets - 1) {
    int to = FirstOne(targets);
    int captured = CapturedCode(pos, side, to);
    // An en-passant target is empty, so CapturedCode gives 0 and the move is marked as taking a
    // pawn.
    Move move = EncodeMove(to - delta, to, PAWN, captured ? captured : PAWN);
    // A capture onto the last rank carries the queen as its promotion at bit 18; the other three
    // come from UnderPromotionCaptures.
    if (set_mask[to] & last) move |= Move(QUEEN) << 18;
    *list++ = move;
  }
  return list;
}

template <int side, int delta>
inline Move* UnderPromotionCaptures(const Position& pos, Move* list, Bitboard targets) {
  for (; targets; targets &= targets - 1) {
    int to = FirstOne(targets);
    Move move = EncodeMove(to - delta, to, PAWN, CapturedCode(pos, side, to));
    *list++ = move | Move(ROOK) << 18;
    *list++ = move | Move(BISHOP) << 18;
    *list++ = move | Move(KNIGHT) << 18;
  }
  return list;
}

template <int delta>
inline Move* UnderPromotionPushes(Move* list, Bitboard targets) {
  for (; targets; targets &= targets - 1) {
    int to = FirstOne(targets);
    Move move = EncodeMove(to - delta, to, PAWN);
    *list++ = move | Move(KNIGHT) << 18;
    *list++ = move | Move(ROOK) << 18;
    *list++ = move | Move(BISHOP) << 18;
  }
  return list;
}

template <int side>
inline Move* Castling(const Position& pos, Move* list) {
  constexpr int e = side ? E1 : E8;
  constexpr int oo = side ? WHITE_OO : BLACK_OO, ooo = side ? WHITE_OOO : BLACK_OOO;
  const Bitboard oo_path = side ? white_oo_path : black_oo_path;
  const Bitboard ooo_path = side ? white_ooo_path : black_ooo_path;
  // Castling needs the right, an empty path, and no attack on the king's square, the square it
  // crosses or the square it reaches.
  if ((pos.castling & oo) && !(pos.all & oo_path) && !AttackedBy<!side>(pos, e) &&
      !AttackedBy<!side>(pos, e + 1) && !AttackedBy<!side>(pos, e + 2))
    *list++ = EncodeMove(e, e + 2, KING);
  if ((pos.castling & ooo) && !(pos.all & ooo_path) && !AttackedBy<!side>(pos, e - 2) &&
      !AttackedBy<!side>(pos, e - 1) && !AttackedBy<!side>(pos, e))
    *list++ = EncodeMove(e, e - 2, KING);
  return list;
}

template <int side>
Move* Captures(Position& pos, Move* list) {
  constexpr int up = side ? 8 : -8, west = side ? 7 : -9, east = side ? 9 : -7;
  const Bitboard other = side ? pos.black_pieces : pos.white_pieces;
  const Bitboard pawns = PieceBoard(pos, side, PAWN);
  list = PieceCaptures<side, KNIGHT>(pos, list, PieceBoard(pos, side, KNIGHT), other);
  list = PieceCaptures<side, ROOK>(pos, list, PieceBoard(pos, side, ROOK), other);
  list = PieceCaptures<side, BISHOP>(pos, list, PieceBoard(pos, side, BISHOP), other);
  list = PieceCaptures<side, QUEEN>(pos, list, PieceBoard(pos, side, QUEEN), other);
  list = PieceCaptures<side, KING>(pos, list, OwnKing(pos, side), other);

  // Pawns on the rank before the last step onto empty last-rank squares as queen promotions, so
  // these are tried with the captures.
  Bitboard pushes = Shift<up>(pawns & rank_mask[side ? 6 : 1]) & ~pos.all;
  for (; pushes; pushes &= pushes - 1) {
    int to = FirstOne(pushes);
    *list++ = EncodeMove(to - up, to, PAWN, 0, QUEEN);
  }
  // EnPassantTarget gives 0 unless the square is empty with the passed pawn behind it, so a bad
  // set-up square adds no target.
  const Bitboard targets = other | EnPassantTarget(pos, side);
  list = PawnCaptures<side, west>(pos, list, Shift<west>(pawns & not_file_a) & targets);
  list = PawnCaptures<side, east>(pos, list, Shift<east>(pawns & not_file_h) & targets);
  return list;
}

template <int side>
Move* NonCaptures(Position& pos, Move* list) {
  constexpr int up = side ? 8 : -8, west = side ? 7 : -9, east = side ? 9 : -7;
  const Bitboard empty = ~pos.all;
  const Bitboard last = rank_mask[side ? 7 : 0];
  const Bitboard pawns = PieceBoard(pos, side, PAWN);
  list = Castling<side>(pos, list);
  list = PieceQuiet<KNIGHT>(list, PieceBoard(pos, side, KNIGHT), empty);
  list = PieceQuiet<ROOK>(list, PieceBoard(pos, side, ROOK), empty);
  list = PieceQuiet<BISHOP>(list, PieceBoard(pos, side, BISHOP), empty);
  list = PieceQuiet<QUEEN>(list, PieceBoard(pos, side, QUEEN), empty);
  list = PieceQuiet<KING>(list, OwnKing(pos, side), empty);

  // The last rank is left out so that promotions come only from the promotion generators.
  const Bitboard single = Shift<up>(pawns) & empty & ~last;
  // A double step extends a single step that lands on the side's third rank and is empty one
  // square further; for side 1 a pawn on rank index 1 reaches rank index 3, from being to minus
  // 16.
  list = AppendPawnSteps<2 * up>(list, Shift<up>(single & rank_mask[side ? 2 : 5]) & empty);
  list = AppendPawnSteps<up>(list, single);

  // Only enemy men on the last rank count here, so under-promotion captures never use the
  // en-passant square.
  const Bitboard enemies = (side ? pos.black_pieces : pos.white_pieces) & last;
  list = UnderPromotionCaptures<side, west>(pos, list, Shift<west>(pawns & not_file_a) & enemies);
  list = UnderPromotionCaptures<side, east>(pos, list, Shift<east>(pawns & not_file_h) & enemies);
  list = UnderPromotionPushes<up>(list, Shift<up>(pawns & rank_mask[side ? 6 : 1]) & empty);
  return list;
}

}  // namespace

// Side 1 selects the template whose pawns move up 8 squares, side 0 the one whose pawns move by
// -8.
Move* GenerateCaptures(Position& pos, Move* list, int side) {
  return side ? Captures<1>(pos, list) : Captures<0>(pos, list);
}

Move* GenerateNonCaptures(Position& pos, Move* list, int side) {
  return side ? NonCaptures<1>(pos, list) : NonCaptures<0>(pos, list);
}
