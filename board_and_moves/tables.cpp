/*
 * Builds the global lookup tables of board geometry and pawn structure, once, before anything
 * reads them. Slider tables are indexed by square and by an 8-bit occupancy of one line, so a
 * lookup replaces a ray walk. Leaper tables, rays and the square-to-square step table are filled
 * per square, and pawn masks are built from the rank and file masks. InitTables runs the builders
 * in an order where each table it reads is already filled.
 */
#include "board_and_moves/tables.h"

#include <algorithm>
#include <cstdlib>

#include "board_and_moves/keys.h"

Bitboard rank_mask[8];
Bitboard file_mask[8];
Bitboard set_mask[64];
Bitboard set_mask90[64], set_maskA1[64], set_maskH1[64];
Bitboard clear_mask90[64], clear_maskA1[64], clear_maskH1[64];
Bitboard white_oo_path, white_ooo_path, black_oo_path, black_ooo_path;
Bitboard rank_attacks[64][256];
Bitboard file_attacks[64][256];
DiagonalAttacks diag_attacks[64];
Bitboard white_pawn_attacks[64];
Bitboard black_pawn_attacks[64];
Bitboard knight_attacks[64];
Bitboard king_attacks[64];
Bitboard ray_east[64], ray_west[64], ray_north[64], ray_south[64];
Bitboard ray_northeast[64], ray_northwest[64], ray_southeast[64], ray_southwest[64];
int32_t directions[64][64];
Bitboard passed_mask[2][64];
Bitboard adjacent_front_mask[2][64];
Bitboard support_mask[2][64];
Bitboard adjacent_files[8];
Bitboard pawn_square[2][64];
int32_t island_score[256];

namespace {

Bitboard Bit(int s) { return Bitboard(1) << s; }

bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Line positions reached from p on a line of `length` squares with occupancy byte occ:
// every square up to and including the first occupied one in each direction.
unsigned LineAttacks(int p, int length, unsigned occ) {
  unsigned reach = 0;
  for (int q = p - 1; q >= 0; q--) {
    reach |= 1u << q;
    if (occ & (1u << q)) break;
  }
  for (int q = p + 1; q < length; q++) {
    reach |= 1u << q;
    if (occ & (1u << q)) break;
  }
  return reach;
}

// `steps` holds file and rank offsets; a step that leaves the board is dropped rather than
// wrapping. Example: a knight on a1 keeps only b3 and c2.
Bitboard Leaps(int s, const int (*steps)[2], int n) {
  Bitboard targets = 0;
  for (int i = 0; i < n; i++) {
    int f = File(s) + steps[i][0], r = Rank(s) + steps[i][1];
    if (OnBoard(f, r)) targets |= Bit(8 * r + f);
  }
  return targets;
}

// Ranks strictly ahead of `rank` for a colour, as a board of whole ranks.
Bitboard RanksAhead(int colour, int rank) {
  Bitboard ranks = 0;
  // A non-zero colour looks up the board, toward higher ranks; colour 0 looks down.
  if (colour)
    for (int r = rank + 1; r < 8; r++) ranks |= rank_mask[r];
  else
    for (int r = rank - 1; r >= 0; r--) ranks |= rank_mask[r];
  return ranks;
}

// The files on either side of file f that exist.
Bitboard SideFiles(int f) {
  Bitboard sides = 0;
  if (f > 0) sides |= file_mask[f - 1];
  if (f < 7) sides |= file_mask[f + 1];
  return sides;
}

}  // namespace

void InitMasks() {
  // SideFiles and RanksAhead read these masks, so this must run before the pawn-mask builders.
  for (int r = 0; r < 8; r++) rank_mask[r] = Bitboard(0xff) << (8 * r);
  for (int f = 0; f < 8; f++) file_mask[f] = 0x0101010101010101ULL << f;
  for (int s = 0; s < 64; s++) set_mask[s] = Bit(s);
}

