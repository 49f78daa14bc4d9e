#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "board_and_moves/attacks.h"
#include "board_and_moves/boardtext.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/setup.h"
#include "tests/data_files.h"
#include "tests/invariants.h"
#include "tests/move_lists.h"

namespace {

TEST(Attacks, SquaresAttackedBySide) {
  struct AttackCase {
    const char* fen;
    int square, side, attacked;
  };
  const std::vector<AttackCase> cases = {
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - -", C3, 1, 1},  // a pinned knight still attacks
      {"4k3/8/8/8/8/P7/8/R3K3 w - -", A3, 1, 1},   // a slider reaches the first man of either colour
      {"4k3/8/8/8/8/P7/8/R3K3 w - -", A4, 1, 0},   // and no further
      {"4k3/8/8/8/8/p7/8/R3K3 w - -", A4, 1, 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", E3, 1, 0},   // pawns attack diagonally only
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", D3, 1, 1},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", F3, 1, 1},
      {"4k3/4p3/8/8/8/8/8/4K3 w - -", E6, 0, 0},
      {"4k3/4p3/8/8/8/8/8/4K3 w - -", F6, 0, 1},
      {"4k3/4p3/8/8/8/8/8/4K3 w - -", F6, 1, 0},
      {"4k3/8/8/8/8/8/8/3QK3 w - -", H5, 1, 1},
      {"4k3/8/8/8/8/8/8/3QK3 w - -", H6, 1, 0},
      {"4k3/8/8/8/8/8/8/3QK3 w - -", F2, 1, 1},    // by the king
      {"4k3/8/8/8/8/8/8/3QK3 w - -", D7, 0, 1},
      {"4k3/8/8/8/8/5n2/8/4K3 w - -", E1, 0, 1},
      {"4k3/8/8/8/1b6/8/8/4K3 w - -", E1, 0, 1},
      {"4k3/8/8/8/1b6/2P5/8/4K3 w - -", E1, 0, 0},
  };
  for (const AttackCase& c : cases) {
    SetBoard(board, c.fen);
    EXPECT_EQ(IsAttacked(c.square, c.side), c.attacked) << c.fen << " square " << c.square;
  }
}

// A move code in a position and the answer a test gives for it.
struct MoveAnswer {
  const char* fen;
  int side;
  Move move;
  int answer;
};

TEST(Attacks, MoveCodesAgainstThePosition) {
  const std::vector<MoveAnswer> cases = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 1, EncodeMove(E5, D6, PAWN, PAWN), 1},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - -", 1, EncodeMove(E5, D6, PAWN, PAWN), 0},     // stale en passant
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 1, EncodeMove(E5, D6, PAWN, 0), 0},       // diagonal without taking
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6", 1, EncodeMove(E5, D6, PAWN, PAWN), 0},     // no pawn passed over d6
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6", 1, EncodeMove(E5, D6, PAWN, PAWN), 0},  // d6 is taken
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6", 1, EncodeMove(E5, D6, PAWN, KNIGHT), 1},
      {"4k3/8/8/8/8/8/1p6/4K3 b - -", 0, EncodeMove(B2, A1, PAWN, PAWN, QUEEN), 0},  // no square 0 en passant
      {"4k3/P7/8/8/8/8/8/4K3 w - -", 1, EncodeMove(A7, A8, PAWN), 0},                // a promotion names its piece
      {"4k3/P7/8/8/8/8/8/4K3 w - -", 1, EncodeMove(A7, A8, PAWN, 0, QUEEN), 1},
      {"4k3/P7/8/8/8/8/8/4K3 w - -", 1, EncodeMove(A7, A8, PAWN, 0, KING), 0},
      {"4k3/P7/8/8/8/8/8/4K3 w - -", 1, EncodeMove(A7, A8, PAWN, 0, 7), 0},
      {"4k3/8/P7/8/8/8/8/4K3 w - -", 1, EncodeMove(A6, A7, PAWN, 0, QUEEN), 0},
      {"4k3/8/8/8/8/8/8/4KN2 w - -", 1, EncodeMove(F1, G3, KNIGHT, 0, QUEEN), 0},
      {"4k3/p7/8/8/8/8/8/4K3 b - -", 0, EncodeMove(A7, A5, PAWN), 1},
      {"4k3/p7/n7/8/8/8/8/4K3 b - -", 0, EncodeMove(A7, A5, PAWN), 0},
      {"4k3/p7/8/n7/8/8/8/4K3 b - -", 0, EncodeMove(A7, A5, PAWN), 0},
      {"4k3/8/8/8/8/8/8/4KN2 w - -", 1, EncodeMove(F1, G3, KNIGHT), 1},
      {"4k3/8/8/8/8/8/8/4KN2 w - -", 1, EncodeMove(F1, G3, BISHOP), 0},   // wrong piece
      {"4k3/8/8/8/8/8/8/4KN2 w - -", 1, EncodeMove(F1, G3, KNIGHT), 1},
      {"4k3/8/8/8/8/6p1/8/4KN2 w - -", 1, EncodeMove(F1, G3, KNIGHT), 0},  // wrong captured
      {"4k3/8/8/8/8/6p1/8/4KN2 w - -", 1, EncodeMove(F1, G3, KNIGHT, BISHOP), 0},
      {"4k3/8/8/8/8/6p1/8/4KN2 w - -", 1, EncodeMove(F1, G3, KNIGHT, PAWN), 1},
      {"4k3/8/8/8/8/6P1/8/4KN2 w - -", 1, EncodeMove(F1, G3, KNIGHT), 0},  // own man on the square
      {"4k3/8/8/8/8/8/8/4KN2 w - -", 1, EncodeMove(F1, G4, KNIGHT), 0},    // wrong square
      {"4k3/8/8/8/8/8/8/4KN2 b - -", 0, EncodeMove(F1, G3, KNIGHT), 0},    // the other side's man
      {"4k3/8/8/8/8/8/8/R3K3 w - -", 1, EncodeMove(A1, A8, ROOK), 1},
      {"4k3/8/8/8/P7/8/8/R3K3 w - -", 1, EncodeMove(A1, A8, ROOK), 0},
      {"4k3/8/8/8/8/8/8/B3K3 w - -", 1, EncodeMove(A1, H8, BISHOP), 1},
      {"4k3/8/8/8/8/8/8/Q3K3 w - -", 1, EncodeMove(A1, H8, QUEEN), 1},
      {"4k3/8/8/8/8/8/8/Q3K3 w - -", 1, EncodeMove(A1, B3, QUEEN), 0},
      {"4k3/8/8/8/8/8/8/4K3 w - -", 1, EncodeMove(E1, E3, KING), 0},
      {"4k3/8/8/8/8/8/8/4K3 w - -", 1, EncodeMove(E1, G1, KING), 0},       // castling without the right
      {"4k3/8/8/8/8/8/8/4K2R w K -", 1, EncodeMove(E1, G1, KING), 1},
      {"5r1k/8/8/8/8/8/8/4K2R w K -", 1, EncodeMove(E1, G1, KING), 0},     // through check
      {"4r2k/8/8/8/8/8/8/4K2R w K -", 1, EncodeMove(E1, G1, KING), 0},     // out of check
      {"6rk/8/8/8/8/8/8/4K2R w K -", 1, EncodeMove(E1, G1, KING), 0},      // into check
      {"r3k3/8/8/8/8/8/8/1R2K3 b q -", 0, EncodeMove(E8, C8, KING), 1},    // b8 may be attacked
      {"r3k3/8/8/8/8/8/8/2R1K3 b q -", 0, EncodeMove(E8, C8, KING), 0},
      {"rn2k3/8/8/8/8/8/8/4K3 b q -", 0, EncodeMove(E8, C8, KING), 0},     // path occupied
      {"4k3/8/8/8/8/8/8/4K3 w - -", 1, 0, 0},
  };
  for (const MoveAnswer& c : cases) {
    SetBoard(board, c.fen);
    EXPECT_EQ(IsMoveValid(board, c.move, c.side), c.answer) << c.fen << " " << MoveText(c.move);
  }
}

