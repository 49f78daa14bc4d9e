// tolvar-bench MODE [args]: speed measurements of the engine; each mode is its own file.
#include <cstdio>
#include <cstring>

#include "bench/bench.h"
#include "board_and_moves/tables.h"
#include "front_end/seam.h"

namespace {
BenchMode modes[32];
int mode_count = 0;
}  // namespace

int RegisterBench(const BenchMode& mode) {
  if (mode_count < 32) modes[mode_count++] = mode;
  return mode_count;
}

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  InitTables();
  InstallSeam(SearchInput::NONE);  // a bench reads no commands
  for (int i = 0; argc >= 2 && i < mode_count; i++)
    if (strcmp(argv[1], modes[i].name) == 0) return modes[i].run(argc - 1, argv + 1);
  printf("usage: tolvar-bench MODE [arguments]\n");
  for (int i = 0; i < mode_count; i++) printf("  %-10s %s\n", modes[i].name, modes[i].about);
  return argc >= 2 ? 1 : 0;
}
