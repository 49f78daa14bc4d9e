#include "board_and_moves/makemove.h"

#include <cstdio>

#include "board_and_moves/keys.h"
#include "board_and_moves/psqtables.h"
#include "board_and_moves/tables.h"
#include "platform/seam.h"

PlyState search_stack[MAX_PLY];
int32_t ep_capture[1024];

void SavePlyState(int ply) { StorePlyState(search_stack[ply], board); }

namespace {

inline void MoveInOccupancy(Position& pos, int from, int to) {
  pos.all = (pos.all & ~set_mask[from]) | set_mask[to];
  pos.bit90 = (pos.bit90 & clear_mask90[from]) | set_mask90[to];
  pos.bitA1 = (pos.bitA1 & clear_maskA1[from]) | set_maskA1[to];
  pos.bitH1 = (pos.bitH1 & clear_maskH1[from]) | set_maskH1[to];
}

inline void RemoveFromOccupancy(Position& pos, int s) {
  pos.all &= ~set_mask[s];
  pos.bit90 &= clear_mask90[s];
  pos.bitA1 &= clear_maskA1[s];
  pos.bitH1 &= clear_maskH1[s];
}

inline void AddToOccupancy(Position& pos, int s) {
  pos.all |= set_mask[s];
  pos.bit90 |= set_mask90[s];
  pos.bitA1 |= set_maskA1[s];
  pos.bitH1 |= set_maskH1[s];
}

// By piece code, all ones for the men of `rooks_queens` and of `bishops_queens`: the slider
// unions follow a man through these masks rather than through tests of his kind, which the
// processor cannot foresee.
constexpr Bitboard rook_or_queen[7] = {0, 0, 0, 0, ~Bitboard(0), ~Bitboard(0), 0};
constexpr Bitboard bishop_or_queen[7] = {0, 0, 0, ~Bitboard(0), 0, ~Bitboard(0), 0};

// The slider unions follow a man of a kind onto, off or across squares.
inline void SliderBoardsAdd(Position& pos, int code, Bitboard b) {
  pos.rooks_queens |= b & rook_or_queen[code];
  pos.bishops_queens |= b & bishop_or_queen[code];
}
inline void SliderBoardsRemove(Position& pos, int code, Bitboard b) {
  pos.rooks_queens &= ~(b & rook_or_queen[code]);
  pos.bishops_queens &= ~(b & bishop_or_queen[code]);
}
inline void SliderBoardsToggle(Position& pos, int code, Bitboard b) {
  pos.rooks_queens ^= b & rook_or_queen[code];
  pos.bishops_queens ^= b & bishop_or_queen[code];
}

// After "Captured king !" a White move prints the moves being searched at plies 0 to ply; the
// search owns those moves, so they come through the seam.
void ReportCapturedKing(int ply, int wtm) {
  printf("Captured king !\n");
  if (!wtm) return;
  seam.print_search_path(ply);
  printf("\n");
}

// The square of the man a capture takes: behind the empty to-square for an en-passant pawn.
template <int c>
inline int CapturedSquare(const Position& pos, int to) {
  return pos.sq[to] == 0 ? to - 8 * (c ? 1 : -1) : to;
}

// The man a move takes leaves its boards, counts, material, sum and key. An en-passant pawn
// stands behind the empty to-square, and that is where the flag of the ply says to look.
template <int c>
inline void TakeMan(Position& pos, int captured, int to, int ply) {
  constexpr int e = 1 - c, s = c ? 1 : -1;
  const int cap_sq = CapturedSquare<c>(pos, to);
  const bool en_passant = cap_sq != to;
  ep_capture[ply] = en_passant;
  const Bitboard taken = set_mask[cap_sq];
  pos.hashcode ^= hash_keys[e][captured][cap_sq];
  pos.material += s * piece_value[captured];
  pos.psq_score += s * psq_tables[e][captured][cap_sq];
  PieceBoard(pos, e, captured) &= ~taken;
  (c ? pos.black_pieces : pos.white_pieces) &= ~taken;
  SliderBoardsRemove(pos, captured, taken);
  switch (captured) {
    case PAWN:
      pos.pawn_hashcode ^= pawn_hash_keys[e][cap_sq];
      pos.piece_count[e][PAWN]--;
      (c ? pos.black_pawn_count : pos.white_pawn_count)--;
      if (en_passant) {
        RemoveFromOccupancy(pos, cap_sq);
        pos.sq[cap_sq] = 0;
      }
      break;
    case KING:
      // Only a set-up where the side not to move stood in check lets a king be taken. It
      // leaves its board like any man (it has no count), so the position stays whole until the
      // move is taken back.
      ReportCapturedKing(ply, c);
      break;
    case ROOK:
      if (to == (c ? H8 : H1)) pos.castling &= ~(c ? BLACK_OO : WHITE_OO);
      if (to == (c ? A8 : A1)) pos.castling &= ~(c ? BLACK_OOO : WHITE_OOO);
      [[fallthrough]];
    default:
      pos.piece_count[e][captured]--;
      (c ? pos.black_piece_count : pos.white_piece_count)--;
  }
}

template <int c>
inline void GiveManBack(Position& pos, int captured, int to, int ply) {
  constexpr int e = 1 - c, s = c ? 1 : -1;
  const bool en_passant = ep_capture[ply];
  const int cap_sq = en_passant ? to - 8 * s : to;
  const Bitboard taken = set_mask[cap_sq];
  pos.material -= s * piece_value[captured];
  pos.psq_score -= s * psq_tables[e][captured][cap_sq];
  PieceBoard(pos, e, captured) |= taken;
  (c ? pos.black_pieces : pos.white_pieces) |= taken;
  SliderBoardsAdd(pos, captured, taken);
  AddToOccupancy(pos, cap_sq);
  pos.sq[cap_sq] = -s * captured;
  if (captured == PAWN) {
    pos.piece_count[e][PAWN]++;
    (c ? pos.black_pawn_count : pos.white_pawn_count)++;
  } else if (captured != KING) {
    pos.piece_count[e][captured]++;
    (c ? pos.black_piece_count : pos.white_piece_count)++;
  }
}

// The pawn on the last rank becomes the promoted man (direction 1) or turns back into the pawn
// (direction -1): boards, counts, material and sum.
template <int c>
inline void Promote(Position& pos, int promotion, int to, int direction) {
  constexpr int s = c ? 1 : -1;
  const Bitboard square = set_mask[to];
  pos.piece_count[c][promotion] += direction;
  pos.piece_count[c][PAWN] -= direction;
  (c ? pos.white_pawn_count : pos.black_pawn_count) -= direction;
  (c ? pos.white_piece_count : pos.black_piece_count) += direction;
  pos.material += direction * s * (piece_value[promotion] - piece_value[PAWN]);
  pos.psq_score += direction * s * (psq_tables[c][promotion][to] - psq_tables[c][PAWN][to]);
  PieceBoard(pos, c, PAWN) ^= square;
  PieceBoard(pos, c, promotion) ^= square;
  SliderBoardsToggle(pos, promotion, square);
  pos.sq[to] = s * (direction > 0 ? promotion : PAWN);
}

// The rook's half of castling, both ways (its squares swap roles on the way back).
template <int c>
inline void MoveCastlingRook(Position& pos, int rook_from, int rook_to) {
  constexpr int s = c ? 1 : -1;
  const Bitboard rook_path = set_mask[rook_from] | set_mask[rook_to];
  MoveInOccupancy(pos, rook_from, rook_to);
  PieceBoard(pos, c, ROOK) ^= rook_path;
  pos.rooks_queens ^= rook_path;
  (c ? pos.white_pieces : pos.black_pieces) ^= rook_path;
  pos.sq[rook_to] = s * ROOK;
  pos.sq[rook_from] = 0;
  pos.psq_score += s * (psq_tables[c][ROOK][rook_to] - psq_tables[c][ROOK][rook_from]);
}

// The moving man's own boards and sum; the same exclusive-or takes it back.
template <int c>
inline void MoveMan(Position& pos, int piece, int from, int to, int direction) {
  constexpr int s = c ? 1 : -1;
  const Bitboard path = set_mask[from] | set_mask[to];
  (c ? pos.white_pieces : pos.black_pieces) ^= path;
  PieceBoard(pos, c, piece) ^= path;
  SliderBoardsToggle(pos, piece, path);
  pos.psq_score += direction * s * (psq_tables[c][piece][to] - psq_tables[c][piece][from]);
}

// The keys of the position the move leads to, found before the move is made: the mover leaves
// from and lands on to (as the promoted man when it promotes), the man taken leaves its square,
// castling moves the rook too, and the side to move changes.
template <int c>
inline uint64_t KeyAfter(const Position& pos, Move move) {
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  const int captured = MoveCaptured(move), promotion = MovePromotion(move);
  const int lands = piece == PAWN && promotion ? promotion : piece;
  uint64_t key = pos.hashcode ^ side_key ^ hash_keys[c][piece][from] ^ hash_keys[c][lands][to];
  if (captured) key ^= hash_keys[1 - c][captured][CapturedSquare<c>(pos, to)];
  constexpr int home = c ? E1 : E8;
  if (piece == KING && from == home && (to == home + 2 || to == home - 2))
    key ^= hash_keys[c][ROOK][to > from ? home + 3 : home - 4] ^ hash_keys[c][ROOK][(from + to) / 2];
  return key;
}

template <int c>
inline uint64_t PawnKeyAfter(const Position& pos, Move move) {
  const int from = MoveFrom(move), to = MoveTo(move);
  uint64_t key = pos.pawn_hashcode;
  if (MovePiece(move) == PAWN) key ^= pawn_hash_keys[c][from] ^ (MovePromotion(move) ? 0 : pawn_hash_keys[c][to]);
  if (MoveCaptured(move) == PAWN) key ^= pawn_hash_keys[1 - c][CapturedSquare<c>(pos, to)];
  return key;
}

template <int c>
void Make(Position& pos, Move move, int ply) {
  constexpr int s = c ? 1 : -1;
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  const int captured = MoveCaptured(move), promotion = MovePromotion(move);

  pos.hashcode ^= hash_keys[c][piece][from] ^ hash_keys[c][piece][to] ^ side_key;
  pos.ep_square = 0;
  if (captured)
    TakeMan<c>(pos, captured, to, ply);
  else
    ep_capture[ply] = 0;
  MoveInOccupancy(pos, from, to);
  MoveMan<c>(pos, piece, from, to, 1);
  pos.sq[to] = s * piece;
  pos.sq[from] = 0;

  switch (piece) {
    case PAWN:
      pos.pawn_hashcode ^= pawn_hash_keys[c][from] ^ pawn_hash_keys[c][to];
      // The promotion is looked at first: a two-square step that the validity test lets
      // through from the sixth rank lands on the last one.
      if (promotion) {
        pos.hashcode ^= hash_keys[c][PAWN][to] ^ hash_keys[c][promotion][to];
        pos.pawn_hashcode ^= pawn_hash_keys[c][to];
        Promote<c>(pos, promotion, to, 1);
      } else if (to - from == 16 * s)
        pos.ep_square = from + 8 * s;
      break;
    case ROOK:
      if (from == H1) pos.castling &= ~WHITE_OO;
      if (from == A1) pos.castling &= ~WHITE_OOO;
      if (from == H8) pos.castling &= ~BLACK_OO;
      if (from == A8) pos.castling &= ~BLACK_OOO;
      break;
    case KING: {
      constexpr int home = c ? E1 : E8;
      (c ? pos.white_king_sq : pos.black_king_sq) = to;
      if (from != home) break;
      pos.castling &= c ? ~(WHITE_OO | WHITE_OOO) : ~(BLACK_OO | BLACK_OOO);
      if (to != home + 2 && to != home - 2) break;
      const int rook_from = to > from ? home + 3 : home - 4, rook_to = (from + to) / 2;
      pos.hashcode ^= hash_keys[c][ROOK][rook_from] ^ hash_keys[c][ROOK][rook_to];
      MoveCastlingRook<c>(pos, rook_from, rook_to);
      pos.castling |= c ? WHITE_CASTLED : BLACK_CASTLED;
      break;
    }
  }
}

template <int c>
void Unmake(Position& pos, Move move, int ply) {
  constexpr int s = c ? 1 : -1;
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  const int captured = MoveCaptured(move), promotion = MovePromotion(move);

  RestorePlyState(pos, search_stack[ply]);
  if (promotion) Promote<c>(pos, promotion, to, -1);
  MoveInOccupancy(pos, to, from);
  MoveMan<c>(pos, piece, from, to, -1);
  pos.sq[from] = s * piece;
  pos.sq[to] = 0;
  if (piece == KING) {
    constexpr int home = c ? E1 : E8;
    (c ? pos.white_king_sq : pos.black_king_sq) = from;
    if (from == home && (to == home + 2 || to == home - 2))
      MoveCastlingRook<c>(pos, (from + to) / 2, to > from ? home + 3 : home - 4);
  }
  if (captured) GiveManBack<c>(pos, captured, to, ply);
}

}  // namespace

void MakeBoardMove(Position& pos, Move move, int ply, int wtm) {
  if (wtm)
    Make<1>(pos, move, ply);
  else
    Make<0>(pos, move, ply);
}

uint64_t KeyAfterMove(const Position& pos, Move move, int wtm) {
  return wtm ? KeyAfter<1>(pos, move) : KeyAfter<0>(pos, move);
}

uint64_t PawnKeyAfterMove(const Position& pos, Move move, int wtm) {
  return wtm ? PawnKeyAfter<1>(pos, move) : PawnKeyAfter<0>(pos, move);
}

void UnmakeBoardMove(Position& pos, Move move, int ply, int wtm) {
  if (wtm)
    Unmake<1>(pos, move, ply);
  else
    Unmake<0>(pos, move, ply);
}
