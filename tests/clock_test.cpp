// The search clock: the budget check's rhythm, its charging and the stop signal.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system.h"
#include "search/clock.h"
#include "tests/seam_entry.h"

namespace {

int polls = 0;
int32_t budget_set_by_poll = 0;  // 0: the poll leaves the budget alone

void CountingPoll() {
  ++polls;
  // A poll may change time_budget here, the way an input command would during a search.
  if (budget_set_by_poll != 0) time_budget = budget_set_by_poll;
}

struct PollGuard {
  // Each guard resets both counters, so every table row starts from zero polls.
  PollGuard() {
    polls = 0;
    budget_set_by_poll = 0;
  }
  SeamEntry<void (*)()> poll{seam.poll_input, CountingPoll};
};

TEST(Clock, CheckIsDueOnTheCountLeaving2047) {
  struct Row {
    int32_t nodes, qnodes;
    bool due;
  };
  // A check is due when nodes + qnodes leaves 2047 modulo 2048: 1000 + 1047 = 2047, 2048 * 5 +
  // 2047 = 6 * 2048 - 1, and 2047 + 2048 = 4095.
  const std::vector<Row> rows = {
      {2047, 0, true},    {0, 2047, true},     {1000, 1047, true}, {2048, 0, false},
      {2046, 0, false},   {0, 0, false},       {4095, 0, true},    {2048 * 5, 2047, true},
      {2047, 2048, true}, {2048, 2048, false}, {0x7fffffff, 0, true},
      {0x7fffffff, 2048, true},  // the sum passes 2^31 and still counts on
  };
  for (const Row& r : rows)
    EXPECT_EQ(IsBudgetCheckDue(r.nodes, r.qnodes), r.due) << r.nodes << " + " << r.qnodes;
}

TEST(Clock, RunsForwardInCentiseconds) {
  int32_t before = ClockCs();
  SleepMs(100);
  int32_t after = ClockCs();
  // 100 ms of sleep is 10 centiseconds.
  EXPECT_GE(after - before, 10);
  EXPECT_GE(ClockCs(), after);
}

TEST(Clock, PollChargesElapsedTimeAndReadsInputOnce) {
  PollGuard guard;
  time_budget = 100000;
  // Putting the last poll 30 centiseconds in the past makes the poll charge at least 30 against
  // the budget.
  last_poll_time = ClockCs() - 30;
  int32_t expected_max = 100000 - 30;
  EXPECT_FALSE(PollSearchClock());
  EXPECT_LE(time_budget, expected_max);
  EXPECT_GT(time_budget, expected_max - 100);  // nothing else was taken off
  EXPECT_EQ(polls, 1);
  EXPECT_LE(ClockCs() - last_poll_time, 100);
}

TEST(Clock, StopsOnSpentBudgetOrStopSignal) {
  struct Row {
    const char* name;
    int32_t budget, elapsed, set_by_poll;
    bool stop;
    int polls;
  };
  const std::vector<Row> rows = {
      {"budget spent: input not read", 20, 25, 0, true, 0},
      {"exactly spent", 25, 25, 0, true, 0},
      {"stop signal left before the check", -1, 0, 0, true, 0},
      {"a command stops the search", 6000000, 0, -1, true, 1},
      {"budget left", 6000000, 0, 0, false, 1},
  };
  for (const Row& r : rows) {
    PollGuard guard;
    budget_set_by_poll = r.set_by_poll;
    time_budget = r.budget;
    last_poll_time = ClockCs() - r.elapsed;
    EXPECT_EQ(PollSearchClock(), r.stop) << r.name;
    EXPECT_EQ(polls, r.polls) << r.name;
    if (r.set_by_poll != 0) EXPECT_EQ(time_budget, r.set_by_poll) << r.name;
    else EXPECT_LE(time_budget, r.budget - r.elapsed) << r.name;
  }
}

TEST(Clock, WithoutAnInputPollOnlyTheBudgetCounts) {
  SeamEntry<void (*)()> poll(seam.poll_input, [] {});
  time_budget = 500;
  last_poll_time = ClockCs();
  EXPECT_FALSE(PollSearchClock());
  // Only the moments this test takes may be charged, and up to 100 centiseconds of slack is
  // allowed.
  EXPECT_GE(time_budget, 400);
}

}  // namespace
