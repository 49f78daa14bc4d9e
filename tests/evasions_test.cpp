#include <gtest/gtest.h>

#include <algorithm>

#include "board_and_moves/setup.h"
#include "tests/move_lists.h"

namespace {

struct EvasionCase {
  const char* fen;
  int side;
  const char* evasions;
};

TEST(Evasions, ListsComeInTheirFixedOrder) {
  const std::vector<EvasionCase> cases = {
      // King steps (e3 lies beyond the king on the rook's line, e5 is attacked), then knights,
      // bishops, rooks, queens and pawns onto the checker or the squares between.
      {"4r3/R4P2/8/1BN4Q/4K3/8/8/1k6 w - -", 1,
       "e4d3 e4f3 e4d4 e4f4 e4d5 e4f5 c5e6 b5e8 a7e7 h5e5 f7e8q f7e8r f7e8b f7e8n"},
      // Double check: king steps alone, and not f1, which the king's own body hides from the rook.
      {"4k3/8/8/8/8/5n2/1B6/r3K3 w - -", 1, "e1e2 e1f2"},
      // A knight's check: take it or step away; nothing can block.
      {"4k3/8/8/8/8/3n4/8/4KB2 w - -", 1, "e1d1 e1d2 e1e2 f1d3"},
      // A pawn's check excludes no line: the king may step to f3, diagonally behind itself.
      {"4k3/8/8/3p4/4K3/8/8/8 w - -", 1, "e4d3 e4e3 e4f3 e4d4 e4f4 e4d5 e4e5 e4f5"},
      // Pinned men stay where they are, the pawn on e2 among them.
      {"4k3/8/8/b7/7q/8/3N1B2/4K2r w - -", 1, "e1e2"},
      {"4k3/8/8/8/8/8/3N1B2/4K2r w - -", 1, "e1e2 d2f1 f2g1"},
      {"4r1k1/8/8/8/8/3n4/2P1P3/4K3 w - -", 1, "e1d1 e1f1 e1d2 c2d3"},
      // Every promotion comes as queen, rook, bishop, knight, pushes before captures.
      {"r6K/1P1P4/8/8/8/8/8/k7 w - -", 1,
       "h8g7 h8h7 b7b8q b7b8r b7b8b b7b8n d7d8q d7d8r d7d8b d7d8n b7a8q b7a8r b7a8b b7a8n"},
      {"4k3/8/8/8/K6r/8/3P4/8 w - -", 1, "a4a3 a4b3 a4a5 a4b5 d2d4"},
      // The checking pawn is taken en passant, towards the a-file first.
      {"4k3/8/8/2PpP3/4K3/8/8/8 w - d6", 1, "e4d3 e4e3 e4f3 e4d4 e4f4 e4d5 e4f5 e5d6 c5d6"},
      {"8/8/8/2k5/2pPp3/8/8/4K3 b - d3", 0, "c5b4 c5d4 c5b5 c5d5 c5b6 c5c6 c5d6 e4d3 c4d3"},
      // Mate: no evasion at all.
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - -", 0, ""},
  };
  for (const EvasionCase& c : cases) {
    SetBoard(board, c.fen);
    EXPECT_EQ(ListText(Generated(GenerateEvasions, c.side)), c.evasions) << c.fen;
  }
}

TEST(Evasions, CodesCarryTheCapturedMan) {
  const std::vector<PositionMove> cases = {
      {"4k3/8/8/2PpP3/4K3/8/8/8 w - d6", 1, EncodeMove(E5, D6, PAWN, PAWN)},
      {"4k3/8/8/2PpP3/4K3/8/8/8 w - d6", 1, EncodeMove(C5, D6, PAWN, PAWN)},
      {"4k3/8/8/2PpP3/4K3/8/8/8 w - d6", 1, EncodeMove(E4, D5, KING, PAWN)},
      {"r6K/1P1P4/8/8/8/8/8/k7 w - -", 1, EncodeMove(B7, A8, PAWN, ROOK, KNIGHT)},
      // Set up with the other king attacked: taking it is among the replies.
      {"k3r3/8/8/8/8/8/8/Q3K3 w - -", 1, EncodeMove(A1, A8, QUEEN, KING)},
  };
  for (const PositionMove& c : cases) {
    SetBoard(board, c.fen);
    std::vector<Move> moves = Generated(GenerateEvasions, c.side);
    EXPECT_NE(std::find(moves.begin(), moves.end(), c.move), moves.end()) << c.fen << ": " << ListText(moves);
  }
}

TEST(Evasions, PinnedMeansAnEnemySliderOfThatLineStandsBeyond) {
  struct PinCase {
    const char* fen;
    int side, square, pinned;
  };
  const std::vector<PinCase> cases = {
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - -", 1, E2, 1},  // rook on the file
      {"4b1k1/8/8/8/8/8/4N3/4K3 w - -", 1, E2, 0},  // a bishop does not move along files
      {"6k1/8/8/b7/8/8/3N4/4K3 w - -", 1, D2, 1},   // bishop on the diagonal
      {"6k1/8/8/r7/8/8/3N4/4K3 w - -", 1, D2, 0},
      {"6k1/8/8/8/8/8/8/KN4q1 w - -", 1, B1, 1},    // queen on the rank
      {"6k1/8/8/8/8/8/8/KNP3q1 w - -", 1, B1, 0},   // a man of its own stands beyond
      {"6k1/8/8/8/8/8/8/KqN3q1 w - -", 1, C1, 0},   // something stands between
      {"6k1/8/8/8/8/2N5/8/K5q1 w - -", 1, C3, 0},   // no common line with the king
      {"4k3/4n3/8/8/8/8/8/4QK2 b - -", 0, E7, 1},
  };
  for (const PinCase& c : cases) {
    SetBoard(board, c.fen);
    EXPECT_EQ(IsPinned(c.side, c.square), c.pinned) << c.fen;
  }
}

}  // namespace
