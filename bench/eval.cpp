// tolvar-bench eval [rounds]: Evaluate over a fixed set of positions (each test position and
// every position one legal move from it), once with an infinite window and once with a null
// window at 0 where the lazy cut may end it early.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench.h"
#include "board_and_moves/attacks.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/setup.h"
#include "search/evaluate.h"
#include "search/score.h"
#include "search/stats.h"

namespace {

const char* const eval_positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -",
    "r2q1rk1/1b2bppp/p1n1pn2/1pp5/3P4/P1NBPN2/1P1B1PPP/R2Q1RK1 b - -",
    "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1B2RK1 w - -",
    "r4rk1/pp3ppp/2p5/3p4/3Pn3/2PBP3/P4PPP/R4RK1 b - -",
    "r3k2r/pppq1ppp/2n1b3/3pP3/3P4/2N1B3/PPPQ1PPP/R3K2R w Kq -",
    "2r3k1/1q3pp1/p3p2p/1p1nP3/3P4/P2B1Q1P/1P3PP1/2R3K1 b - -",
    "5rk1/1p3p1p/p1p3p1/8/1P1nP3/P4N2/5PPP/2R3K1 w - -",
    "r4rk1/pp3ppp/8/4p3/3n4/8/PP3PPP/R2N1RK1 w - -",
    "1r4k1/5ppp/8/3N4/8/8/r4PPP/4R1K1 b - -",
    "3r2k1/R5pp/8/8/8/8/5PPP/6K1 w - -",
    "6k1/5ppp/8/3P4/8/8/5PPP/6K1 w - -",
    "8/5k2/8/1P1P4/8/8/6K1/8 b - -",
    "8/8/4k3/8/2p5/8/1P3K2/8 w - -",
    "8/p7/1p6/8/8/1P6/P1k5/K7 b - -",
    "4k3/8/8/3n4/8/2B5/PPP5/1K6 w - -",
    "8/8/8/8/8/5k2/p7/K7 w - -",
};

struct EvalSet {
  std::vector<Position> positions;
  std::vector<int> sides;
};

EvalSet BuildSet() {
  EvalSet set;
  for (const char* fen : eval_positions) {
    SetBoard(board, fen);
    int side = board.wtm;
    set.positions.push_back(board);
    set.sides.push_back(side);
    Move moves[MAX_LEGAL_MOVES];
    Move* end = GenerateLegalMoves(board, moves, side);
    for (Move* m = moves; m < end; m++) {
      SavePlyState(1);
      MakeBoardMove(board, *m, 1, side);
      set.positions.push_back(board);
      set.sides.push_back(!side);
      UnmakeBoardMove(board, *m, 1, side);
    }
  }
  return set;
}

// One timed pass: every position `rounds` times; prints the rate and a checksum of the scores.
// The lazy margin starts where a set-up leaves it.
void TimePass(const char* name, const EvalSet& set, int rounds, int32_t alpha, int32_t beta) {
  lazy_margin = 2000;
  SearchStats before = search_stats;
  int64_t checksum = 0;
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; r++) {
    for (size_t i = 0; i < set.positions.size(); i++) {
      board = set.positions[i];
      checksum += Evaluate(alpha, beta, set.sides[i]);
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double evaluations = double(rounds) * double(set.positions.size());
  int found = search_stats.pawn_scores_found - before.pawn_scores_found;
  int computed = search_stats.pawn_scores_computed - before.pawn_scores_computed;
  printf("%-5s %.0f evaluations in %.3f s: %.0f per second (checksum %lld, pawn hash hits %.1f%%, lazy margin %d)\n",
         name, evaluations, seconds, evaluations / seconds, static_cast<long long>(checksum),
         100.0 * found / (found + computed > 0 ? found + computed : 1), lazy_margin);
}

int RunEvalBench(int argc, char** argv) {
  int rounds = argc >= 2 ? atoi(argv[1]) : 20000;
  if (rounds < 1) rounds = 1;
  EvalSet set = BuildSet();
  printf("%zu positions, %d rounds\n", set.positions.size(), rounds);
  TimePass("full", set, rounds, -SCORE_INFINITE, SCORE_INFINITE);
  TimePass("null", set, rounds, -1, 0);
  return 0;
}

}  // namespace

TOLVAR_BENCH("eval", "Evaluate over fixed positions: evaluations per second", RunEvalBench);
