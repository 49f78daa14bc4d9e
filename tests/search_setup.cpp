/*
 * Helpers that reset the engine's globals before a direct search call, and that turn coordinate
 * text into one of the legal moves generated for the side to move.
 */
#include "tests/search_setup.h"

#include <cstring>

#include "board_and_moves/attacks.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/position.h"
#include "board_and_moves/repetition.h"
#include "board_and_moves/setup.h"
#include "search/clock.h"
#include "search/hash.h"
#include "search/ordering.h"
#include "search/playstate.h"
#include "search/search.h"
#include "search/stats.h"

void PrepareSearch(const char* fen) {
  // The table is allocated once per process, at size 18; later calls only clear it.
  if (!hash_table) InitHT(18);
  SetBoard(board, fen);
  ClearRepetitionTable();
  ClearHT();
  book_enabled = 0;
  analyze_mode = 0;
  depth_limit = 0;
  pondering = opponent_hint = 0;
  budget_floor = USUAL_BUDGET_FLOOR;
  timed_move_search = 0;
  epd_mode = 0;
  time_budget = 1000000;
  last_poll_time = ClockCs();
  search_stats.nodes = 0;
  search_stats.qnodes = 0;
  std::memset(killers, 0, sizeof(killers));
  last_move_index[0] = 0;
  current_move[0] = 0;
}

Move LegalMove(const char* text) {
  Move list[256];
  Move* end = GenerateLegalMoves(board, list, board.wtm);
  int from = SquareOf(text[0], text[1]);
  int to = SquareOf(text[2], text[3]);
  const char* letters = " pnbrqk";
  // The letter's index in letters is the promotion piece: "e7e8q" gives 5, and a four-character
  // text gives 0, matching only moves whose MovePromotion is 0.
  int promotion = text[4] ? int(strchr(letters, text[4]) - letters) : 0;
  for (Move* m = list; m < end; m++)
    if (MoveFrom(*m) == from && MoveTo(*m) == to && MovePromotion(*m) == promotion) return *m;
  return 0;
}
