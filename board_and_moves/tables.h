// Every constant table of geometry and pawn structure, built once by InitTables at start-up
// and read-only afterwards: hot paths look squares up instead of computing them.
#pragma once
#include "board_and_moves/position.h"

struct DiagonalAttacks {
  Bitboard attacksA1[256];
  int32_t shiftA1;
  Bitboard attacksH1[256];
  int32_t shiftH1;
};

extern Bitboard rank_mask[8];
extern Bitboard file_mask[8];
constexpr Bitboard not_file_a = 0xfefefefefefefefeULL;
constexpr Bitboard not_file_h = 0x7f7f7f7f7f7f7f7fULL;
extern Bitboard set_mask[64];
extern Bitboard set_mask90[64], set_maskA1[64], set_maskH1[64];
extern Bitboard clear_mask90[64], clear_maskA1[64], clear_maskH1[64];
extern Bitboard white_oo_path, white_ooo_path, black_oo_path, black_ooo_path;

extern Bitboard rank_attacks[64][256];
extern Bitboard file_attacks[64][256];
extern DiagonalAttacks diag_attacks[64];

extern Bitboard white_pawn_attacks[64];
extern Bitboard black_pawn_attacks[64];
extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];

extern Bitboard ray_east[64], ray_west[64], ray_north[64], ray_south[64];
extern Bitboard ray_northeast[64], ray_northwest[64], ray_southeast[64], ray_southwest[64];
extern int32_t directions[64][64];

extern Bitboard passed_mask[2][64];
extern Bitboard adjacent_front_mask[2][64];
extern Bitboard support_mask[2][64];
extern Bitboard adjacent_files[8];
extern Bitboard pawn_square[2][64];
extern int32_t island_score[256];

// Squares reached by repeating one step (df, dr) from s up to the edge, s excluded; the
// compiler can build tables from it too.
constexpr Bitboard Ray(int s, int df, int dr) {
  Bitboard ray = 0;
  for (int f = File(s) + df, r = Rank(s) + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr)
    ray |= Bitboard(1) << (8 * r + f);
  return ray;
}

void InitTables();
void InitMasks();
void InitRotatedMasks();
void InitRankFileAttacks();
void InitDiagonalAttacks();
void InitPawnAttacks();
void InitKnightAttacks();
void InitKingAttacks();
void InitRays();
void InitPassedMasks();
void InitSupportMasks();
void InitAdjacentFiles();
void InitPawnSquare();
void InitPawnIslands();

// Slider attack sets under the current occupancy of `board`.
inline Bitboard RankAttacks(int s) { return rank_attacks[s][(board.all >> (8 * Rank(s))) & 255]; }
inline Bitboard FileAttacks(int s) { return file_attacks[s][(board.bit90 >> (8 * File(s))) & 255]; }
inline Bitboard DiagA1Attacks(int s) {
  const DiagonalAttacks& d = diag_attacks[s];
  return d.attacksA1[(board.bitA1 >> d.shiftA1) & 255];
}
inline Bitboard DiagH1Attacks(int s) {
  const DiagonalAttacks& d = diag_attacks[s];
  return d.attacksH1[(board.bitH1 >> d.shiftH1) & 255];
}
inline Bitboard RookAttacks(int s) { return RankAttacks(s) | FileAttacks(s); }
inline Bitboard BishopAttacks(int s) { return DiagA1Attacks(s) | DiagH1Attacks(s); }
inline Bitboard QueenAttacks(int s) { return RookAttacks(s) | BishopAttacks(s); }
