#include "board_and_moves/makemove.h"

#include <cstdio>

#include "board_and_moves/keys.h"
#include "board_and_moves/tables.h"
#include "search/psqtables.h"

PlyState search_stack[MAX_PLY];
int32_t ep_capture[1024];
void (*print_captured_king_path)(int ply) = nullptr;

void SavePlyState(int ply) {
  PlyState& state = search_stack[ply];
  state.ep_square = board.ep_square;
  state.castling = board.castling;
  state.hashcode = board.hashcode;
  state.pawn_hashcode = board.pawn_hashcode;
}

namespace {

// Squares of castling for a colour: the king's home and the rook's corner and landing squares.
struct CastlingSquares {
  int king_from, rook_from, rook_to;
};

// A king move from home two files sideways is castling; returns the rook's squares through *rook.
template <int c>
inline bool IsCastling(int piece, int from, int to, CastlingSquares* rook) {
  constexpr int home = c ? E1 : E8;
  if (piece != KING || from != home || (to != home + 2 && to != home - 2)) return false;
  rook->rook_from = to > from ? home + 3 : home - 4;
  rook->rook_to = to > from ? home + 1 : home - 1;
  return true;
}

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

// The slider unions follow a man of a kind onto or off a square.
inline void SliderBoardsAdd(Position& pos, int code, Bitboard b) {
  if (code == ROOK || code == QUEEN) pos.rooks_queens |= b;
  if (code == BISHOP || code == QUEEN) pos.bishops_queens |= b;
}
inline void SliderBoardsRemove(Position& pos, int code, Bitboard b) {
  if (code == ROOK || code == QUEEN) pos.rooks_queens &= ~b;
  if (code == BISHOP || code == QUEEN) pos.bishops_queens &= ~b;
}

void ReportCapturedKing(int ply, int wtm) {
  printf("Captured king !\n");
  if (!wtm) return;
  if (print_captured_king_path) print_captured_king_path(ply);
  printf("\n");
}

template <int c>
void Make(Position& pos, Move move, int ply) {
  constexpr int e = 1 - c, s = c ? 1 : -1;
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  const int captured = MoveCaptured(move), promotion = MovePromotion(move);
  Bitboard& own = c ? pos.white_pieces : pos.black_pieces;
  Bitboard& enemy = c ? pos.black_pieces : pos.white_pieces;

  // The king has no count of its own.
  if (captured && captured != KING) pos.piece_count[e][captured]--;
  if (promotion) {
    pos.piece_count[c][promotion]++;
    pos.piece_count[c][PAWN]--;
  }
  const bool en_passant = captured && pos.sq[to] == 0;
  ep_capture[ply] = en_passant;
  const int cap_sq = en_passant ? (c ? to - 8 : to + 8) : to;

  pos.hashcode ^= hash_keys[c][piece][from] ^ hash_keys[c][promotion ? promotion : piece][to] ^ side_key;
  if (piece == PAWN) pos.pawn_hashcode ^= pawn_hash_keys[c][from] ^ (promotion ? 0 : pawn_hash_keys[c][to]);
  if (captured) {
    pos.hashcode ^= hash_keys[e][captured][cap_sq];
    if (captured == PAWN) pos.pawn_hashcode ^= pawn_hash_keys[e][cap_sq];
  }
  CastlingSquares rook;
  const bool castling = IsCastling<c>(piece, from, to, &rook);
  if (castling) pos.hashcode ^= hash_keys[c][ROOK][rook.rook_from] ^ hash_keys[c][ROOK][rook.rook_to];

  MoveInOccupancy(pos, from, to);
  pos.ep_square = 0;
  own = (own & ~set_mask[from]) | set_mask[to];
  if (pos.sq[to]) enemy &= ~set_mask[to];

  int32_t psq = psq_tables[c][piece][to] - psq_tables[c][piece][from];
  if (captured) {
    if (captured == PAWN) (c ? pos.black_pawn_count : pos.white_pawn_count)--;
    else if (captured != KING) (c ? pos.black_piece_count : pos.white_piece_count)--;
    pos.material += s * piece_value[captured];
    psq += psq_tables[e][captured][cap_sq];
  }
  if (castling) psq += psq_tables[c][ROOK][rook.rook_to] - psq_tables[c][ROOK][rook.rook_from];
  if (promotion) {
    (c ? pos.white_pawn_count : pos.black_pawn_count)--;
    (c ? pos.white_piece_count : pos.black_piece_count)++;
    pos.material += s * (piece_value[promotion] - piece_value[PAWN]);
    psq += psq_tables[c][promotion][to] - psq_tables[c][PAWN][to];
  }
  pos.psq_score += s * psq;

  if (captured) {
    const Bitboard taken = set_mask[cap_sq];
    PieceBoard(pos, e, captured) &= ~taken;
    SliderBoardsRemove(pos, captured, taken);
    if (en_passant) {
      RemoveFromOccupancy(pos, cap_sq);
      enemy &= ~taken;
      pos.sq[cap_sq] = 0;
    } else if (captured == ROOK) {
      if (to == (c ? H8 : H1)) pos.castling &= ~(c ? BLACK_OO : WHITE_OO);
      if (to == (c ? A8 : A1)) pos.castling &= ~(c ? BLACK_OOO : WHITE_OOO);
    } else if (captured == KING) {
      // A king is taken only in a set-up where the side not to move stood in check. It leaves
      // its board like any man, so the position stays whole until the move is taken back.
      ReportCapturedKing(ply, c);
    }
  }
  pos.sq[to] = s * piece;
  pos.sq[from] = 0;

  const Bitboard path = set_mask[from] | set_mask[to];
  PieceBoard(pos, c, piece) ^= path;
  if (piece == ROOK || piece == QUEEN) pos.rooks_queens ^= path;
  if (piece == BISHOP || piece == QUEEN) pos.bishops_queens ^= path;
  switch (piece) {
    case PAWN:
      // The promotion is looked at first: a two-square step that the validity test lets
      // through from the sixth rank lands on the last one.
      if (promotion) {
        pos.sq[to] = s * promotion;
        PieceBoard(pos, c, PAWN) &= ~set_mask[to];
        PieceBoard(pos, c, promotion) |= set_mask[to];
        SliderBoardsAdd(pos, promotion, set_mask[to]);
      } else if (to - from == 16 * s) {
        pos.ep_square = from + 8 * s;
      }
      break;
    case ROOK:
      if (from == H1) pos.castling &= ~WHITE_OO;
      if (from == A1) pos.castling &= ~WHITE_OOO;
      if (from == H8) pos.castling &= ~BLACK_OO;
      if (from == A8) pos.castling &= ~BLACK_OOO;
      break;
    case KING:
      (c ? pos.white_king_sq : pos.black_king_sq) = to;
      if (from == (c ? E1 : E8)) pos.castling &= c ? ~(WHITE_OO | WHITE_OOO) : ~(BLACK_OO | BLACK_OOO);
      if (castling) {
        MoveInOccupancy(pos, rook.rook_from, rook.rook_to);
        const Bitboard rook_path = set_mask[rook.rook_from] | set_mask[rook.rook_to];
        PieceBoard(pos, c, ROOK) ^= rook_path;
        pos.rooks_queens ^= rook_path;
        own ^= rook_path;
        pos.sq[rook.rook_to] = s * ROOK;
        pos.sq[rook.rook_from] = 0;
        pos.castling |= c ? WHITE_CASTLED : BLACK_CASTLED;
      }
      break;
  }
}

template <int c>
void Unmake(Position& pos, Move move, int ply) {
  constexpr int e = 1 - c, s = c ? 1 : -1;
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  const int captured = MoveCaptured(move), promotion = MovePromotion(move);
  Bitboard& own = c ? pos.white_pieces : pos.black_pieces;
  Bitboard& enemy = c ? pos.black_pieces : pos.white_pieces;

  if (captured && captured != KING) pos.piece_count[e][captured]++;
  if (promotion) {
    pos.piece_count[c][promotion]--;
    pos.piece_count[c][PAWN]++;
  }
  const PlyState& state = search_stack[ply];
  pos.ep_square = state.ep_square;
  pos.castling = state.castling;
  pos.hashcode = state.hashcode;
  pos.pawn_hashcode = state.pawn_hashcode;
  const bool en_passant = ep_capture[ply];
  const int cap_sq = en_passant ? (c ? to - 8 : to + 8) : to;

  MoveInOccupancy(pos, to, from);
  own = (own & ~set_mask[to]) | set_mask[from];

  CastlingSquares rook;
  const bool castling = IsCastling<c>(piece, from, to, &rook);
  int32_t psq = psq_tables[c][piece][to] - psq_tables[c][piece][from];
  if (captured) {
    if (captured == PAWN) (c ? pos.black_pawn_count : pos.white_pawn_count)++;
    else if (captured != KING) (c ? pos.black_piece_count : pos.white_piece_count)++;
    pos.material -= s * piece_value[captured];
    psq += psq_tables[e][captured][cap_sq];
  }
  if (castling) psq += psq_tables[c][ROOK][rook.rook_to] - psq_tables[c][ROOK][rook.rook_from];
  if (promotion) {
    (c ? pos.white_pawn_count : pos.black_pawn_count)++;
    (c ? pos.white_piece_count : pos.black_piece_count)--;
    pos.material -= s * (piece_value[promotion] - piece_value[PAWN]);
    psq += psq_tables[c][promotion][to] - psq_tables[c][PAWN][to];
  }
  pos.psq_score -= s * psq;

  if (captured && !en_passant) {
    AddToOccupancy(pos, to);
    enemy |= set_mask[to];
    pos.sq[to] = -s * captured;
  } else {
    pos.sq[to] = 0;
    if (en_passant) pos.sq[cap_sq] = -s * PAWN;
  }
  pos.sq[from] = s * piece;

  const Bitboard path = set_mask[from] | set_mask[to];
  if (promotion) {
    PieceBoard(pos, c, PAWN) |= set_mask[from];
    PieceBoard(pos, c, promotion) &= ~set_mask[to];
    SliderBoardsRemove(pos, promotion, set_mask[to]);
  } else {
    PieceBoard(pos, c, piece) ^= path;
    if (piece == ROOK || piece == QUEEN) pos.rooks_queens ^= path;
    if (piece == BISHOP || piece == QUEEN) pos.bishops_queens ^= path;
  }
  if (piece == KING) {
    (c ? pos.white_king_sq : pos.black_king_sq) = from;
    if (castling) {
      MoveInOccupancy(pos, rook.rook_to, rook.rook_from);
      const Bitboard rook_path = set_mask[rook.rook_from] | set_mask[rook.rook_to];
      PieceBoard(pos, c, ROOK) ^= rook_path;
      pos.rooks_queens ^= rook_path;
      own ^= rook_path;
      pos.sq[rook.rook_from] = s * ROOK;
      pos.sq[rook.rook_to] = 0;
    }
  }

  if (captured) {
    const Bitboard taken = set_mask[cap_sq];
    PieceBoard(pos, e, captured) |= taken;
    SliderBoardsAdd(pos, captured, taken);
    if (en_passant) {
      AddToOccupancy(pos, cap_sq);
      enemy |= taken;
    }
  }
}

}  // namespace

void MakeBoardMove(Position& pos, Move move, int ply, int wtm) {
  if (wtm)
    Make<1>(pos, move, ply);
  else
    Make<0>(pos, move, ply);
}

void UnmakeBoardMove(Position& pos, Move move, int ply, int wtm) {
  if (wtm)
    Unmake<1>(pos, move, ply);
  else
    Unmake<0>(pos, move, ply);
}