void InitRotatedMasks() {
  for (int s = 0; s < 64; s++) {
    set_mask90[s] = Bit(rotate90[s]);
    set_maskA1[s] = Bit(rotateA1[s]);
    set_maskH1[s] = Bit(rotateH1[s]);
    clear_mask90[s] = ~set_mask90[s];
    clear_maskA1[s] = ~set_maskA1[s];
    clear_maskH1[s] = ~set_maskH1[s];
  }
  // The squares between king and rook that castling needs empty.
  white_oo_path = Bit(F1) | Bit(G1);
  white_ooo_path = Bit(B1) | Bit(C1) | Bit(D1);
  black_oo_path = Bit(F8) | Bit(G8);
  black_ooo_path = Bit(B8) | Bit(C8) | Bit(D8);
}

void InitRankFileAttacks() {
  for (int s = 0; s < 64; s++) {
    for (unsigned occ = 0; occ < 256; occ++) {
      unsigned along_rank = LineAttacks(File(s), 8, occ);
      // On a file, position j counts down from rank 8. Example: e4 (rank index 3) sits at position
      // 4.
      unsigned along_file = LineAttacks(7 - Rank(s), 8, occ);  // bit j is rank 8 - j
      Bitboard rank_set = 0, file_set = 0;
      for (int p = 0; p < 8; p++) {
        // The line bitmap is mapped back onto real squares, so a lookup returns ordinary board
        // bits.
        if (along_rank & (1u << p)) rank_set |= Bit(8 * Rank(s) + p);
        if (along_file & (1u << p)) file_set |= Bit(8 * (7 - p) + File(s));
      }
      rank_attacks[s][occ] = rank_set;
      file_attacks[s][occ] = file_set;
    }
  }
}

void InitDiagonalAttacks() {
  for (int s = 0; s < 64; s++) {
    int f = File(s), r = Rank(s);
    // a1-h8 diagonal: from its lowest square, each next square 9 higher.
    int lowA1 = s - 9 * std::min(f, r);
    int lengthA1 = 8 - std::abs(f - r);
    // h1-a8 diagonal: from its square on the lowest file, each next square 7 lower.
    int lowH1 = s + 7 * std::min(f, 7 - r);
    int c = f + r;
    int lengthH1 = std::min(7, c) - std::max(0, c - 7) + 1;
    DiagonalAttacks& d = diag_attacks[s];
    // The rotated bit of the line's lowest square, so that DiagA1Attacks and DiagH1Attacks can
    // shift that line's byte down to bit 0.
    d.shiftA1 = rotateA1[lowA1];
    d.shiftH1 = rotateH1[lowH1];
    for (unsigned occ = 0; occ < 256; occ++) {
      unsigned reachA1 = LineAttacks(std::min(f, r), lengthA1, occ);
      unsigned reachH1 = LineAttacks(std::min(f, 7 - r), lengthH1, occ);
      Bitboard a1 = 0, h1 = 0;
      for (int i = 0; i < 8; i++) {
        if (reachA1 & (1u << i)) a1 |= Bit(lowA1 + 9 * i);
        if (reachH1 & (1u << i)) h1 |= Bit(lowH1 - 7 * i);
      }
      d.attacksA1[occ] = a1;
      d.attacksH1[occ] = h1;
    }
  }
}

void InitPawnAttacks() {
  for (int s = 0; s < 64; s++) {
    Bitboard w = 0, b = 0;
    // The rank guard stops a pawn on the last rank from reaching past the board; the file guards
    // stop a capture from wrapping to the other edge.
    if (Rank(s) < 7) {
      if (File(s) > 0) w |= Bit(s + 7);
      if (File(s) < 7) w |= Bit(s + 9);
    }
    if (Rank(s) > 0) {
      if (File(s) > 0) b |= Bit(s - 9);
      if (File(s) < 7) b |= Bit(s - 7);
    }
    white_pawn_attacks[s] = w;
    black_pawn_attacks[s] = b;
  }
}

void InitKnightAttacks() {
  static const int steps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (int s = 0; s < 64; s++) knight_attacks[s] = Leaps(s, steps, 8);
}

void InitKingAttacks() {
  static const int steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (int s = 0; s < 64; s++) king_attacks[s] = Leaps(s, steps, 8);
}

