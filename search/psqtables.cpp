/*
 * Builds piece-square tables for the position on the board and the length of the game, and sums
 * them over the board as White's entries minus Black's. InitPieceSquareTables must run before
 * ComputePsqScore, because the sum only reads the tables it fills. The same call also sets the
 * development flags and castling penalties.
 */
#include "search/psqtables.h"

#include <cstring>

#include "board_and_moves/game.h"
#include "board_and_moves/position.h"

// Indexed by colour (1 White, 0 Black), piece and square; the queen tables and every entry not
// written below stay 0.
int32_t psq_tables[2][7][64];
// Both are set only by InitPieceSquareTables, from the game's length and castling rights.
int32_t white_development, black_development;
int32_t white_castle_penalty, black_castle_penalty;

namespace {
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

// Example: two rooks and a knight give 2 * 5000 + 3000 = 13000.
int32_t NonPawnMaterial(int colour) {
  Bitboard minors = colour ? board.wKnights | board.wBishops : board.bKnights | board.bBishops;
  Bitboard rooks = colour ? board.wRooks : board.bRooks;
  Bitboard queens = colour ? board.wQueens : board.bQueens;
  return 3000 * BitCount(minors) + 5000 * BitCount(rooks) + 9000 * BitCount(queens);
}
}  // namespace

void InitPieceSquareTables() {
  std::memset(psq_tables, 0, sizeof(psq_tables));
  int32_t white_material = NonPawnMaterial(1);
  int32_t black_material = NonPawnMaterial(0);

  // The opening lasts while the game record holds fewer than 30 entries; the flags and penalties
  // below are non-zero only then.
  bool opening = game_record.count < 30;
  white_castle_penalty = opening && (board.castling & 3) ? -300 : 0;
  black_castle_penalty = opening && (board.castling & 12) ? -300 : 0;
  white_development = black_development = opening ? 1 : 0;

  for (int s = 0; s < 64; s++) {
    // w is the mirrored square, where a White man's entry stands in the base tables.
    int w = flip_square[s];
    psq_tables[1][PAWN][s] = pawn_psq[w];
    psq_tables[1][KNIGHT][s] = 10 * knight_psq[w];
    psq_tables[1][BISHOP][s] = 10 * bishop_psq[w];
    psq_tables[0][PAWN][s] = pawn_psq[s];
    psq_tables[0][KNIGHT][s] = 10 * knight_psq[s];
    psq_tables[0][BISHOP][s] = 10 * bishop_psq[s];
    // The king takes its end table once the other side's non-pawn material falls below 9000: a
    // rook and a minor (8000) qualify, a lone queen (9000) does not.
    psq_tables[1][KING][s] = 10 * (black_material < 9000 ? king_end_psq[w] : king_middle_psq[w]);
    psq_tables[0][KING][s] = 10 * (white_material < 9000 ? king_end_psq[s] : king_middle_psq[s]);
  }
  // A White rook earns 50 on A8 to H8 and a Black one on A1 to H1; every other rook square stays
  // 0.
  for (int s = A8; s <= H8; s++) psq_tables[1][ROOK][s] = 50;
  for (int s = A1; s <= H1; s++) psq_tables[0][ROOK][s] = 50;
}

int32_t ComputePsqScore() {
  int32_t score = 0;
  for (int s = 0; s < 64; s++) {
    int man = board.sq[s];
    // Positive squares hold White men and negative ones Black men, so empty squares add nothing.
    if (man > 0) score += psq_tables[1][man][s];
    if (man < 0) score -= psq_tables[0][-man][s];
  }
  return score;
}
