#include "opening_books/pgnreplay.h"

#include <cstdio>
#include <cstring>

#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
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

// A figurine (a knight sign before f3, in UTF-8) or a letter of another alphabet: no move of
// this notation.
bool HoldsByteAbove127(const char* text) {
  for (; *text; text++)
    if (static_cast<unsigned char>(*text) > 127) return true;
  return false;
}

Move ReadMove(const char* text, int side, bool echo) {
  if (HoldsByteAbove127(text)) return 0;
  return WithNamedPromotion(echo ? TestMove(text, side) : ReadSanMove(text, side), text);
}

// A promotion written without its piece is the queen's, unless the piece stands apart from it
// in brackets or behind a blank (bxa8(N), bxa8 =N): then the piece cannot be read.
bool PieceStandsApart(Move move, const PgnWord* word, const PgnWord* end) {
  const char* text = word->text;
  if (MovePromotion(move) == NONE || !IsRankDigit(text[strlen(text) - 1])) return false;
  return word->variation_behind || (word + 1 < end && word[1].kind == PGN_MOVE && word[1].text[0] == '=');
}

const char* ResultOf(const char* text) {
  for (const char* result : {"1-0", "0-1", "1/2-1/2"})
    if (strcmp(text, result) == 0) return result;
  return nullptr;
}

// The game's result: its marker's where the marker is the game's (no move number before it
// that does not fit), else its [Result] tag's; null for a game without a result ('*'). A marker
// and a tag that name two results leave the game without one: which is true is not known.
const char* GameResult(const PgnWord* words, int32_t count, int32_t end, const char* tag_result, PgnReplay& replay) {
  const char* tag = ResultOf(tag_result);
  if (end < count || count == 0 || words[count - 1].kind != PGN_RESULT) return tag;
  const PgnWord& marker = words[count - 1];
  const char* result = ResultOf(marker.text);
  if (result && tag && strcmp(result, tag) != 0) replay = {REPLAY_RESULTS_DISAGREE, marker.line, 0, 0, result, tag};
  return result;
}

// Where the game's own words end: at the first move number, after the first, that does not fit
// its place. The first one that does not is a fragment's.
int32_t EndOfOwnWords(const PgnWord* words, int32_t count, PgnReplay& replay) {
  bool first = true;
  for (int32_t i = 0; i < count; i++) {
    const PgnWord& word = words[i];
    if (word.kind != PGN_MOVE_NUMBER || MoveNumberFits(word.number, word.plies, word.before_white)) {
      first = first && word.kind != PGN_MOVE_NUMBER;
      continue;
    }
    if (first) replay = {REPLAY_FRAGMENT, word.line, word.number, word.plies, nullptr, nullptr};
    return i;
  }
  return count;
}

// The moves up to the plies asked for, White's first; false when one could not be converted.
bool ReplayMoves(const PgnWord* words, int32_t count, int32_t full_moves, const char* result) {
  SetUpGameStart();
  SavePlyState(0);
  uint64_t key_before = board.hashcode;
  int side = WHITE;
  for (int32_t i = 0, plies = 0; i < count && plies < 2 * full_moves; i++) {
    if (words[i].kind != PGN_MOVE) continue;
    const char* text = words[i].text;
    Move move = ReadMove(text, side, true);
    if (PieceStandsApart(move, words + i, words + count)) move = 0;
    if (move == 0) {
      if (IsGameResult(text)) return true;
      printf("ParsePgn : move %s couldn't be converted\n", text);
      return false;
    }
    MakeBoardMove(board, move, 0, side);
    AddTempRecord(temp_out, key_before, board.hashcode, result);
    key_before = board.hashcode;
    side = 1 - side;
    plies++;
  }
  return true;
}

}  // namespace

bool ReplayReadsAMove(const PgnWord* words, int32_t count, const char* fen) {
  for (int32_t i = 0; i < count; i++) {
    if (words[i].kind != PGN_MOVE) continue;
    if (fen[0]) SetBoardQuietly(board, fen);
    else SetUpGameStart();
    return ReadMove(words[i].text, board.wtm, false) != 0;
  }
  return false;
}

PgnReplay ParsePgn(const PgnWord* words, int32_t count, int32_t full_moves, const char* tag_result) {
  PgnReplay replay = {REPLAY_WHOLE, 0, 0, 0, nullptr, nullptr};
  const int32_t end = EndOfOwnWords(words, count, replay);
  if (replay.outcome != REPLAY_WHOLE) return replay;
  const char* result = GameResult(words, count, end, tag_result, replay);
  if (replay.outcome != REPLAY_WHOLE) return replay;
  if (result == nullptr) return {REPLAY_NO_RESULT, 0, 0, 0, nullptr, nullptr};
  if (!ReplayMoves(words, end, full_moves, result)) replay.outcome = REPLAY_STOPPED;
  return replay;
}
