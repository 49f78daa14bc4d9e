// The repetition table: the keys of the positions before every game move and of the
// positions on the search's current path, spread over 16 lists by the low bits of the key.
#pragma once
#include "board_and_moves/makemove.h"

// The longest game the engine keeps: the 75-move rule ends every game within 18,000 plies, and
// no interface lets one run near this. The room costs about 6 MB, most of it the repetition
// lists below, and a game touches only the part it reaches.
constexpr int MAX_GAME_PLIES = 32768;

// A list must hold the keys of a whole game and of the deepest search path on top, since
// nothing stops every one of them falling into the same list.
constexpr int REPETITION_KEYS = MAX_GAME_PLIES + MAX_PLY;

struct RepetitionList {
  int32_t count;
  uint64_t keys[REPETITION_KEYS];  // in the order they were added; none read past count
};

struct RepetitionTable {
  RepetitionList lists[16];  // the list of a position is hashcode & 15
  void Clear();
};

extern RepetitionTable repetition_table;

void ClearRepetitionTable();

// The position's key goes on its repetition list before a move is made (a game move, or one
// the search tries) and comes off after the move is taken back; the restored key finds the
// same list again.
void PushRepetition();
void PopRepetition();

// A position already on its repetition list (an earlier game position or one higher up the
// current search path) counts as a draw.
inline bool IsRepetition() {
  const RepetitionList& list = repetition_table.lists[board.hashcode & 15];
  for (int i = 0; i < list.count; i++)
    if (list.keys[i] == board.hashcode) return true;
  return false;
}
