#include <gtest/gtest.h>

#include <cstring>

#include "board_and_moves/makemove.h"
#include "board_and_moves/setup.h"
#include "tests/invariants.h"
#include "tests/seam_entry.h"

namespace {

struct MakeCase {
  const char* fen;
  int side;
  Move move;
  int ep_square;        // after the move
  int castling;         // after the move
  int material_change;  // White minus Black
};

// Each move, made and taken back: the position between is whole with its keys computed from
// scratch for the other side (and the keys are the ones foreseen before the move), the listed
// fields are as expected, and the unmake restores every byte of the position.
TEST(MakeMove, MakeKeepsEveryFieldAndUnmakeRestoresThePosition) {
  const char* corners = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
  const std::vector<MakeCase> cases = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1, EncodeMove(G1, F3, KNIGHT), 0, 15, 0},
      // Every double step leaves its en-passant square, capturable or not.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1, EncodeMove(E2, E4, PAWN), E3, 15, 0},
      {"4k3/3p4/8/8/8/8/8/4K3 b - -", 0, EncodeMove(D7, D5, PAWN), D6, 0, 0},
      {"4k3/8/8/8/4P3/8/8/4K3 b - e3", 0, EncodeMove(E8, D8, KING), 0, 0, 0},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", 1, EncodeMove(E4, D5, PAWN, PAWN), 0, 0, 1000},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 1, EncodeMove(E5, D6, PAWN, PAWN), 0, 0, 1000},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 0, EncodeMove(E4, D3, PAWN, PAWN), 0, 0, -1000},
      {"4k3/8/8/8/8/8/6b1/4KQ2 b - -", 0, EncodeMove(G2, F1, BISHOP, QUEEN), 0, 0, -9000},
      // Castling: the rook moves too, the rights go and the castled flag comes.
      {corners, 1, 24964, 0, 4 | 8 | 16, 0},
      {corners, 1, 24708, 0, 4 | 8 | 16, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", 0, 28604, 0, 1 | 2 | 32, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", 0, 28348, 0, 1 | 2 | 32, 0},
      {corners, 1, EncodeMove(E1, E2, KING), 0, 4 | 8, 0},
      {corners, 1, EncodeMove(A1, A2, ROOK), 0, 2 | 4 | 8, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", 0, EncodeMove(H8, H7, ROOK), 0, 1 | 2 | 4, 0},
      // Taking a rook on its corner drops that right; any other man taken there leaves them.
      {corners, 1, EncodeMove(H1, H8, ROOK, ROOK), 0, 1 | 4, 5000},
      {"r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq -", 1, EncodeMove(B2, H8, BISHOP, ROOK), 0, 1 | 2 | 4, 5000},
      {"r3k2n/8/8/8/8/8/1B6/R3K2R w KQq -", 1, EncodeMove(B2, H8, BISHOP, KNIGHT), 0, 1 | 2 | 4, 3000},
      {"r3k2r/6b1/8/8/8/8/8/R3K2R b KQkq -", 0, EncodeMove(G7, A1, BISHOP, ROOK), 0, 2 | 4 | 8, -5000},
      // Promotions, with and without capture, both colours.
      {"1r2k3/P7/8/8/8/8/8/4K3 w - -", 1, EncodeMove(A7, B8, PAWN, ROOK, QUEEN), 0, 0, 5000 + 9000 - 1000},
      {"4k3/P7/8/8/8/8/8/4K3 w - -", 1, EncodeMove(A7, A8, PAWN, 0, KNIGHT), 0, 0, 2000},
      {"4k3/8/8/8/8/8/p7/1R2K3 b - -", 0, EncodeMove(A2, B1, PAWN, ROOK, ROOK), 0, 0, -(5000 + 5000 - 1000)},
      {"4k3/8/8/8/8/8/p7/4K3 b - -", 0, EncodeMove(A2, A1, PAWN, 0, BISHOP), 0, 0, -2000},
  };
  for (const MakeCase& c : cases) {
    SetBoard(board, c.fen);
    Position before;
    std::memcpy(&before, &board, sizeof(Position));
    SavePlyState(3);
    const uint64_t key_after = KeyAfterMove(board, c.move, c.side);
    const uint64_t pawn_key_after = PawnKeyAfterMove(board, c.move, c.side);
    MakeBoardMove(board, c.move, 3, c.side);
    EXPECT_EQ(CheckInvariants(board, !c.side), "") << c.fen;
    EXPECT_EQ(board.hashcode, key_after) << c.fen;
    EXPECT_EQ(board.pawn_hashcode, pawn_key_after) << c.fen;
    EXPECT_EQ(board.ep_square, c.ep_square) << c.fen;
    EXPECT_EQ(board.castling, c.castling) << c.fen;
    EXPECT_EQ(board.material - before.material, c.material_change) << c.fen;
    EXPECT_EQ(board.wtm, before.wtm) << c.fen;
    UnmakeBoardMove(board, c.move, 3, c.side);
    EXPECT_EQ(std::memcmp(&before, &board, sizeof(Position)), 0) << c.fen;
  }
}

