/*
 * Charges monotonic centiseconds, counted from program start, against the search budget on each
 * poll.
 */
#include "search/clock.h"

#include <chrono>

#include "platform/seam.h"

int32_t time_budget = 0;
int32_t last_poll_time = 0;

namespace {
const std::chrono::steady_clock::time_point program_start = std::chrono::steady_clock::now();
}

int32_t ClockCs() {
  auto elapsed = std::chrono::steady_clock::now() - program_start;
  return static_cast<int32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10);
}

bool PollSearchClock() {
  int32_t now = ClockCs();
  time_budget -= now - last_poll_time;
  last_poll_time = now;
  // Input is polled only while budget remains; a command read there may set the budget to -1,
  // hence the second test.
  if (time_budget < 1) return true;
  seam.poll_input();
  return time_budget < 1;
}
