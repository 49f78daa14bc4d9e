// Reading one game's main line: its words are read in order, move numbers, NAGs, marks and
// evaluations passed over, and the moves taken in turn, White's first, up to the full moves
// asked for. The reader asks the same reading whether a line begins a game's moves.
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

// The chess signs of UTF-8, U+2654 to U+265F, in three bytes: 3 for one at `c`, else 0.
int32_t FigurineLength(const char* c) {
  const auto* u = reinterpret_cast<const unsigned char*>(c);
  return u[0] == 0xE2 && u[1] == 0x99 && u[2] >= 0x94 && u[2] <= 0x9F ? 3 : 0;
}

bool IsPieceLetter(char c) { return c >= 'A' && c <= 'Z'; }

// A move as some notation writes it, whether this reader reads it or not: a square among the
// letters of SAN, where a piece may be any capital (Sf3, Lg2 in German) or a figurine, or
// castling.
bool IsMoveShaped(const char* move) {
  if (strncmp(move, "O-O", 3) == 0 || strncmp(move, "0-0", 3) == 0) return true;
  if (!FigurineLength(move) && !IsPieceLetter(move[0]) && !IsFileLetter(move[0])) return false;
  bool square = false;
  for (const char* c = move; *c;) {
    if (const int32_t figurine = FigurineLength(c)) {
      c += figurine;
      continue;
    }
    if (!IsPieceLetter(*c) && !strchr("abcdefgh12345678x-=:+#!?", *c)) return false;
    if (SquareOf(c[0], c[1]) >= 0) square = true;
    c++;
  }
  return square;
}

}  // namespace

bool WordHoldsMove(const char* word) {
  char copy[PGN_WORD_SIZE];
  NextPgnWord(word, copy);
  return MoveOfWord(copy)[0] != 0;
}

// Read as the replay reads the word: a line that begins with a move number is a game's moves
// whatever follows the number, and so is one that begins with a move the replay would stop at.
bool BeginsMoveText(const char* word) {
  if (IsTerminationMarker(word)) return true;
  if (IsDigit(word[0]) && PastMoveNumber(word) != word) return true;
  char copy[PGN_WORD_SIZE];
  NextPgnWord(word, copy);
  return IsMoveShaped(MoveOfWord(copy));
}

bool ParsePgn(const char* movetext, int32_t full_moves, const char* result_text) {
  SetUpGameStart();
  SavePlyState(0);
  uint64_t key_before = board.hashcode;
  int side = WHITE;
  const char* at = movetext;
  for (int32_t plies = 0; plies < 2 * full_moves;) {
    char word[PGN_WORD_SIZE];
    at = NextPgnWord(at, word);
    if (word[0] == 0 || IsTerminationMarker(word)) return true;
    const char* text = MoveOfWord(word);
    if (text[0] == 0) continue;
    const Move move = HoldsByteAbove127(text) ? 0 : WithNamedPromotion(TestMove(text, side), text);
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
