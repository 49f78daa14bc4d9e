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
