// Replaying one game's first full moves: each move number is looked up from the start of the
// movetext, and the white and the black move follow it as words of at most ten characters.
#include <cstdio>
#include <cstring>

#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "opening_books/pgn.h"
#include "opening_books/tempfile.h"

namespace {

constexpr int32_t MOVE_TOKEN_SIZE = 10;

// The start position as SetStartPosition leaves it. It is set up once and copied for every
// game: the set-up's other work, clearing the search's tables, means nothing to book building.
void SetUpGameStart() {
  static Position start;
  static bool have_start = false;
  if (!have_start) {
    SetStartPosition();
    start = board;
    have_start = true;
  }
  board = start;
}

// Copies the next word into `token` (empty at the end of the text); returns where it stops.
const char* ReadMoveToken(const char* at, char token[MOVE_TOKEN_SIZE + 1]) {
  while (*at && IsPgnSeparator(*at)) at++;
  int32_t n = 0;
  while (n < MOVE_TOKEN_SIZE && *at && !IsPgnSeparator(*at)) token[n++] = *at++;
  token[n] = 0;
  return at;
}

}  // namespace

void ParsePgn(const char* movetext, int32_t full_moves, const char* result_text) {
  SetUpGameStart();
  SavePlyState(0);
  uint64_t key_before = board.hashcode;
  for (int32_t i = 1; i <= full_moves; i++) {
    char number[16];
    snprintf(number, sizeof(number), "%d.", i);
    const char* at = strstr(movetext, number);
    if (!at) return;
    at += strlen(number);
    for (int side = 1; side >= 0; side--) {
      char token[MOVE_TOKEN_SIZE + 1];
      at = ReadMoveToken(at, token);
      if (token[0] == 0) return;  // the text ends behind a move number or a white move
      const Move move = WithNamedPromotion(TestMove(token, side), token);
      if (move == 0) {
        if (!IsGameResult(token)) printf("ParsePgn : move %s couldn't be converted\n", token);
        return;
      }
      MakeBoardMove(board, move, 0, side);
      AddTempRecord(temp_out, key_before, board.hashcode, result_text);
      key_before = board.hashcode;
    }
  }
}