// The validity test is loose about pawn geometry; what it lets through must still be made and
// taken back without harm.
TEST(Attacks, LoosePawnCodesKeepTheBoardWhole) {
  const std::vector<PositionMove> cases = {
      {"4k3/8/P7/8/8/8/8/4K3 w - -", 1, EncodeMove(A6, A8, PAWN, 0, QUEEN)},
      {"4k3/8/8/8/8/4P3/8/4K3 w - -", 1, EncodeMove(E3, E5, PAWN)},
      {"4k3/8/8/P6n/8/8/8/4K3 w - -", 1, EncodeMove(A5, H5, PAWN, KNIGHT)},
      {"n3k3/8/7P/8/8/8/8/4K3 w - -", 1, EncodeMove(H6, A8, PAWN, KNIGHT, ROOK)},
      {"4k3/8/8/8/8/p7/8/4K3 b - -", 0, EncodeMove(A3, A1, PAWN, 0, KNIGHT)},
  };
  for (const PositionMove& c : cases) {
    SetBoard(board, c.fen);
    Position before;
    std::memcpy(&before, &board, sizeof(Position));
    ASSERT_TRUE(IsMoveValid(board, c.move, c.side)) << c.fen;
    SavePlyState(2);
    MakeBoardMove(board, c.move, 2, c.side);
    EXPECT_EQ(CheckInvariants(board, !c.side), "") << c.fen;
    UnmakeBoardMove(board, c.move, 2, c.side);
    EXPECT_EQ(std::memcmp(&before, &board, sizeof(Position)), 0) << c.fen;
  }
}

