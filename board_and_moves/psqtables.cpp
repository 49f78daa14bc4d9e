/*
 * Builds the piece-square tables for one position and scores a position from them.
 * InitPieceSquareTables zeroes psq_tables, fills White's rows (colour 1) through the vertical
 * mirror and Black's (colour 0) straight from the base tables, and picks each king's table from
 * the opponent's non-pawn material. ComputePsqScore sums whatever tables the last
 * InitPieceSquareTables call left.
 */
#include "board_and_moves/psqtables.h"

#include <cstring>

#include "board_and_moves/game.h"

// Indexed [colour][piece code][square]; row 0 and the queen row are never filled, so they stay
// zero.
int32_t psq_tables[2][7][64];
int32_t white_development, black_development;
int32_t white_castle_penalty, black_castle_penalty;

namespace {
// The opening terms (development, lost castling) count while the game record holds fewer plies.
constexpr int32_t OPENING_TERMS_PLIES = 30;
constexpr int32_t LOST_CASTLING_PENALTY = -300;
// Each king takes its endgame table once the opponent's men besides pawns are worth less than
// a queen.
constexpr int32_t KING_ENDGAME_MATERIAL = piece_value[QUEEN];
// The knight, bishop and king base tables are written in tenths of their value.
constexpr int32_t BASE_TABLE_SCALE = 10;
// A rook on the opponent's back rank.
constexpr int32_t ROOK_BACK_RANK_BONUS = 50;

// The base tables are written as a board is read, rank 8 first: a white man's entry stands
// at the mirrored square, a black man's at the square itself.
const int32_t pawn_psq[64] = {
  0,  0,   0,   0,    0,    0,   0,   0,
  50, 100, 150, 200,  200,  150, 100, 50,
  40, 80,  120, 160,  160,  120, 80,  40,
  10, 35,  40,  60,   60,   40,  35,  10,
  20, 45,  60,  80,   80,   60,  45,  20,
  10, 20,  30,  -80,  -80,  30,  20,  10,
  0,  0,   0,   -400, -400, 0,   0,   0,
  0,  0,   0,   0,    0,    0,   0,   0};

const int32_t knight_psq[64] = {
  -10, -10, -10, -10, -10, -10, -10, -10,
  -10, 0,   0,   0,   0,   0,   0,   -10,
  -10, 0,   5,   5,   5,   5,   0,   -10,
  0,   0,   5,   10,  10,  5,   0,   0,
  0,   0,   5,   10,  10,  5,   0,   0,
  -10, 0,   5,   5,   5,   5,   0,   -10,
  -10, 0,   0,   0,   0,   0,   0,   -10,
  -10, -30, -10, -10, -10, -10, -30, -10};

const int32_t bishop_psq[64] = {
  -10, -10, -10, -10, -10, -10, -10, -10,
  -10, 0,   0,   0,   0,   0,   0,   -10,
  -10, 0,   5,   5,   5,   5,   0,   -10,
  -10, 0,   5,   10,  10,  5,   0,   -10,
  -10, 0,   5,   10,  10,  5,   0,   -10,
  -10, 0,   5,   5,   5,   5,   0,   -10,
  -10, 0,   0,   0,   0,   0,   0,   -10,
  -10, -10, -20, -10, -10, -20, -10, -10};

const int32_t king_end_psq[64] = {
  0,  10, 20, 30, 30, 20, 10, 0,
  10, 20, 30, 40, 40, 30, 20, 10,
  20, 30, 40, 50, 50, 40, 30, 20,
  30, 40, 50, 60, 60, 50, 40, 30,
  30, 40, 50, 60, 60, 50, 40, 30,
  20, 30, 40, 50, 50, 40, 30, 20,
  10, 20, 30, 40, 40, 30, 20, 10,
  0,  10, 20, 30, 30, 20, 10, 0};

const int32_t king_middle_psq[64] = {
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  8,  7,  -4, -4, -4, -4, 3,  0,
  9,  9,  8,  -4, 0,  -4, 8,  3};

// Knights and bishops count at one value, rooks and queens at theirs, and pawns and king not at
// all. An opponent left with just a queen sums to exactly KING_ENDGAME_MATERIAL, which is not
// less, so the king keeps its middle table.
int32_t NonPawnMaterial(const Position& pos, int colour) {
  Bitboard minors = colour ? pos.wKnights | pos.wBishops : pos.bKnights | pos.bBishops;
  Bitboard rooks = colour ? pos.wRooks : pos.bRooks;
  Bitboard queens = colour ? pos.wQueens : pos.bQueens;
  static_assert(piece_value[KNIGHT] == piece_value[BISHOP], "the minors are counted together");
  return piece_value[KNIGHT] * BitCount(minors) + piece_value[ROOK] * BitCount(rooks) +
         piece_value[QUEEN] * BitCount(queens);
}
}  // namespace

