// Perft: the leaf counts of every legal line to a depth, against the published figures. Two
// walks: the ordinary generators with the king test after each move, and the same walk using
// the check evasions (made without a king test) whenever the side to move is in check. The
// checked walks also hold every move's keys and king test against their shortcuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board_and_moves/attacks.h"
#include "board_and_moves/boardtext.h"
#include "board_and_moves/evasions.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/movegen.h"
#include "board_and_moves/setup.h"
#include "tests/data_files.h"
#include "tests/invariants.h"

namespace {

struct PerftWalk {
  bool evasions;  // use GenerateEvasions in check
  bool checked;   // invariants and keys after every make and unmake
};

void PrintTo(const PerftWalk& walk, std::ostream* out) {
  *out << (walk.evasions ? "evasions in check" : "king test only");
}

Move* PseudoLegal(Move* list, int side) {
  return GenerateNonCaptures(board, GenerateCaptures(board, list, side), side);
}

// In check the evasions must be exactly the pseudo-legal moves that leave the king safe.
void ExpectEvasionsExact(Move* evasions, Move* evasions_end, int side, int ply) {
  Move moves[MAX_PSEUDO_MOVES];
  std::vector<Move> legal;
  SavePlyState(ply);
  for (Move *m = moves, *end = PseudoLegal(moves, side); m < end; m++) {
    MakeBoardMove(board, *m, ply, side);
    if (!IsAttacked(KingSquare(board, side), !side)) legal.push_back(*m);
    UnmakeBoardMove(board, *m, ply, side);
  }
  std::vector<Move> given(evasions, evasions_end);
  std::sort(given.begin(), given.end());
  std::sort(legal.begin(), legal.end());
  ASSERT_EQ(given, legal) << PrintEPD(board);
}

uint64_t Perft(int depth, int side, int ply, const PerftWalk& walk) {
  Move moves[MAX_PSEUDO_MOVES];
  const bool trusted = walk.evasions && IsAttacked(KingSquare(board, side), !side);
  Move* end = trusted ? GenerateEvasions(board, moves, side) : PseudoLegal(moves, side);
  if (trusted && walk.checked) ExpectEvasionsExact(moves, end, side, ply);
  Position before;
  if (walk.checked) std::memcpy(&before, &board, sizeof(Position));
  const bool in_check = walk.checked && IsAttacked(KingSquare(board, side), !side);
  uint64_t leaves = 0;
  for (Move* m = moves; m < end; m++) {
    SavePlyState(ply);
    const uint64_t key_after = walk.checked ? KeyAfterMove(board, *m, side) : 0;
    const uint64_t pawn_key_after = walk.checked ? PawnKeyAfterMove(board, *m, side) : 0;
    MakeBoardMove(board, *m, ply, side);
    if (walk.checked) {
      EXPECT_EQ(CheckInvariants(board, !side), "") << "after " << *m << " in " << PrintEPD(board);
      EXPECT_EQ(board.hashcode, key_after) << "key foreseen for " << *m << " in " << PrintEPD(board);
      EXPECT_EQ(board.pawn_hashcode, pawn_key_after) << "pawn key foreseen for " << *m << " in " << PrintEPD(board);
      // the shortcut of the king test holds wherever the king stood safe before the move
      if (!in_check) {
        EXPECT_EQ(ExposesKing(*m, side), IsAttacked(KingSquare(board, side), !side) != 0)
            << "after " << *m << " in " << PrintEPD(board);
      }
    }
    if (trusted || !IsAttacked(KingSquare(board, side), !side)) leaves += depth > 1 ? Perft(depth - 1, !side, ply + 1, walk) : 1;
    UnmakeBoardMove(board, *m, ply, side);
    if (walk.checked) {
      EXPECT_EQ(std::memcmp(&before, &board, sizeof(Position)), 0) << "unmake of " << *m << " in " << PrintEPD(board);
      if (::testing::Test::HasFailure()) return 0;
    }
  }
  return leaves;
}

struct PerftCase {
  std::string fen;
  int depth;
  uint64_t leaves;
};

// perft.epd: a FEN, then ";D1 n ;D2 n ..." counts by depth. Keeps for each position the
// deepest count that stays within `most_leaves`.
std::vector<PerftCase> ReadPerftFile(uint64_t most_leaves) {
  std::vector<PerftCase> cases;
  for (const std::string& line : DataFileLines("perft.epd")) {
    size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    PerftCase c{line.substr(0, semi), 0, 0};
    std::istringstream counts(line.substr(semi));
    std::string depth_field;
    uint64_t leaves;
    while (counts >> depth_field >> leaves) {
      int depth = std::atoi(depth_field.c_str() + 2);
      if (leaves <= most_leaves && depth > c.depth) c.depth = depth, c.leaves = leaves;
    }
    if (c.depth) cases.push_back(c);
  }
  return cases;
}

uint64_t PerftOf(const std::string& fen, int depth, const PerftWalk& walk) {
  SetBoard(board, fen.c_str());
  return Perft(depth, board.wtm, 1, walk);
}

class PerftTest : public ::testing::TestWithParam<PerftWalk> {};

TEST_P(PerftTest, DeepStandardPositions) {
  const std::vector<PerftCase> cases = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 5, 4865609},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4, 422333},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 4, 2103487},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 4, 3894594},
  };
  for (const PerftCase& c : cases) EXPECT_EQ(PerftOf(c.fen, c.depth, GetParam()), c.leaves) << c.fen;
}

TEST_P(PerftTest, EveryPositionOfThePerftFile) {
  std::vector<PerftCase> cases = ReadPerftFile(400000);
  ASSERT_GT(cases.size(), 100u);
  for (const PerftCase& c : cases) EXPECT_EQ(PerftOf(c.fen, c.depth, GetParam()), c.leaves) << c.fen << " depth " << c.depth;
}

TEST_P(PerftTest, EveryMakeAndUnmakeKeepsThePositionWhole) {
  PerftWalk walk = GetParam();
  walk.checked = true;
  for (const PerftCase& c : ReadPerftFile(30000)) {
    ASSERT_EQ(PerftOf(c.fen, c.depth, walk), c.leaves) << c.fen << " depth " << c.depth;
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, PerftTest, ::testing::Values(PerftWalk{false, false}, PerftWalk{true, false}),
                         [](const auto& info) { return std::string(info.param.evasions ? "Evasions" : "KingTest"); });

}  // namespace