// Codes that the validity test accepts although no generator writes them: a pawn's two-square
// step from any rank and a pawn capture whose files are not neighbours.
bool LooseButAccepted(Move m, int side) {
  if (MovePiece(m) != PAWN) return false;
  int d = MoveTo(m) - MoveFrom(m);
  if (d == (side ? 16 : -16)) return Rank(MoveFrom(m)) != (side ? 1 : 6);
  return std::abs(File(MoveTo(m)) - File(MoveFrom(m))) != 1;
}

std::vector<Move> Mutants(Move m) {
  std::vector<Move> mutants;
  for (int v = 0; v < 8; v++) {
    mutants.push_back((m & ~(Move(7) << 12)) | Move(v) << 12);
    mutants.push_back((m & ~(Move(7) << 15)) | Move(v) << 15);
    mutants.push_back((m & ~(Move(7) << 18)) | Move(v) << 18);
  }
  for (int s = 0; s < 64; s++) {
    mutants.push_back((m & ~Move(63)) | Move(s));
    mutants.push_back((m & ~(Move(63) << 6)) | Move(s) << 6);
  }
  return mutants;
}

// The differences from a set-up from scratch that a taken, missing or second king brings. Moves
// are made for either side here, so either side's key passes.
std::string BoardProblems() {
  std::string problems = CheckInvariants(board);
  for (const char* allowed : {"white_king_sq\n", "black_king_sq\n", "material\n"}) {
    size_t at = problems.find(allowed);
    if (at != std::string::npos) problems.erase(at, std::strlen(allowed));
  }
  return problems;
}

// Every generated move is valid; every corrupted code is either rejected or one the generators
// would write (or one of the loose pawn codes); and any accepted code, made and taken back,
// leaves the boards whole and then exactly as they were.
void CheckValidity(const std::string& where, int side) {
  std::vector<Move> moves = PseudoLegalMoves(side);
  if (IsAttacked(KingSquare(board, side), !side))
    for (Move m : Generated(GenerateEvasions, side)) moves.push_back(m);
  const std::set<Move> generated(moves.begin(), moves.end());
  Position before;
  std::memcpy(&before, &board, sizeof(Position));
  for (Move m : moves) {
    ASSERT_TRUE(IsMoveValid(board, m, side)) << where << " " << MoveText(m);
    for (Move mutant : Mutants(m)) {
      if (!IsMoveValid(board, mutant, side)) continue;
      ASSERT_TRUE(generated.count(mutant) || LooseButAccepted(mutant, side)) << where << " " << MoveText(mutant);
      SavePlyState(9);
      MakeBoardMove(board, mutant, 9, side);
      ASSERT_EQ(BoardProblems(), "") << where << " after " << MoveText(mutant) << " code " << mutant;
      UnmakeBoardMove(board, mutant, 9, side);
      ASSERT_EQ(std::memcmp(&before, &board, sizeof(Position)), 0) << where << " " << MoveText(mutant);
    }
  }
}

