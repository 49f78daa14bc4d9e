// Program entry.
#include "front_end/startup.h"

// Hands the arguments to StartProgram and returns its result as the exit status.
int main(int argc, char* argv[]) { return StartProgram(argc, argv); }
