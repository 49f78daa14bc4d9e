/*
 * Checks the piece-square tables that setting up a board fills in: the fixed tables for pawns,
 * knights, bishops, rooks and queens, a king table that changes with the opponent's material,
 * opening terms switched off by a long game record, and the board's score as White minus Black.
 * Tables are indexed by colour (1 White, 0 Black), then man, then square.
 */
#include <gtest/gtest.h>

#include "board_and_moves/game.h"
#include "board_and_moves/psqtables.h"
#include "board_and_moves/setup.h"

namespace {
TEST(PieceSquareTables, PawnsKnightsRooks) {
  SetStartPosition();
  EXPECT_EQ(psq_tables[1][PAWN][E2], -400);
  EXPECT_EQ(psq_tables[1][PAWN][E4], 80);
  EXPECT_EQ(psq_tables[0][PAWN][E7], -400);
  EXPECT_EQ(psq_tables[1][KNIGHT][B1], -300);
  EXPECT_EQ(psq_tables[1][KNIGHT][D4], 100);
  EXPECT_EQ(psq_tables[0][KNIGHT][B8], -300);
  EXPECT_EQ(psq_tables[1][BISHOP][C1], -200);
  // Rooks score 50 only on the far rank, from each side's own view; queens and empty squares score
  // nothing anywhere.
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(psq_tables[1][ROOK][s], Rank(s) == 7 ? 50 : 0);
    EXPECT_EQ(psq_tables[0][ROOK][s], Rank(s) == 0 ? 50 : 0);
    EXPECT_EQ(psq_tables[1][QUEEN][s], 0);
    EXPECT_EQ(psq_tables[0][NONE][s], 0);
  }
}

TEST(PieceSquareTables, KingTableFollowsOpponentMaterial) {
  SetBoard(board, "4k2r/8/8/8/8/8/8/4K3 w");
  EXPECT_EQ(psq_tables[1][KING][E4], 600);
  EXPECT_EQ(psq_tables[1][KING][A1], 0);
  // With a queen opposite instead of a rook, the king table now prefers g1 and keeps away from the
  // centre.
  SetBoard(board, "4k2q/8/8/8/8/8/8/4K3 w");
  EXPECT_EQ(psq_tables[1][KING][G1], 80);
  EXPECT_EQ(psq_tables[1][KING][E1], 0);
  EXPECT_EQ(psq_tables[1][KING][D1], -40);
  EXPECT_EQ(psq_tables[1][KING][E3], -80);
  // Black's king looks at White's material the same way, mirrored.
  EXPECT_EQ(psq_tables[0][KING][E5], 600);
}

TEST(PieceSquareTables, OpeningTerms) {
  SetBoard(board, "r3k2r/8/8/8/8/8/8/4K3 w kq");
  EXPECT_EQ(white_castle_penalty, 0);  // no rights left: nothing to lose
  EXPECT_EQ(black_castle_penalty, -300);
  EXPECT_NE(white_development, 0);
  // Thirty plies is long enough to clear every opening term, so the tables are rebuilt from the
  // same board.
  game_record.count = 30;
  InitPieceSquareTables(board);
  EXPECT_EQ(black_castle_penalty, 0);
  EXPECT_EQ(white_development, 0);
  EXPECT_EQ(black_development, 0);
  // game_record is shared by all tests, so it is set back to zero for the ones that follow.
  game_record.count = 0;
}

TEST(PieceSquareTables, ScoreIsWhiteMinusBlack) {
  SetBoard(board, "4k3/4p3/8/8/8/8/8/4K3 w");
  // The black pawn on e7 scores -400 in Black's table, so subtracting Black's total adds 400.
  EXPECT_EQ(board.psq_score, 400 - psq_tables[0][KING][E8] + psq_tables[1][KING][E1]);
}
}  // namespace
