// The search's clock and stop signal: the centiseconds left to the running search, charged
// every 2048 nodes, when pending input is read too (through the seam's input poll: the
// input layer is the front end's).
#pragma once
#include <cstdint>

// Centiseconds left to the running search; below 1 every level unwinds. Commands set -1.
extern int32_t time_budget;
// The clock reading at which the budget was last charged.
extern int32_t last_poll_time;

// Wall-clock centiseconds since the program started (a monotonic clock).
int32_t ClockCs();

// The check is due on the node that leaves the counters' sum at 2047 modulo 2048.
inline bool IsBudgetCheckDue(int32_t nodes, int32_t qnodes) {
  return ((static_cast<uint32_t>(nodes) + static_cast<uint32_t>(qnodes)) & 2047) == 2047;
}

// Charges the time since the last check to the budget and polls input once. True when the
// search must stop: the budget is spent, or a command set it to -1.
bool PollSearchClock();
