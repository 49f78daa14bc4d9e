// tolvar-bench: speed measurements of the engine, one mode per argument.
#include <cstdio>
#include <cstring>

#include "board_and_moves/tables.h"

int main(int argc, char** argv) {
  InitTables();
  if (argc < 2) {
    printf("usage: tolvar-bench MODE\n");
    return 1;
  }
  printf("unknown mode %s\n", argv[1]);
  return 1;
}