std::vector<std::string> PerftFilePositions() {
  std::vector<std::string> fens;
  for (const std::string& line : DataFileLines("perft.epd"))
    if (line.find(';') != std::string::npos) fens.push_back(line.substr(0, line.find(';')));
  return fens;
}

TEST(Attacks, ValidityAcceptsTheGeneratedMovesAndRejectsCorruptedCodes) {
  std::vector<std::string> fens = PerftFilePositions();
  ASSERT_GT(fens.size(), 100u);
  ::testing::internal::CaptureStdout();  // the side not to move may take a checked king
  for (const std::string& fen : fens) {
    SetBoard(board, fen.c_str());
    for (int side : {1, 0}) CheckValidity(fen, side);
  }
  ::testing::internal::GetCapturedStdout();
}

// The legal list keeps the generators' order, captures first, filtered by the king test.
TEST(Attacks, LegalMovesAreTheGeneratedMovesThatLeaveTheKingSafe) {
  for (const std::string& fen : PerftFilePositions()) {
    SetBoard(board, fen.c_str());
    const int side = board.wtm;
    std::vector<Move> expected;
    SavePlyState(0);
    for (Move m : PseudoLegalMoves(side)) {
      MakeBoardMove(board, m, 0, side);
      if (!IsAttacked(KingSquare(board, side), !side)) expected.push_back(m);
      UnmakeBoardMove(board, m, 0, side);
    }
    Position before;
    std::memcpy(&before, &board, sizeof(Position));
    Move legal[MAX_LEGAL_MOVES];
    std::vector<Move> got(legal, GenerateLegalMoves(board, legal, side));
    EXPECT_EQ(ListText(got), ListText(expected)) << fen;
    EXPECT_EQ(std::memcmp(&before, &board, sizeof(Position)), 0) << fen;
  }
}

// After a move from a position without check the king test looks for attackers only where the
// move can have opened a line to the king; its answer is the full test's, for pins and for
// en-passant captures (the pawn taken leaves a second square) too.
TEST(Attacks, TheShortKingTestAfterAMoveAnswersAsTheFullOne) {
  // the answer: the king stands attacked after the move
  const std::vector<MoveAnswer> cases = {
      {"8/8/8/K2pP2r/8/8/8/7k w - d6", 1, EncodeMove(E5, D6, PAWN, PAWN), 1},
      {"8/8/8/K2pP3/8/8/8/7k w - d6", 1, EncodeMove(E5, D6, PAWN, PAWN), 0},
      {"7k/1b6/8/3pP3/8/8/8/7K w - d6", 1, EncodeMove(E5, D6, PAWN, PAWN), 1},  // the pawn taken opens it
      {"8/8/8/8/k2pP2R/8/8/7K b - e3", 0, EncodeMove(D4, E3, PAWN, PAWN), 1},
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - -", 1, EncodeMove(E2, C3, KNIGHT), 1},
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - -", 1, EncodeMove(E2, E4, ROOK), 0},
      {"4k3/8/8/8/8/2b5/3B4/4K3 w - -", 1, EncodeMove(D2, C3, BISHOP, BISHOP), 0},
      {"4k3/8/8/8/8/2b5/3B4/4K3 w - -", 1, EncodeMove(D2, E3, BISHOP), 1},
      {"4r1k1/8/8/8/8/8/8/3K4 w - -", 1, EncodeMove(D1, E1, KING), 1},
      {"4r1k1/8/8/8/8/8/8/3K4 w - -", 1, EncodeMove(D1, C1, KING), 0},
  };
  for (const MoveAnswer& c : cases) {
    SetBoard(board, c.fen);
    ASSERT_FALSE(IsAttacked(KingSquare(board, c.side), !c.side)) << c.fen;
    SavePlyState(0);
    MakeBoardMove(board, c.move, 0, c.side);
    EXPECT_EQ(IsAttacked(KingSquare(board, c.side), !c.side), c.answer) << c.fen;
    EXPECT_EQ(ExposesKing(c.move, c.side), c.answer != 0) << c.fen;
    UnmakeBoardMove(board, c.move, 0, c.side);
  }
}

