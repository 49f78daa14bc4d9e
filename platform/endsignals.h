// The signals that end the program from outside (interrupt, terminate, hang-up, quit, and the
// broken pipe of output that no one reads any more): before it ends, the names it made for a
// while (files not yet put in place, the tablebase links and their folder) are removed and the
// terminal gets its mode back. The handler can only use calls that are safe inside a signal
// handler, so the names wait in a fixed list made ready beforehand.
#pragma once
#include <signal.h>

// Puts the name on the list (a file, or a directory removed once its files are), and installs the
// handler; false when the list is full. A signal the program was started with ignored stays
// ignored.
bool RemoveOnSignal(const char* name);
// Takes the name off the list: it was put in place or removed.
void KeepOnSignal(const char* name);

// Installs the handler; `also`, when given, runs in it before the program ends (the terminal's
// mode put back), so it may only make calls that are safe there, and it is installed over an
// ignored signal too, but for the broken pipe.
void EndCleanlyOnSignals(void (*also)());

// Ends the program from within as an ending signal ends it from outside: the names on the list
// are removed, and the exit status tells that the work did not finish.
[[noreturn]] void EndUnfinished();

// Holds the ending signals back while a name is made or moved and the list follows it, so that
// no signal falls between the two.
struct HoldEndSignals {
  HoldEndSignals();
  ~HoldEndSignals();
  HoldEndSignals(const HoldEndSignals&) = delete;
  HoldEndSignals& operator=(const HoldEndSignals&) = delete;

 private:
  sigset_t saved_;
};