void InitRays() {
  struct RayKind {
    Bitboard* table;
    int df, dr, step;
  };
  const RayKind kinds[8] = {{ray_east, 1, 0, 1},       {ray_west, -1, 0, -1},     {ray_north, 0, 1, 8},
                            {ray_south, 0, -1, -8},    {ray_northeast, 1, 1, 9},  {ray_northwest, -1, 1, 7},
                            {ray_southeast, 1, -1, -7}, {ray_southwest, -1, -1, -9}};
  // Pairs that share no line, and a square with itself, keep step 0.
  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) directions[a][b] = 0;
  for (const RayKind& k : kinds) {
    for (int s = 0; s < 64; s++) {
      k.table[s] = Ray(s, k.df, k.dr);
      Bitboard targets = k.table[s];
      while (targets) {
        // Example: directions[A1][H8] is 9, the step that leads from a1 toward h8.
        directions[s][FirstOne(targets)] = k.step;
        targets &= targets - 1;
      }
    }
  }
}

void InitPassedMasks() {
  for (int colour = 0; colour < 2; colour++) {
    const Bitboard* attacks = colour ? white_pawn_attacks : black_pawn_attacks;
    for (int s = 0; s < 64; s++) {
      passed_mask[colour][s] = adjacent_front_mask[colour][s] = 0;
      // Pawns on the first or last rank get empty masks.
      if (Rank(s) == 0 || Rank(s) == 7) continue;
      Bitboard ahead = RanksAhead(colour, Rank(s));
      Bitboard sides = SideFiles(File(s));
      passed_mask[colour][s] = ahead & (sides | file_mask[File(s)]) & ~attacks[s];
      adjacent_front_mask[colour][s] = ahead & sides;
    }
  }
}

void InitSupportMasks() {
  for (int colour = 0; colour < 2; colour++) {
    for (int s = 0; s < 64; s++) {
      support_mask[colour][s] = 0;
      if (Rank(s) == 0 || Rank(s) == 7) continue;
      Bitboard ranks = 0;
      // Colour 1 takes ranks from the pawn's own rank down to the second; colour 0 takes ranks
      // from its own rank up to the seventh.
      if (colour)
        for (int r = Rank(s); r >= 1; r--) ranks |= rank_mask[r];
      else
        for (int r = Rank(s); r <= 6; r++) ranks |= rank_mask[r];
      support_mask[colour][s] = SideFiles(File(s)) & ranks;
    }
  }
}

void InitAdjacentFiles() {
  for (int f = 0; f < 8; f++) adjacent_files[f] = SideFiles(f);
}

void InitPawnSquare() {
  for (int s = 0; s < 64; s++) {
    pawn_square[1][s] = 0;
    int r = Rank(s), f = File(s);
    // Only ranks 3 to 7 are built here; rank 8 stays empty and rank 2 is copied below.
    if (r < 2 || r > 6) continue;
    int d = 7 - r;
    // Example e5 (f=4, r=4): d=3, so ranks 5 to 8 on files b to h.
    for (int rank = r; rank < 8; rank++)
      for (int file = std::max(0, f - d); file <= std::min(7, f + d); file++) pawn_square[1][s] |= Bit(8 * rank + file);
  }
  // A pawn on its home rank may double-step, so it is as far on as the square in front.
  for (int s = A2; s <= H2; s++) pawn_square[1][s] = pawn_square[1][s + 8];
  // Flipping the square's rank (s^56) and byte-swapping the board mirrors colour 1's squares
  // vertically to give colour 0's.
  for (int s = 0; s < 64; s++) pawn_square[0][s] = __builtin_bswap64(pawn_square[1][s ^ 56]);
}

void InitPawnIslands() {
  static const int32_t by_islands[5] = {0, 50, 50, -50, -50};
  for (int files = 0; files < 256; files++) {
    int islands = 0;
    for (int f = 0; f < 8; f++)
      if ((files & (1 << f)) && (f == 0 || !(files & (1 << (f - 1))))) islands++;
    island_score[files] = by_islands[islands];
  }
}

void InitTables() {
  // InitMasks runs first because later builders read rank_mask and file_mask. InitPawnAttacks runs
  // before InitPassedMasks, which reads its tables.
  InitMasks();
  InitRotatedMasks();
  InitRankFileAttacks();
  InitDiagonalAttacks();
  InitPawnAttacks();
  InitKnightAttacks();
  InitKingAttacks();
  InitHashKeys();
  InitRays();
  InitPassedMasks();
  InitSupportMasks();
  InitAdjacentFiles();
  InitPawnSquare();
  InitPawnIslands();
}
