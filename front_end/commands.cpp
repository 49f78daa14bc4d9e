#include "front_end/commands.h"

#include <cstdio>
#include <cstdlib>

#include "board_and_moves/notation.h"
#include "front_end/enginemove.h"
#include "front_end/flags.h"
#include "search/hash.h"
#include "search/pawns.h"
#include "search/root.h"
#include "search/stats.h"

namespace {

void PrintHint(Move move) {
  char text[8];
  MoveToCoordinates(move, text);
  printf("Hint: %s\n", text);
}

}  // namespace

void Hint() {
  ComputeTimeBudget();
  opponent_hint = game_wtm != engine_color;
  Move move = SearchGamePosition();
  opponent_hint = 0;
  // A hint for a game that was replaced while it was searched helps nobody.
  if (move == 0 || game_replaced) return;
  PrintHint(move);
}

void PrintPonderHint() {
  if (root_move_count > 0 && root_moves[0].move != 0) PrintHint(root_moves[0].move);
}

void AnswerDrawOffer() {
  // The protocol has no word for accepting: an offer of our own made back is the acceptance.
  if (root_move_count != 0 && root_moves[0].score == 0) printf("offer draw\n");
  else printf("I decline\n");
}

void SetHashSize(uint32_t megabytes) {
  const int32_t pawn_hash_bytes = int32_t(sizeof(pawn_hash_table));
  printf("pawn hash = %d\n", pawn_hash_bytes);
  // 64-bit arithmetic: any number of megabytes gets at most the largest table.
  int64_t x1 = int64_t(megabytes) * 1048576 - pawn_hash_bytes;
  printf("x1 = [%lld]\n", static_cast<long long>(x1));
  int64_t x2 = x1 >> 4;  // whole 16-byte entries, rounded down
  printf("x2 = [%lld]\n", static_cast<long long>(x2));
  int64_t x3 = x2 / 2;  // two-entry buckets
  printf("x3 = [%lld]\n", static_cast<long long>(x3));
  std::free(hash_table);
  hash_table = nullptr;
  int32_t size = SMALLEST_HASH_SIZE;
  while (size < LARGEST_HASH_SIZE && x3 >= (int64_t(1) << size)) ++size;
  InitHT(size);
}

void PrintSearchStatus() {
  const RootMove& best = root_moves[0];
  printf("%d.\t%d\t0\t%d\t%d\t", best.depth, best.score, search_stats.nodes, search_stats.qnodes);
  for (int32_t i = 0; i < best.pv_length; ++i) PrintMove(best.pv[i]);
  printf("\n");
}