TEST(MakeMove, CastlingCountsNoMaterialButMovesBothMen) {
  SetBoard(board, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  const Position before = board;
  SavePlyState(0);
  MakeBoardMove(board, 24964, 0, 1);
  EXPECT_EQ(board.sq[G1], KING);
  EXPECT_EQ(board.sq[F1], ROOK);
  EXPECT_EQ(board.sq[H1], 0);
  EXPECT_EQ(board.white_piece_count, before.white_piece_count);
  EXPECT_EQ(board.material, before.material);
  // The castled flag outlives every later move.
  SavePlyState(1);
  MakeBoardMove(board, EncodeMove(E8, E7, KING), 1, 0);
  SavePlyState(2);
  MakeBoardMove(board, EncodeMove(G1, H1, KING), 2, 1);
  EXPECT_EQ(board.castling, 16);
  EXPECT_EQ(CheckInvariants(board, 0), "");
}

TEST(MakeMove, SavingAPlyKeepsItsRepetitionFlag) {
  SetBoard(board, "4k3/8/8/8/8/8/8/4K3 w - -");
  search_stack[7].repetition = 1;
  SavePlyState(7);
  EXPECT_EQ(search_stack[7].repetition, 1);
  EXPECT_EQ(search_stack[7].hashcode, board.hashcode);
  search_stack[7].repetition = 0;
}

void PrintPath(int ply) { printf("path to %d", ply); }

// A set-up where the side not to move stands in check lets a king be taken: the move is
// reported, the king leaves its board (its square field still names where it stood, and
// material counts it at its value), and the unmake restores every byte.
TEST(MakeMove, TakingAKingIsReportedAndTakenBackExactly) {
  struct KingCase {
    const char* fen;
    int side;
    Move move;
    void (*printer)(int);
    const char* printed;
    const char* differs;  // from a position set up from scratch
  };
  const std::vector<KingCase> cases = {
      {"4k3/8/8/8/8/8/8/4RK2 w - -", 1, EncodeMove(E1, E8, ROOK, KING), PrintPath,
       "Captured king !\npath to 5\n", "black_king_sq\nmaterial\n"},
      {"4k3/8/8/8/8/8/8/2K1r3 b - -", 0, EncodeMove(E1, C1, ROOK, KING), PrintPath, "Captured king !\n",
       "white_king_sq\nmaterial\n"},
  };
  for (const KingCase& c : cases) {
    SetBoard(board, c.fen);
    Position before;
    std::memcpy(&before, &board, sizeof(Position));
    SeamEntry printer(seam.print_search_path, c.printer);
    SavePlyState(5);
    ::testing::internal::CaptureStdout();
    MakeBoardMove(board, c.move, 5, c.side);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(CheckInvariants(board, !c.side), c.differs) << c.fen;
    UnmakeBoardMove(board, c.move, 5, c.side);
    EXPECT_EQ(std::memcmp(&before, &board, sizeof(Position)), 0) << c.fen;
  }
}

}  // namespace
