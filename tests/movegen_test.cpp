#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board_and_moves/attacks.h"
#include "board_and_moves/setup.h"
#include "tests/data_files.h"
#include "tests/move_lists.h"

namespace {

struct OrderCase {
  const char* fen;
  int side;
  const char* captures;
  const char* quiet;
};

TEST(MoveGeneration, ListsComeInTheirFixedOrder) {
  const std::vector<OrderCase> cases = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", 1, "",
       "b1a3 b1c3 g1f3 g1h3 a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b", 0, "",
       "b8a6 b8c6 g8f6 g8h6 a7a5 b7b5 c7c5 d7d5 e7e5 f7f5 g7g5 h7h5 a7a6 b7b6 c7c6 d7d6 e7e6 f7f6 g7g6 h7h6"},
      // Knights, rooks, bishops, queens, king, then pawns; quiet moves the same, castling first.
      {"4k3/p7/8/1p1p4/8/2N5/8/R2QKB2 w - -", 1, "c3b5 c3d5 a1a7 f1b5 d1d5", nullptr},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", 1, "",
       "e1g1 e1c1 a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 h1f1 h1g1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 "
       "e1d1 e1f1 e1d2 e1e2 e1f2"},
      // Queen promotions alone among the captures; rook, bishop, knight for a capture but
      // knight, rook, bishop for a push among the quiet moves.
      {"r1r4k/1P6/8/8/8/8/8/K7 w - -", 1, "b7b8q b7a8q b7c8q",
       "a1b1 a1a2 a1b2 b7a8r b7a8b b7a8n b7c8r b7c8b b7c8n b7b8n b7b8r b7b8b"},
      {"k7/8/8/8/8/8/6p1/K4R1R b - -", 0, "g2g1q g2f1q g2h1q",
       "a8a7 a8b7 a8b8 g2f1r g2f1b g2f1n g2h1r g2h1b g2h1n g2g1n g2g1r g2g1b"},
      // A pawn whose push square is taken has no push of any kind.
      {"rn2k3/1P6/8/8/8/8/8/4K3 w - -", 1, "b7a8q", "e1d1 e1f1 e1d2 e1e2 e1f2 b7a8r b7a8b b7a8n"},
      // A double step needs both squares empty; the single step needs only its own.
      {"4k3/8/8/8/4p3/8/4P3/4K3 w - -", 1, "", "e1d1 e1f1 e1d2 e1f2 e2e3"},
      {"4k3/8/8/8/8/4p3/4P3/4K3 w - -", 1, "", "e1d1 e1f1 e1d2 e1f2"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 1, "e5d6", nullptr},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - -", 1, "", nullptr},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 0, "e4d3", nullptr},
  };
  for (const OrderCase& c : cases) {
    SetBoard(board, c.fen);
    EXPECT_EQ(ListText(Generated(GenerateCaptures, c.side)), c.captures) << c.fen;
    if (c.quiet) {
      EXPECT_EQ(ListText(Generated(GenerateNonCaptures, c.side)), c.quiet) << c.fen;
    }
  }
}

TEST(MoveGeneration, CodesCarryTheCapturedManAndCastlingIsTheKingsDoubleStep) {
  struct CodeCase {
    const char* fen;
    int side;
    Generator generator;
    Move expected;
  };
  const std::vector<CodeCase> cases = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 1, GenerateCaptures, EncodeMove(E5, D6, PAWN, PAWN)},
      // The side not to move stands in check: its king can be taken.
      {"4k3/8/8/8/8/8/8/4RK2 w - -", 1, GenerateCaptures, EncodeMove(E1, E8, ROOK, KING)},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", 1, GenerateNonCaptures, 24964},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", 1, GenerateNonCaptures, 24708},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq -", 0, GenerateNonCaptures, 28604},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq -", 0, GenerateNonCaptures, 28348},
      {"r1r4k/1P6/8/8/8/8/8/K7 w - -", 1, GenerateNonCaptures, EncodeMove(B7, C8, PAWN, ROOK, KNIGHT)},
  };
  for (const CodeCase& c : cases) {
    SetBoard(board, c.fen);
    std::vector<Move> moves = Generated(c.generator, c.side);
    EXPECT_NE(std::find(moves.begin(), moves.end(), c.expected), moves.end()) << c.fen << ": " << ListText(moves);
  }
}

