#include "front_end/fatal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {
// Reads and drops one run of non-blank characters; leading blanks are skipped.
void DiscardWord() {
  int c = getchar();
  while (c != EOF && isspace(c)) c = getchar();
  while (c != EOF && !isspace(c)) c = getchar();
}
}  // namespace

void FatalError(const char* message, const char* file, int32_t line) {
  printf("Error in file %s in line %d \n", file, line);
  printf("%s\n", message);
  fflush(stdout);  // book building buffers its output: the message must show before the wait
  DiscardWord();
  exit(-1);
}
