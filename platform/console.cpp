#include "platform/console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/endsignals.h"
#include "platform/system.h"

namespace {

termios saved_mode;
bool mode_saved = false;
bool mode_changed = false;

void RestoreAtExit() { RestoreTerminal(); }

// What the descriptor has to tell of the events asked for, waiting at most the time given; 0
// when nothing came.
short PollEvents(int fd, short events, int32_t milliseconds) {
  pollfd p = {fd, events, 0};
  int n;
  do {
    n = ::poll(&p, 1, milliseconds);
  } while (n < 0 && errno == EINTR);
  return n > 0 ? p.revents : 0;
}

// Readiness of standard input, waiting at most the time given: 0 nothing, 1 readable, -1
// closed descriptor.
int32_t PollStdin(int32_t milliseconds = 0) {
  const short events = PollEvents(STDIN_FILENO, POLLIN, milliseconds);
  if (events == 0) return 0;
  if (events & POLLNVAL) return -1;
  return 1;
}

}  // namespace

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

void EnterKeyMode() {
  termios mode;
  if (::tcgetattr(STDIN_FILENO, &mode) != 0) return;
  if (!mode_saved) {
    saved_mode = mode;
    mode_saved = true;
    std::atexit(RestoreAtExit);
    EndCleanlyOnSignals(RestoreTerminal);
  }
  mode.c_lflag &= ~(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  mode_changed = true;
}

void RestoreTerminal() {
  if (!mode_changed) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
  mode_changed = false;
}

int32_t StdinBytesWaiting() {
  int32_t ready = PollStdin();
  if (ready <= 0) return ready;
  int waiting = 0;
  // Some inputs (character devices such as /dev/null) cannot count their bytes: one byte is
  // then read, and that read tells whether input has ended.
  if (::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) return 1;
  // Readable with nothing to read: the other end is gone.
  return waiting > 0 ? waiting : -1;
}

bool KeyWaiting() { return PollStdin() != 0; }

void WaitForInput(int32_t milliseconds) {
  // An input that has ended stays readable: the whole pause is taken then, so that no caller
  // spins.
  if (PollStdin(milliseconds) != 0 && StdinBytesWaiting() < 0) SleepMs(milliseconds);
}

int32_t ReadKey() {
  int32_t key = ReadStdinByte();
  if (key > 0 && mode_saved && saved_mode.c_cc[VERASE] != _POSIX_VDISABLE &&
      key == static_cast<unsigned char>(saved_mode.c_cc[VERASE]))
    return 8;
  return key;
}

int32_t ReadStdinByte() {
  unsigned char c;
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, &c, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? c : -1;
}

void SkipLine() {
  int32_t c;
  do {
    c = ReadStdinByte();
  } while (c >= 0 && c != '\n');
}

bool OutputClosed() { return (PollEvents(STDOUT_FILENO, POLLOUT, 0) & POLLERR) != 0; }
