// tolvar-bench search DEPTH: searches fixed positions of every phase to DEPTH plies, each with
// a fresh table, and prints one line per position and the totals. The node total is the
// search's signature: a change meant only for speed leaves it as it is.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bench.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/position.h"
#include "board_and_moves/repetition.h"
#include "board_and_moves/setup.h"
#include "search/clock.h"
#include "search/hash.h"
#include "search/playstate.h"
#include "search/root.h"
#include "search/stats.h"

namespace {

const char* const positions[] = {
    // openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 2 3",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
    "rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 1 3",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR w KQkq - 4 5",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R b KQkq - 2 5",
    "r1bqk2r/2ppbppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQR1K1 b kq - 1 7",
    // middle games
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPB2PP1/RNBQR1K1 w - - 0 12",
    "2rq1rk1/pp1bppbp/3p1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 0 12",
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8",
    "3r1rk1/p1q2ppp/1pn1pn2/2b5/2P5/P1N1PN2/1PQ1BPPP/3R1RK1 w - - 0 15",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2r2rk1/1b2qppp/p3pn2/1p6/3P4/P1NBQ3/1P3PPP/2R2RK1 w - - 0 18",
    "r1bq1rk1/ppp1npbp/3p2p1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 1 9",
    "r2qr1k1/1p1nbppp/p1pp1n2/4p3/P2PP1b1/2N1BN1P/1PP1BPP1/R2QR1K1 b - - 0 11",
    // end games
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4k3/8/2p5/8/B2K4/8 w - - 0 1",
    "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "8/8/1k6/8/8/8/6KP/8 w - - 0 1",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
    "8/3k4/8/8/8/4R3/8/4K3 w - - 0 1",
    "8/8/8/4k3/8/8/8/R3K2B w Q - 0 1",
    "2k5/8/1K6/8/8/8/8/1Q6 w - - 0 1",
    "8/pp3ppp/2k5/8/8/5K2/PPP2PPP/8 w - - 0 1",
};

// The thinking lines of each search go to /dev/null; the bench prints its own summary.
struct QuietStdout {
  int saved;
  QuietStdout() : saved(dup(1)) {
    FILE* null = fopen("/dev/null", "w");
    dup2(fileno(null), 1);
    fclose(null);
  }
  ~QuietStdout() {
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
};

// The move in coordinates, as the interface would see it.
const char* Coordinates(Move m) {
  static char text[6];
  if (m == 0) return "none";
  MoveToCoordinates(m, text);
  return text;
}

int RunSearchBench(int argc, char** argv) {
  int depth = argc >= 2 ? atoi(argv[1]) : 8;
  if (depth < 2 || depth > 60) {
    printf("usage: tolvar-bench search DEPTH (2 to 60 plies)\n");
    return 1;
  }
  if (!hash_table) InitHT(18);
  book_enabled = 0;
  analyze_mode = 1;  // a single reply is searched too
  depth_limit = 0;
  epd_mode = 0;
  uint64_t total = 0;
  double seconds = 0;
  int n = 0;
  for (const char* fen : positions) {
    SetBoard(board, fen);  // clears both hash tables and the history as well
    ClearRepetitionTable();
    time_budget = 1000000000;
    auto start = std::chrono::steady_clock::now();
    Move best;
    {
      QuietStdout quiet;
      best = RootSearch(board, board.wtm, depth, 0);
    }
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    uint64_t nodes = uint64_t(uint32_t(search_stats.nodes)) + uint64_t(uint32_t(search_stats.qnodes));
    total += nodes;
    seconds += t;
    printf("%2d %-72s %-5s score %7d nodes %10llu time %.3f\n", ++n, fen, Coordinates(best), iteration_score,
           (unsigned long long)nodes, t);
  }
  printf("nodes %llu time %.3f nps %.0f\n", (unsigned long long)total, seconds, seconds > 0 ? total / seconds : 0.0);
  return 0;
}

}  // namespace

TOLVAR_BENCH("search", "DEPTH: fixed positions searched to DEPTH plies, fresh table each", RunSearchBench);
