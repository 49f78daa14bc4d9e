// The checked replay of one game: its main line, as the game reader kept it, replayed from the
// initial position into the temporary file, as far as the game's own move numbers and result
// hold. The one place that decides which moves of a game count.
#pragma once
#include <cstdint>

#include "opening_books/pgntokens.h"

// A word of a game's main line as the replay reads it: a move number, a move or the marker.
struct PgnWord {
  int32_t kind;   // PGN_MOVE_NUMBER, PGN_MOVE or PGN_RESULT
  int32_t plies;  // of a move number: the moves of the game before it
  int64_t line;
  int64_t number;
  bool variation_behind;
  bool before_white;  // of a move number: written with one dot, a move right behind it
  char text[PGN_WORD_SIZE];
};

// What became of a game.
enum PgnReplayOutcome : int32_t {
  REPLAY_WHOLE,      // its moves replayed up to the plies asked for, or to their end
  REPLAY_STOPPED,    // replayed up to a move that could not be converted
  REPLAY_FRAGMENT,   // left out: its first move number is not that of its place
  REPLAY_NO_RESULT,  // left out: its result is '*' or unknown
  REPLAY_RESULTS_DISAGREE,  // left out: its marker and its [Result] tag name other results
};
struct PgnReplay {
  int32_t outcome;
  int64_t line;    // of a fragment's first move number, or of a marker the tag contradicts
  int64_t number;  // that number
  int32_t plies;   // the moves before it
  const char* marker;  // the marker and the tag's result that disagree
  const char* tag;
};

// PGN's move numbers check themselves: a number is the full-move number of the move after it,
// and one written with one dot before a move stands before White's. One that does not fit says
// that the text from there is not the game's.
inline bool MoveNumberFits(int64_t number, int32_t plies, bool before_white = false) {
  return number == plies / 2 + 1 && !(before_white && plies % 2 == 1);
}

// Replays the game's words from the start position and adds one temporary record per move
// played, each with the game's result; `tag_result` is its [Result] tag's value. A game whose
// first move number does not fit its place is a fragment, left out whole; a later number that
// does not fit ends the replay there, and the marker after it is not the game's.
PgnReplay ParsePgn(const PgnWord* words, int32_t count, int32_t full_moves, const char* tag_result);
// Whether the replay makes a move: the first move of the words is one from the game's position,
// the FEN text's or, when it is empty, the initial one. Nothing is printed.
bool ReplayReadsAMove(const PgnWord* words, int32_t count, const char* fen);
