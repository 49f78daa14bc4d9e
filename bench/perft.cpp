// tolvar-bench perft DEPTH "FEN": counts the leaves of every legal line to DEPTH and prints
// "nodes N nps M". The generators and make/unmake are the search's innermost loop; the counts
// are their signature and must not change with a change made for speed.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bench.h"
#include "board_and_moves/attacks.h"
#include "board_and_moves/evasions.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/setup.h"

namespace {

uint64_t Perft(int depth, int side, int ply) {
  Move moves[MAX_PSEUDO_MOVES];
  const bool in_check = IsAttacked(KingSquare(board, side), !side);
  Move* end = in_check ? GenerateEvasions(board, moves, side)
                       : GenerateNonCaptures(board, GenerateCaptures(board, moves, side), side);
  if (in_check && depth == 1) return uint64_t(end - moves);
  uint64_t leaves = 0;
  SavePlyState(ply);
  for (Move* m = moves; m < end; m++) {
    MakeBoardMove(board, *m, ply, side);
    if (in_check || !IsAttacked(KingSquare(board, side), !side))
      leaves += depth > 1 ? Perft(depth - 1, !side, ply + 1) : 1;
    UnmakeBoardMove(board, *m, ply, side);
  }
  return leaves;
}

int RunPerft(int argc, char** argv) {
  if (argc < 2) {
    printf("usage: tolvar-bench perft DEPTH [\"FEN\"]\n");
    return 1;
  }
  int depth = std::atoi(argv[1]);
  if (depth < 1 || depth > 20) depth = 1;
  if (argc >= 3) {
    SetBoard(board, argv[2]);
  } else {
    SetStartPosition();
  }
  auto start = std::chrono::steady_clock::now();
  uint64_t nodes = Perft(depth, board.wtm, 1);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("nodes %llu nps %llu\n", (unsigned long long)nodes,
         (unsigned long long)(seconds > 0 ? nodes / seconds : 0));
  return 0;
}

}  // namespace

TOLVAR_BENCH("perft", "DEPTH [\"FEN\"]: leaf count of the legal lines and nodes per second", RunPerft);
