#include "front_end/fatal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"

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
  // The wait keeps a console window open for a person to read; an interface on a pipe would
  // only see the engine hang.
  if (StdinIsTerminal()) DiscardWord();
  exit(-1);
}