void InitPieceSquareTables(const Position& pos) {
  std::memset(psq_tables, 0, sizeof(psq_tables));
  int32_t white_material = NonPawnMaterial(pos, 1);
  int32_t black_material = NonPawnMaterial(pos, 0);

  bool opening = game_record.count < OPENING_TERMS_PLIES;
  // With 30 or more plies recorded, both penalties and both development flags are 0; before that,
  // a side gets the penalty while it still holds at least one castling right.
  white_castle_penalty = opening && (pos.castling & (WHITE_OO | WHITE_OOO)) ? LOST_CASTLING_PENALTY : 0;
  black_castle_penalty = opening && (pos.castling & (BLACK_OO | BLACK_OOO)) ? LOST_CASTLING_PENALTY : 0;
  white_development = black_development = opening ? 1 : 0;

  for (int s = 0; s < 64; s++) {
    // Example: a white pawn on e2 is square 12, mirrored to 52, and reads -400 from the printed
    // rank 2 row, the same entry a black pawn on e7 reads directly.
    int w = flip_square[s];
    psq_tables[1][PAWN][s] = pawn_psq[w];
    psq_tables[1][KNIGHT][s] = BASE_TABLE_SCALE * knight_psq[w];
    psq_tables[1][BISHOP][s] = BASE_TABLE_SCALE * bishop_psq[w];
    psq_tables[0][PAWN][s] = pawn_psq[s];
    psq_tables[0][KNIGHT][s] = BASE_TABLE_SCALE * knight_psq[s];
    psq_tables[0][BISHOP][s] = BASE_TABLE_SCALE * bishop_psq[s];
    // White's king table depends on Black's material and Black's on White's.
    psq_tables[1][KING][s] =
        BASE_TABLE_SCALE * (black_material < KING_ENDGAME_MATERIAL ? king_end_psq[w] : king_middle_psq[w]);
    psq_tables[0][KING][s] =
        BASE_TABLE_SCALE * (white_material < KING_ENDGAME_MATERIAL ? king_end_psq[s] : king_middle_psq[s]);
  }
  // Rooks get only this bonus, White's on rank 8 and Black's on rank 1; every other rook square
  // stays 0.
  for (int s = A8; s <= H8; s++) psq_tables[1][ROOK][s] = ROOK_BACK_RANK_BONUS;
  for (int s = A1; s <= H1; s++) psq_tables[0][ROOK][s] = ROOK_BACK_RANK_BONUS;
}

int32_t ComputePsqScore(const Position& pos) {
  int32_t score = 0;
  for (int s = 0; s < 64; s++) {
    int man = pos.sq[s];
    // Positive codes are White's and add, negative codes are Black's and subtract with the code
    // negated, so the score is White minus Black; empty squares add nothing.
    if (man > 0) score += psq_tables[1][man][s];
    if (man < 0) score -= psq_tables[0][-man][s];
  }
  return score;
}
