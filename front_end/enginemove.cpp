#include "front_end/enginemove.h"

#include <algorithm>
#include <cstdio>

#include "board_and_moves/attacks.h"
#include "board_and_moves/game.h"
#include "board_and_moves/notation.h"
#include "front_end/flags.h"
#include "front_end/input.h"
#include "search/clock.h"
#include "search/root.h"

namespace {

constexpr int32_t RESERVE_CS = 500;
constexpr int32_t OPENING_PLIES = 25;
constexpr int32_t OPENING_MOVES_TO_GO = 40;
constexpr int32_t LATER_MOVES_TO_GO = 28;
constexpr int32_t GAME_DEEPEST_ITERATION = 59;
// A share is searched as the rule gives it, however short: at least one centisecond.
constexpr int32_t CLOCK_SHARE_FLOOR = 1;
// "st": the interface counts from sending its move to reading ours, the search clock only while
// the search runs. The difference (the pipe both ways, the interface and the engine waiting
// for a processor on a busy machine, the work before the clock starts and the nodes up to the
// next clock check) is much the same at any time a move, so the margin has a floor: on a
// machine loaded to twice its processors an interface was seen to take a third of a second
// besides the search. A twentieth of longer times keeps clear of an interface that reads its
// clock coarsely. One second a move searches half a second.
constexpr int32_t FIXED_MOVE_MARGIN_CS = 50;
constexpr int32_t FIXED_MOVE_MARGIN_PARTS = 20;

// The first legal move that does not take a king (a set-up may leave one en prise), or 0.
Move FirstLegalMove(int side) {
  Move list[MAX_LEGAL_MOVES];
  Move* end = GenerateLegalMoves(board, list, side);
  for (Move* m = list; m < end; m++)
    if (MoveCaptured(*m) != KING) return *m;
  return 0;
}

// The game record has no room for the engine's move, so the game cannot go on: a move sent but
// not kept would put the two boards apart, and no move at all would leave the interface
// waiting until the engine's time runs out. The engine resigns, which every interface takes
// as the end of the game; a game that is over already gets its own end text.
void EndGameForFullRecord() {
  if (FirstLegalMove(game_wtm) == 0) {
    PrintGameEnd(game_wtm);
    return;
  }
  printf("telluser The game record is full: no room for the engine's move\n");
  printf("resign\n");
}

}  // namespace

void ComputeTimeBudget() {
  int32_t clock = engine_color == WHITE ? white_clock : black_clock;
  int32_t usable = clock > RESERVE_CS ? clock - RESERVE_CS : clock;
  int32_t share = usable / (game_record.count < OPENING_PLIES ? OPENING_MOVES_TO_GO : LATER_MOVES_TO_GO);
  // The increment is added only to a share above three increments and a second, so the sum
  // stays within the share's range.
  if (increment != 0 && share > int64_t(increment) * 3 + 100) share += increment;
  time_budget = time_limit ? time_limit : share;
  budget_floor = CLOCK_SHARE_FLOOR;
  timed_move_search = interface_clock || time_limit != 0;
}

int32_t FixedMoveBudget(uint32_t seconds) {
  if (seconds == 0) return 0;
  int64_t full = int64_t(seconds) * 100;
  int64_t margin = std::max<int64_t>(FIXED_MOVE_MARGIN_CS, full / FIXED_MOVE_MARGIN_PARTS);
  return int32_t(std::min<int64_t>(full - margin, INT32_MAX));
}

Move SearchGamePosition() {
  game_replaced = 0;
  searching = 1;
  Move move = RootSearch(board, game_wtm, GAME_DEEPEST_ITERATION, 0);
  searching = 0;
  // What a clock share sets holds for its own search only.
  budget_floor = USUAL_BUDGET_FLOOR;
  timed_move_search = 0;
  return move;
}

Move EngineMove() {
  // A "force" queued behind this command would stop the search at once, and a new game or
  // position would leave its move to no game: nothing is played.
  if (LineWaiting("force") || GameChangeWaiting()) return 0;
  if (analyze_mode != 1 && !HasRoomForMove(game_record)) {
    EndGameForFullRecord();
    return 0;
  }
  ComputeTimeBudget();
  Move move = SearchGamePosition();
  // Analysis, or "force" or a new game while the engine thought: nothing is played.
  if (analyze_mode == 1 || force_mode == 1 || game_replaced) return 0;
  // The search gives no move for bare kings; the game is not over while a move is legal.
  if (move == 0) move = FirstLegalMove(game_wtm);
  if (move == 0) {
    PrintGameEnd(game_wtm);
    return 0;
  }
  int32_t plies = game_record.count;
  MakeMoveCode(game_record, move);
  // A move the game record does not take is not announced.
  if (game_record.count == plies) return 0;
  game_wtm ^= 1;
  char text[8];
  MoveToCoordinates(move, text);
  printf("move %s\n", text);
  return move;
}

void PrintGameEnd(int side) {
  if (!IsAttacked(KingSquare(board, side), side ^ 1)) printf("1/2-1/2 {Stalemate}\n");
  else if (side == WHITE) printf("0-1 {Black Mates}\n");
  else printf("1-0 {White Mates}\n");
}
