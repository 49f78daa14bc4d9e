// Program entry: builds the start-up tables and shows the start position.
#include <cstdio>

#include "board_and_moves/boardtext.h"
#include "board_and_moves/setup.h"
#include "board_and_moves/tables.h"

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  InitTables();
  SetStartPosition();
  PrintBoard(board);
  printf("%s\n", PrintEPD(board));
  return 0;
}
