/*
 * Keys go on sixteen lists chosen by hashcode & 15; every list is emptied at static start-up and
 * on request.
 */
#include "board_and_moves/repetition.h"

RepetitionTable repetition_table;

namespace {
bool InitRepetitionTableGlobal() {
  repetition_table.Clear();
  return true;
}
const bool repetition_table_cleared = InitRepetitionTableGlobal();
}  // namespace

void RepetitionTable::Clear() {
  for (RepetitionList& list : lists) list.count = 0;
}

void ClearRepetitionTable() { repetition_table.Clear(); }

void PushRepetition() {
  RepetitionList& list = repetition_table.lists[board.hashcode & 15];
  list.keys[list.count++] = board.hashcode;
}

// Run after the move is unmade, so that the key selects the list it was pushed on.
void PopRepetition() { repetition_table.lists[board.hashcode & 15].count--; }