TEST(Attacks, NoLegalMoveLeavesTheListAndThePositionAlone) {
  for (const char* fen : {"R5k1/5ppp/8/8/8/8/8/6K1 b - -", "7k/5Q2/6K1/8/8/8/8/8 b - -",
                          "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -"}) {
    SetBoard(board, fen);
    Position before;
    std::memcpy(&before, &board, sizeof(Position));
    Move legal[MAX_LEGAL_MOVES];
    EXPECT_EQ(GenerateLegalMoves(board, legal, board.wtm), legal) << fen;
    EXPECT_EQ(std::memcmp(&before, &board, sizeof(Position)), 0) << fen;
  }
}

// Positions that only a set-up from outside produces: no king, two kings, 30 queens, pawns on
// the back ranks, the side not to move in check, en-passant fields with no pawn behind them.
// Walked two plies deep, every generated and every accepted code made and taken back, the legal
// list written into exactly MAX_LEGAL_MOVES entries and never beyond.
TEST(Attacks, StrangeSetUpsStayWithinTheirArrays) {
  struct StrangeCase {
    const char* fen;
    int legal_white;  // -1: not looked at
  };
  const std::vector<StrangeCase> cases = {
      {"8/8/8/8/8/8/8/8 w", -1},
      {"QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q5Qp/QKQQQQQk w - -", MAX_LEGAL_MOVES},  // 272 legal moves
      {"RRRRRRRR/8/8/8/8/8/8/rrrrrrrr w", -1},
      {"8/PPPPPPPP/8/8/8/8/pppppppp/8 w", -1},
      {"4k3/8/8/8/8/8/8/4RK2 w - -", -1},
      {"k6k/8/8/8/8/8/8/K1K4R w - -", -1},
      {"P3k2p/8/8/8/8/8/8/p3K2P w - -", -1},
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6", 6},
      {"4k3/8/3N4/3pP3/8/8/8/4K3 w - d6", -1},
      {"4k3/8/8/3nP3/8/8/8/4K3 w - d6", -1},
      {"4k3/2p1p3/8/3P4/8/8/8/4K3 w - d6", -1},
      {"4k3/8/8/8/3p4/8/2P1P3/4K3 b - d3", -1},
      {"rnbqkbnr/pppppppp/RNBQKBNR/PPPPPPPP/pppppppp/rnbqkbnr/PPPPPPPP/RNBQKBNR w", -1},
  };
  ::testing::internal::CaptureStdout();  // taken kings are reported
  for (const StrangeCase& c : cases) {
    SetBoard(board, c.fen);
    for (int side : {1, 0}) {
      Move legal[MAX_LEGAL_MOVES + 8];
      std::fill(std::begin(legal), std::end(legal), Move(0xdeadbeef));
      Move* end = GenerateLegalMoves(board, legal, side);
      EXPECT_LE(end - legal, MAX_LEGAL_MOVES) << c.fen;
      if (side && c.legal_white >= 0) {
        EXPECT_EQ(end - legal, c.legal_white) << c.fen;
      }
      for (int i = MAX_LEGAL_MOVES; i < MAX_LEGAL_MOVES + 8; i++) EXPECT_EQ(legal[i], 0xdeadbeefu) << c.fen;
      EXPECT_LE(PseudoLegalMoves(side).size(), size_t(MAX_PSEUDO_MOVES));

      CheckValidity(c.fen, side);
      SavePlyState(1);
      for (Move m : PseudoLegalMoves(side)) {
        MakeBoardMove(board, m, 1, side);
        CheckValidity(std::string(c.fen) + " after " + MoveText(m), !side);
        UnmakeBoardMove(board, m, 1, side);
      }
    }
  }
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
