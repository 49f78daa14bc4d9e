#include "search/report.h"

#include "board_and_moves/attacks.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"

FILE* analysis_out = nullptr;
const char* analysis_out_name = nullptr;

void WritePvSan(const Move* moves, int count, int side) {
  if (!analysis_out_name) return;
  for (int i = 0; i < count; i++) {
    int mover = i % 2 == 0 ? side : 1 - side;
    if (!IsMoveValid(board, moves[i], mover)) return;
    MakeBoardMove(board, moves[i], 0, mover);
    fputs(MoveToSanCheck(moves[i], 1 - mover), analysis_out);
  }
}
