/*
 * Checks the precomputed board tables two ways: against hand-worked squares and codes, and against
 * values computed independently in the test. These include bit scans, rotation maps, move codes,
 * attack and ray tables, pawn masks, island scores and castling paths. MatchRayWalks writes random
 * occupancies into the global board and restores a default Position at its end, so later tests see
 * an empty board.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board_and_moves/tables.h"

namespace {
// Sets bit s for each listed square, so A1 is bit 0 and H8 bit 63.
Bitboard Squares(std::initializer_list<int> squares) {
  Bitboard b = 0;
  for (int s : squares) b |= Bitboard(1) << s;
  return b;
}

TEST(BitHelpers, FirstOneAndBitCount) {
  // An empty board and a lone A1 both give 0, so this result alone cannot tell them apart.
  EXPECT_EQ(FirstOne(0), 0);
  EXPECT_EQ(FirstOne(Squares({A1})), 0);
  EXPECT_EQ(FirstOne(Squares({H8})), 63);
  EXPECT_EQ(FirstOne(Squares({B1, H8})), 1);
  EXPECT_EQ(BitCount(0), 0);
  EXPECT_EQ(BitCount(~Bitboard(0)), 64);
}

TEST(RotateBitboard, MapsArePermutations) {
  for (const uint8_t* map : {rotate90, rotateA1, rotateH1}) {
    // The full board maps onto itself, so the 64 single squares cover all 64 bits and each map is
    // a permutation.
    EXPECT_EQ(RotateBitboard(~Bitboard(0), map), ~Bitboard(0));
    for (int s = 0; s < 64; s++) EXPECT_EQ(RotateBitboard(Squares({s}), map), Bitboard(1) << map[s]);
  }
  for (int s = 0; s < 64; s++) {
    // For example, E2 (file 4, rank 1, index 12) goes to 8*4+7-1 = 38, and fen_square flips the
    // rank, so A1 (0) pairs with A8 (56).
    EXPECT_EQ(rotate90[s], 8 * File(s) + 7 - Rank(s));
    EXPECT_EQ(fen_square[s], s ^ 56);
  }
  // The long diagonals occupy bits 28 to 35.
  for (int i = 0; i < 8; i++) {
    // The A1-H8 squares 0, 9, ..., 63 and the H1-A8 squares 56, 49, ..., 7 both land on bits 28 to
    // 35.
    EXPECT_EQ(rotateA1[9 * i], 28 + i);
    EXPECT_EQ(rotateH1[56 - 7 * i], 28 + i);
  }
}

TEST(MoveCode, FieldsAndCastlingCodes) {
  Move ep = EncodeMove(E5, D6, PAWN, PAWN);
  EXPECT_EQ(MoveFrom(ep), 36);
  EXPECT_EQ(MoveTo(ep), 43);
  EXPECT_EQ(MovePiece(ep), 1);
  EXPECT_EQ(MoveCaptured(ep), 1);
  EXPECT_EQ(MovePromotion(ep), 0);
  // From these codes, E1 to G1 is 4 + 6*64 = 388 in the low twelve bits, leaving 24576 = 6 << 12
  // for the king in the piece field; the other three castlings leave the same remainder.
  EXPECT_EQ(EncodeMove(E1, G1, KING), 24964u);
  EXPECT_EQ(EncodeMove(E1, C1, KING), 24708u);
  EXPECT_EQ(EncodeMove(E8, G8, KING), 28604u);
  EXPECT_EQ(EncodeMove(E8, C8, KING), 28348u);
}

TEST(SliderTables, RankAndFile) {
  // The second index is the rank's occupancy byte, bit f for file f; (1<<3)|(1<<5) puts blockers
  // on D1 and F1, and the blockers count as attacked.
  EXPECT_EQ(rank_attacks[A1][0], Squares({B1, C1, D1, E1, F1, G1, H1}));
  EXPECT_EQ(rank_attacks[E1][(1 << 3) | (1 << 5)], Squares({D1, F1}));
  EXPECT_EQ(file_attacks[E1][0], Squares({E2, E3, E4, E5, E6, E7, E8}));
  EXPECT_EQ(file_attacks[E4][(1 << 1) | (1 << 6)], Squares({E2, E3, E5, E6, E7}));
}

TEST(SliderTables, Diagonals) {
  // A1's A1-H8 diagonal sits at shift 28 of the rotated board; its other diagonal holds A1 alone,
  // so every occupancy attacks nothing there.
  EXPECT_EQ(diag_attacks[A1].shiftA1, 28);
  EXPECT_EQ(diag_attacks[A1].attacksA1[0], Squares({B2, C3, D4, E5, F6, G7, H8}));
  EXPECT_EQ(diag_attacks[A1].shiftH1, 63);
  for (int occ = 0; occ < 256; occ++) EXPECT_EQ(diag_attacks[A1].attacksH1[occ], 0u);
  EXPECT_EQ(diag_attacks[D4].shiftH1, 36);
  EXPECT_EQ(diag_attacks[D4].attacksH1[0], Squares({G1, F2, E3, C5, B6, A7}));
}

// The rotated lookups agree with a plain walk over the board for every square and many occupancies.
TEST(SliderTables, MatchRayWalks) {
  // A fixed xorshift seed keeps the 200 occupancies reproducible, and ANDing with seed >> 3 thins
  // them to roughly a quarter of the squares.
  uint64_t seed = 0x9e3779b97f4a7c15ULL;
  for (int trial = 0; trial < 200; trial++) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    board.all = seed & (seed >> 3);
    // RookAttacks and BishopAttacks take only the square, so all three rotated copies must be
    // rebuilt from board.all in each trial.
    board.bit90 = RotateBitboard(board.all, rotate90);
    board.bitA1 = RotateBitboard(board.all, rotateA1);
    board.bitH1 = RotateBitboard(board.all, rotateH1);
    for (int s = 0; s < 64; s++) {
      Bitboard rook = 0, bishop = 0;
      const int steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
      for (int d = 0; d < 8; d++) {
        // Each ray walks outward and includes the first occupied square before stopping, the same
        // blocker rule as the tables.
        for (int f = File(s) + steps[d][0], r = Rank(s) + steps[d][1]; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += steps[d][0], r += steps[d][1]) {
          (d < 4 ? rook : bishop) |= Bitboard(1) << (8 * r + f);
          if (board.all >> (8 * r + f) & 1) break;
        }
      }
      ASSERT_EQ(RookAttacks(s), rook) << "square " << s;
      ASSERT_EQ(BishopAttacks(s), bishop) << "square " << s;
    }
  }
  board = Position{};
}

TEST(LeaperTables, PawnsKnightsKings) {
  EXPECT_EQ(white_pawn_attacks[A2], Squares({B3}));
  EXPECT_EQ(white_pawn_attacks[E8], 0u);
  EXPECT_EQ(black_pawn_attacks[H7], Squares({G6}));
  EXPECT_EQ(knight_attacks[A1], Squares({B3, C2}));
  EXPECT_EQ(BitCount(knight_attacks[D4]), 8);
  EXPECT_EQ(king_attacks[H8], Squares({G8, G7, H7}));
}

TEST(Rays, DirectionsAndRays) {
  // E4 (28) to B7 (49) is three steps of +7; squares on no common line, or the same square, give
  // 0.
  EXPECT_EQ(directions[A1][H8], 9);
  EXPECT_EQ(directions[H8][A1], -9);
  EXPECT_EQ(directions[A1][B3], 0);
  EXPECT_EQ(directions[E4][E4], 0);
  EXPECT_EQ(directions[E4][E8], 8);
  EXPECT_EQ(directions[E4][B7], 7);
  EXPECT_EQ(ray_east[F1], Squares({G1, H1}));
  EXPECT_EQ(ray_southwest[C3], Squares({B2, A1}));
  EXPECT_EQ(ray_north[E8], 0u);
}

TEST(PawnMasks, PassedSupportSquare) {
  // Side 1's mask covers the pawn's own file and both neighbouring files on every rank ahead,
  // toward rank 8.
  EXPECT_EQ(passed_mask[1][E3], Squares({E4, D5, E5, F5, D6, E6, F6, D7, E7, F7, D8, E8, F8}));
  EXPECT_EQ(passed_mask[0][A2], Squares({A1}));
  EXPECT_EQ(adjacent_front_mask[1][E6], Squares({D7, F7, D8, F8}));
  EXPECT_EQ(support_mask[1][E3], Squares({D2, F2, D3, F3}));
  EXPECT_EQ(support_mask[0][A7], Squares({B7}));
  EXPECT_EQ(adjacent_files[0], file_mask[1]);
  EXPECT_EQ(adjacent_files[4], file_mask[3] | file_mask[5]);
  // An E4 pawn is four ranks from E8, so its square spans every file; an A2 pawn is six ranks
  // away, so its square reaches files a to f.
  EXPECT_EQ(pawn_square[1][E4], rank_mask[3] | rank_mask[4] | rank_mask[5] | rank_mask[6] | rank_mask[7]);
  Bitboard a_to_f = 0;
  for (int f = 0; f < 6; f++) a_to_f |= file_mask[f];
  EXPECT_EQ(pawn_square[1][A2], a_to_f & ~(rank_mask[0] | rank_mask[1]));
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(pawn_square[1][s] & (rank_mask[0] | rank_mask[1]), 0u);
    EXPECT_EQ(pawn_square[0][s] & (rank_mask[6] | rank_mask[7]), 0u);
    for (Bitboard* mask : {passed_mask[0], passed_mask[1], support_mask[0], support_mask[1], pawn_square[0],
                           pawn_square[1], adjacent_front_mask[0], adjacent_front_mask[1]})
      if (Rank(s) == 0 || Rank(s) == 7) {
        EXPECT_EQ(mask[s], 0u);
      }
  }
  // Byte-swapping reverses the ranks, so side 0's mask on E5 is the mirror of side 1's mask on E4.
  EXPECT_EQ(pawn_square[0][E5], __builtin_bswap64(pawn_square[1][E4]));
}

TEST(PawnMasks, IslandScore) {
  // The index has bit f set for each occupied file; 0x0b (a, b, d) has two islands and scores 50,
  // while 0x15 (a, c, e) has three and scores -50.
  const std::vector<std::pair<int, int>> rows = {{0, 0}, {0xff, 50}, {0x81, 50}, {0x55, -50}, {0xaa, -50},
                                                 {0x01, 50}, {0x0b, 50}, {0x15, -50}};
  for (auto [files, score] : rows) EXPECT_EQ(island_score[files], score) << files;
}

TEST(CastlingPaths, Squares) {
  // 96 is F1 and G1 (32 + 64), and 14 is B1, C1 and D1; the black paths are the same bits shifted
  // up 56.
  EXPECT_EQ(white_oo_path, 96u);
  EXPECT_EQ(white_ooo_path, 14u);
  EXPECT_EQ(black_oo_path, 0x6000000000000000ULL);
  EXPECT_EQ(black_ooo_path, 0x0e00000000000000ULL);
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(set_mask[s], Bitboard(1) << s);
    EXPECT_EQ(clear_maskA1[s], ~set_maskA1[s]);
  }
}
}  // namespace
