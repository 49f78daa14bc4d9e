// Reading one game's main line: its words are read in order, move numbers, NAGs, marks and
// evaluations passed over, and the moves taken in turn, White's first, up to the full moves
// asked for. The reader asks the same reading whether a game's text gives a move at all.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "opening_books/pgn.h"
#include "opening_books/tempfile.h"

namespace {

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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsMark(char c) { return c == '!' || c == '?' || c == '+' || c == '#'; }

// What some writers put after a move in place of a NAG: an evaluation as text, in ASCII or as
// the UTF-8 signs of printed scoresheets (plus-minus, minus-plus, the slight edges, unclear), or
// the mark of an en-passant capture.
bool IsTextEvaluation(const char* word) {
  for (const char* text : {"+-", "-+", "+/-", "-/+", "=", "+=", "=+", "+/=", "=/+", "~", "e.p.", "\u00b1", "\u2213",
                           "\u2a72", "\u2a71", "\u221e"})
    if (strcmp(word, text) == 0) return true;
  return false;
}

// A figurine (a knight sign before f3, in UTF-8) or a letter of another alphabet: no move of
// this notation.
bool HoldsByteAbove127(const char* text) {
  for (; *text; text++)
    if (static_cast<unsigned char>(*text) > 127) return true;
  return false;
}

// The word behind its move number (12. 12... 12.e4, 12 alone, ... alone) or the word itself:
// 0-0 is castling.
const char* PastMoveNumber(const char* word) {
  const char* at = word;
  while (IsDigit(*at)) at++;
  if (*at != 0 && *at != '.') return word;
  while (*at == '.') at++;
  return at;
}

// The move a word holds, without a move number before it and the check and annotation marks
// after it (Nf3+ e4!?); empty for a word that holds none (a number, "...", a NAG such as $1, a
// mark or an evaluation on its own).
char* MoveOfWord(char* word) {
  if (word[0] == '$' || IsTextEvaluation(word)) return word + strlen(word);
  char* move = word + (PastMoveNumber(word) - word);
  size_t length = strlen(move);
  while (length > 0 && IsMark(move[length - 1])) move[--length] = 0;
  return move;
}

// The text's next move for the replay: move numbers, NAGs, marks and evaluations passed over.
// Null at the end of the text or at its marker; else where the word ends, `move` pointing into it.
const char* NextMoveWord(const char* at, char word[PGN_WORD_SIZE], const char** move) {
  for (at = NextPgnWord(at, word); word[0] && !IsTerminationMarker(word); at = NextPgnWord(at, word)) {
    *move = MoveOfWord(word);
    if ((*move)[0] != 0) return at;
  }
  return nullptr;
}

// A figurine or another alphabet's letter is no move of this notation.
Move ReadMove(const char* text, int side, bool echo) {
  if (HoldsByteAbove127(text)) return 0;
  return WithNamedPromotion(echo ? TestMove(text, side) : ReadSanMove(text, side), text);
}

}  // namespace

bool WordHoldsMove(const char* word) {
  char copy[PGN_WORD_SIZE];
  NextPgnWord(word, copy);
  return MoveOfWord(copy)[0] != 0;
}

int64_t MoveNumberOf(const char* word) {
  if (!IsDigit(word[0]) || PastMoveNumber(word) == word) return -1;
  int64_t number = 0;
  for (; IsDigit(*word); word++) number = std::min<int64_t>(number * 10 + (*word - '0'), INT32_MAX);
  return number;
}

bool ReplayReadsAMove(const char* movetext) {
  char word[PGN_WORD_SIZE];
  const char* move = nullptr;
  if (NextMoveWord(movetext, word, &move) == nullptr) return false;
  SetUpGameStart();
  return ReadMove(move, WHITE, false) != 0;
}

bool ParsePgn(const char* movetext, int32_t full_moves, const char* result_text) {
  SetUpGameStart();
  SavePlyState(0);
  uint64_t key_before = board.hashcode;
  int side = WHITE;
  const char* at = movetext;
  for (int32_t plies = 0; plies < 2 * full_moves;) {
    char word[PGN_WORD_SIZE];
    const char* text = nullptr;
    at = NextMoveWord(at, word, &text);
    if (at == nullptr) return true;
    const Move move = ReadMove(text, side, true);
    if (move == 0) {
      if (IsGameResult(text)) return true;
      printf("ParsePgn : move %s couldn't be converted\n", text);
      return false;
    }
    MakeBoardMove(board, move, 0, side);
    AddTempRecord(temp_out, key_before, board.hashcode, result_text);
    key_before = board.hashcode;
    side = 1 - side;
    plies++;
  }
  return true;
}
