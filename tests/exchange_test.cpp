/*
 * Tests StaticExchange two ways: against hand-scored edge cases, and against a reference that
 * plays the capture sequence out with real moves on random positions. In the reference,
 * NextCapture picks the least valuable attacker under the current occupancy, so a man standing
 * behind joins once the one in front has moved. PlayRecaptures recurses so that each side may stop
 * when going on would cost it, and every move is unmade, so the board ends as it began. A from
 * equal to to asks what the man on that square loses if the opponent starts capturing there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "board_and_moves/attacks.h"
#include "board_and_moves/boardtext.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/movegen.h"
#include "search/exchange.h"
#include "tests/invariants.h"
#include "tests/position_helpers.h"

namespace {

TEST(StaticExchange, EdgeCases) {
  struct Row {
    const char* what;
    const char* fen;
    int from, to, wtm;
    int32_t expected;
  };
  // A from equal to to scores the man standing on that square: 0 when he is safe, negative when
  // the opponent can win him.
  const std::vector<Row> rows = {
      {"pawn takes an undefended queen", "4k3/8/8/3q4/4P3/8/8/4K3 w - -", E4, D5, 1, 9000},
      {"rook takes a pawn that a pawn defends", "4k3/8/4p3/3p4/8/8/8/3RK3 w - -", D1, D5, 1, -4000},
      {"knight for knight, then the bishop wins the pawn", "4k3/8/4p3/3n4/8/2N5/6B1/4K3 w - -", C3, D5, 1, 1000},
      {"the queen behind the rook joins", "3rk3/8/8/3n4/8/8/3R4/3QK3 w - -", D2, D5, 1, 3000},
      {"without the queen", "3rk3/8/8/3n4/8/8/3R4/4K3 w - -", D2, D5, 1, -2000},
      {"a bishop behind the capturing pawn joins", "3rk3/8/8/3n4/4P3/5B2/8/4K3 w - -", E4, D5, 1, 3000},
      {"without that bishop", "3rk3/8/8/3n4/4P3/8/8/4K3 w - -", E4, D5, 1, 2000},
      {"an enemy rook uncovered behind the capturer", "3rk3/3r4/3R4/3p4/8/8/8/4K3 w - -", D6, D5, 1, -4000},
      {"en passant with nothing to fear", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", E5, D6, 1, 0},
      {"en passant onto a defended square", "4k3/2p5/8/3pP3/8/8/8/4K3 w - d6", E5, D6, 1, -1000},
      {"a safe pawn push", "4k3/8/8/8/8/8/4P3/4K3 w - -", E2, E4, 1, 0},
      {"a push onto an attacked square", "4k3/8/8/3p4/8/8/4P3/4K3 w - -", E2, E4, 1, -1000},
      {"a push uncovers the rook behind", "4k3/8/8/3p4/8/8/4P3/4RK2 w - -", E2, E4, 1, 0},
      {"a man on his own square, safe", "4k3/8/8/8/4N3/8/8/4K3 w - -", E4, E4, 1, 0},
      {"a man on his own square, lost for a pawn", "4k3/8/8/3p4/4N3/5P2/8/4K3 w - -", E4, E4, 1, -2000},
      {"taking him would lose", "4k3/4r3/8/8/4N3/5P2/8/4K3 w - -", E4, E4, 1, 0},
      {"the king declines to recapture into an attack", "8/8/4k3/3p4/8/8/6B1/3RK3 w - -", D1, D5, 1, 1000},
      {"the king recaptures when it is safe", "8/8/4k3/3p4/8/8/8/3RK3 w - -", D1, D5, 1, -4000},
      {"the king takes a defended pawn", "4k3/8/2p5/3p4/4K3/8/8/8 w - -", E4, D5, 1, 1000 - 99000},
      {"black captures", "4k3/8/8/3p4/4P3/8/8/4K3 b - -", D5, E4, 0, 1000},
      {"black's rook takes a pawn the king defends", "3rk3/8/8/8/8/8/3P4/4K3 b - -", D8, D2, 0, -4000},
  };
  for (const Row& row : rows) {
    SetUpPosition(row.fen);
    EXPECT_EQ(StaticExchange(row.from, row.to, row.wtm), row.expected) << row.what;
    EXPECT_EQ(CheckInvariants(board), "") << row.what << ": the position is only read";
  }
}

// The man of `side` that the exchange sends next: the least valuable attacker of `to` under
// the current occupancy, the lowest square among several of a kind; 0 when there is none.
Move NextCapture(int to, int side) {
  Bitboard own = side ? board.white_pieces : board.black_pieces;
  // Looked up from `to`: a pawn of `side` attacks `to` exactly where an opposite-coloured pawn on
  // `to` would attack, hence the swapped pawn table. Slot 0 is empty so the array lines up with
  // PAWN..KING.
  const Bitboard by_kind[7] = {0,
                               (side ? black_pawn_attacks[to] : white_pawn_attacks[to]),
                               knight_attacks[to],
                               BishopAttacks(to),
                               RookAttacks(to),
                               QueenAttacks(to),
                               king_attacks[to]};
  for (int code = PAWN; code <= KING; code++) {
    Bitboard men = by_kind[code] & PieceBoard(board, side, code) & own;
    // Going from PAWN upward returns the cheapest kind first, and FirstOne takes the lowest
    // square; the captured man is read from `to` as it stands now.
    if (men) return EncodeMove(FirstOne(men), to, code, std::abs(board.sq[to]));
  }
  return 0;
}

// What `side` gains by going on capturing on `to`, free to stop; played out with real moves.
int32_t PlayRecaptures(int to, int side, int ply) {
  // Negamax over one square: this capture's value minus what the opponent then nets. Clamping at
  // zero lets the side decline.
  Move move = NextCapture(to, side);
  if (!move) return 0;
  // ply rises with each recursion level, so each level saves its own state before its move and
  // restores it on the unmake.
  SavePlyState(ply);
  MakeBoardMove(board, move, ply, side);
  int32_t gain = piece_value[MoveCaptured(move)] - PlayRecaptures(to, !side, ply + 1);
  UnmakeBoardMove(board, move, ply, side);
  return gain > 0 ? gain : 0;
}

// The given first capture is played whatever it costs. A pawn reaching the last rank stays a
// pawn, as the exchange counts it.
int32_t PlayExchange(int from, int to, int side) {
  // The opponent opens the exchange on the man standing there, and the opponent's gain is this
  // side's loss.
  if (from == to) return -PlayRecaptures(to, !side, 1);
  Move move = EncodeMove(from, to, std::abs(board.sq[from]), std::abs(board.sq[to]));
  SavePlyState(0);
  MakeBoardMove(board, move, 0, side);
  // No clamp here: the first capture is forced, so a negative result stands.
  int32_t gain = piece_value[MoveCaptured(move)] - PlayRecaptures(to, !side, 1);
  UnmakeBoardMove(board, move, 0, side);
  return gain;
}

// Kings on random squares and up to 24 other men, pawns off the last ranks.
std::string RandomPlacement(std::mt19937& random) {
  char squares[64];
  // Zero marks an empty square.
  for (char& c : squares) c = 0;
  auto place = [&](char man, bool pawn) {
    for (;;) {
      int s = int(random() % 64);
      // Retries until it finds a free square, and for pawns one off the first and last ranks.
      if (squares[s] || (pawn && (Rank(s) == 0 || Rank(s) == 7))) continue;
      squares[s] = man;
      return;
    }
  };
  place('K', false);
  place('k', false);
  const char men[] = "PPPPNNBBRRQpppppnnbbrrq";
  // random() % 21 is 0..20, so there are 4 to 24 men besides the kings.
  int count = 4 + int(random() % 21);
  for (int i = 0; i < count; i++) {
    // sizeof - 1 leaves out the string's terminating zero.
    char man = men[random() % (sizeof(men) - 1)];
    place(man, man == 'P' || man == 'p');
  }
  return PlacementOf(squares) + (random() % 2 ? " w - -" : " b - -");
}

// A position reached by random legal play from the start.
std::string RandomGame(std::mt19937& random) {
  SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  int side = 1;
  // 10 to 69 plies, ending early when the side to move has no legal move.
  int plies = 10 + int(random() % 60);
  for (int i = 0; i < plies; i++) {
    Move moves[MAX_LEGAL_MOVES];
    Move* end = GenerateLegalMoves(board, moves, side);
    if (end == moves) break;
    // Moves are never unmade here, so every move saves into slot 0.
    SavePlyState(0);
    MakeBoardMove(board, moves[random() % (end - moves)], 0, side);
    side = !side;
  }
  // Sets the side to move so that PrintEPD records it.
  board.wtm = side;
  return PrintEPD(board);
}

struct Comparison {
  int from, to;
  int32_t exchange, played;
};

// Every capture of the side to move (en passant aside) and every man of that side on his own
// square, each scored both ways.
std::vector<Comparison> CompareExchanges() {
  std::vector<Comparison> results;
  int side = board.wtm;
  Move moves[MAX_PSEUDO_MOVES];
  Move* end = GenerateCaptures(board, moves, side);
  for (Move* m = moves; m < end; m++) {
    int from = MoveFrom(*m), to = MoveTo(*m);
    // Skips en passant: a pawn moving diagonally onto an empty square, where PlayExchange would
    // read an empty `to` as the captured man.
    if (MovePiece(*m) == PAWN && board.sq[to] == 0 && File(from) != File(to)) continue;
    results.push_back({from, to, StaticExchange(from, to, side), PlayExchange(from, to, side)});
  }
  // men &= men - 1 clears the lowest set bit, so each man of the side is visited once.
  for (Bitboard men = side ? board.white_pieces : board.black_pieces; men; men &= men - 1) {
    int s = FirstOne(men);
    results.push_back({s, s, StaticExchange(s, s, side), PlayExchange(s, s, side)});
  }
  return results;
}

TEST(StaticExchange, AgreesWithCapturesPlayedOut) {
  // A fixed seed makes the random positions the same on every run.
  std::mt19937 random(20240611);
  int compared = 0;
  for (int round = 0; round < 600; round++) {
    testing::internal::CaptureStdout();  // taking a king is reported on the way
    std::string fen = round % 2 ? RandomPlacement(random) : RandomGame(random);
    SetUpPosition(fen);
    std::vector<Comparison> results = CompareExchanges();
    testing::internal::GetCapturedStdout();
    for (const Comparison& c : results) {
      ASSERT_EQ(c.exchange, c.played) << fen << " " << c.from << "-" << c.to;
      // Only real captures count; requiring more than 3000 makes sure the random positions
      // exercise the exchange.
      compared += c.from != c.to;
    }
    ASSERT_EQ(CheckInvariants(board), "") << fen;
  }
  EXPECT_GT(compared, 3000);
}

}  // namespace
