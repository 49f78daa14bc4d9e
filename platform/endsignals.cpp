#include "platform/endsignals.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// The broken pipe too: output into a pipe that closed early (`| head`) ends the program as these do.
constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

// Three files of a book step or of the EPD runner at a time, and the links to every table of
// one compression scheme with their folder.
constexpr int NAME_SLOTS = 160;

struct NameSlot {
  volatile sig_atomic_t used;
  char name[PATH_MAX];
};
NameSlot slots[NAME_SLOTS];

void (*volatile before_end)() = nullptr;

void RemoveListedNames() {
  // the files first: a folder goes only once it is empty
  for (NameSlot& slot : slots)
    if (slot.used) ::unlink(slot.name);
  for (NameSlot& slot : slots)
    if (slot.used) ::rmdir(slot.name);
}

void EndOnSignal(int signal_number) {
  RemoveListedNames();
  if (before_end) before_end();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // delivered as the handler returns, with the default action
}

}  // namespace

void EndCleanlyOnSignals(void (*also)()) {
  if (also) before_end = also;
  for (int s : ENDING_SIGNALS) {
    struct sigaction action, before;
    if (::sigaction(s, nullptr, &before) != 0 || before.sa_handler == EndOnSignal) continue;
    // the terminal must come back however the program was started; a program started with the
    // broken pipe ignored is told of it by a failed write instead, and is not ended by it
    if (before.sa_handler == SIG_IGN && (!also || s == SIGPIPE)) continue;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = EndOnSignal;
    sigfillset(&action.sa_mask);
    ::sigaction(s, &action, nullptr);
  }
}

bool RemoveOnSignal(const char* name) {
  if (std::strlen(name) >= sizeof(slots[0].name)) return false;
  EndCleanlyOnSignals(nullptr);
  for (NameSlot& slot : slots) {
    if (slot.used) continue;
    std::strcpy(slot.name, name);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before it counts
    slot.used = 1;
    return true;
  }
  return false;
}

void KeepOnSignal(const char* name) {
  for (NameSlot& slot : slots)
    if (slot.used && std::strcmp(slot.name, name) == 0) slot.used = 0;
}

void EndUnfinished() {
  {
    HoldEndSignals held;
    RemoveListedNames();
    for (NameSlot& slot : slots) slot.used = 0;
  }
  std::exit(EXIT_FAILURE);
}

HoldEndSignals::HoldEndSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int s : ENDING_SIGNALS) sigaddset(&held, s);
  ::sigprocmask(SIG_BLOCK, &held, &saved_);
}

HoldEndSignals::~HoldEndSignals() {
  const int saved_errno = errno;
  ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
  errno = saved_errno;
}