// The generator and the validity test agree on every case.
TEST(MoveGeneration, CastlingNeedsTheRightAnEmptyPathAndUnattackedKingSquares) {
  struct CastlingCase {
    const char* fen;
    int side;
    bool king_side, queen_side;
  };
  const std::vector<CastlingCase> cases = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", 1, true, true},
      {"4k3/8/8/8/8/8/8/R3K2R w Q -", 1, false, true},
      {"4k3/8/8/8/8/8/8/R3K2R w K -", 1, true, false},
      {"4kr2/8/8/8/8/8/8/R3K2R w KQ -", 1, false, true},   // f1 attacked
      {"4k1r1/8/8/8/8/8/8/R3K2R w KQ -", 1, false, true},  // g1 attacked
      {"4r1k1/8/8/8/8/8/8/R3K2R w KQ -", 1, false, false},  // in check
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ -", 1, true, true},   // only b1 attacked
      {"2r1k3/8/8/8/8/8/8/R3K2R w KQ -", 1, true, false},  // c1 attacked
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ -", 1, true, false},   // d1 attacked
      {"4k3/8/8/8/8/8/8/RN2K1NR w KQ -", 1, false, false},  // paths occupied
      {"r3k2r/8/8/8/8/8/8/4K3 b kq -", 0, true, true},
      {"r3k2r/8/8/8/8/8/8/1R2K3 b kq -", 0, true, true},   // only b8 attacked
      {"r3k2r/8/8/8/8/8/8/3RK3 b kq -", 0, true, false},
      {"r3k2r/8/8/8/8/8/8/4KR2 b kq -", 0, false, true},
      {"r3k2r/8/8/8/8/8/8/4R1K1 b kq -", 0, false, false},
      {"r3k2r/8/8/8/8/8/8/4K3 b - -", 0, false, false},
  };
  for (const CastlingCase& c : cases) {
    SetBoard(board, c.fen);
    std::vector<Move> quiet = Generated(GenerateNonCaptures, c.side);
    const int home = c.side ? E1 : E8;
    auto has = [&](Move m) { return std::find(quiet.begin(), quiet.end(), m) != quiet.end(); };
    const Move king_side = EncodeMove(home, home + 2, KING), queen_side = EncodeMove(home, home - 2, KING);
    EXPECT_EQ(has(king_side), c.king_side) << c.fen;
    EXPECT_EQ(has(queen_side), c.queen_side) << c.fen;
    EXPECT_EQ(IsMoveValid(board, king_side, c.side), c.king_side) << c.fen;
    EXPECT_EQ(IsMoveValid(board, queen_side, c.side), c.queen_side) << c.fen;
  }
}

// Over the perft positions and their children: the two lists never share a move, neither
// repeats one, captures hold only captures and queen pushes, and no capture onto an empty square
// is produced but the en-passant capture.
TEST(MoveGeneration, TheTwoListsSplitThePseudoLegalMovesCleanly) {
  int positions = 0;
  for (const std::string& line : DataFileLines("perft.epd")) {
    SetBoard(board, line.c_str());
    for (int side : {0, 1}) {
      std::vector<Move> captures = Generated(GenerateCaptures, side);
      std::vector<Move> quiet = Generated(GenerateNonCaptures, side);
      std::set<Move> all(captures.begin(), captures.end());
      all.insert(quiet.begin(), quiet.end());
      EXPECT_EQ(all.size(), captures.size() + quiet.size()) << line;
      for (Move m : captures) {
        EXPECT_TRUE(MoveCaptured(m) || MovePromotion(m) == QUEEN) << line << " " << MoveText(m);
        if (MovePromotion(m)) {
          EXPECT_EQ(MovePromotion(m), QUEEN) << line;
        }
        if (board.sq[MoveTo(m)] == 0 && MoveCaptured(m)) {
          EXPECT_EQ(MoveTo(m), board.ep_square) << line;
          EXPECT_EQ(MoveCaptured(m), PAWN) << line;
        }
      }
      for (Move m : quiet) {
        if (MoveCaptured(m) || MovePromotion(m)) {
          EXPECT_NE(MovePromotion(m), QUEEN) << line << " " << MoveText(m);
          EXPECT_NE(MovePromotion(m), 0) << line << " " << MoveText(m);
        }
      }
      positions++;
    }
  }
  EXPECT_GT(positions, 200);
}

}  // namespace
