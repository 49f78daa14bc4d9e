// The command helpers on their own: the clock share of an engine move, the "level" and "time"
// settings, numbers in command lines, the table size of "hash", the draw answer and the status
// line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board_and_moves/game.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "front_end/commands.h"
#include "front_end/enginemove.h"
#include "front_end/flags.h"
#include "front_end/level.h"
#include "front_end/numbers.h"
#include "front_end/xboard.h"
#include "search/clock.h"
#include "search/hash.h"
#include "search/root.h"
#include "search/stats.h"

namespace {

struct BudgetRow {
  const char* what;
  int32_t engine, white, black, increment, plies, budget;  // centiseconds; budget: what the search runs on
};

// The budget a search on the engine's behalf runs on: the share of its clock as the rule gives
// it, which the search's floor never lowers and raises only to a centisecond.
TEST(TimeBudget, IsAShareOfTheEnginesClock) {
  const std::vector<BudgetRow> rows = {
      {"after \"new\": (6000 - 500) / 40", BLACK, 1, 6000, 0, 0, 137},
      {"White's clock when the engine plays White", WHITE, 6000, 1, 0, 0, 137},
      {"an empty clock", BLACK, 1, 0, 0, 0, 1},
      {"a clock the interface says is overdrawn", BLACK, 6000, -300, 0, 0, 1},
      {"under 40 centiseconds", BLACK, 6000, 19, 0, 0, 1},
      {"one second", WHITE, 100, 6000, 0, 0, 2},
      {"no reserve once the clock is down to 5 seconds", BLACK, 1, 400, 0, 0, 10},
      {"5 seconds", BLACK, 1, 500, 0, 0, 12},
      {"the reserve kept above 5 seconds", BLACK, 1, 800, 0, 0, 7},
      {"40 moves in 20 s, first move: 37, not the old floor's 20", BLACK, 1, 2000, 0, 0, 37},
      {"a share of 50 stays 50", BLACK, 1, 2500, 0, 0, 50},
      {"ply 24 still shares by 40", BLACK, 1, 6000, 0, 24, 137},
      {"from the 25th ply on the share is a 28th", BLACK, 1, 6000, 0, 25, 196},
      {"sudden death, late: a short share is not raised to 20", WHITE, 1000, 1, 0, 80, 17},
      {"sudden death, the last seconds", WHITE, 300, 1, 0, 120, 10},
      {"an ample clock", WHITE, 1000000, 1, 0, 0, 24987},
      {"an ample clock later in the game", WHITE, 1000000, 1, 0, 40, 35696},
      {"the largest clock", BLACK, 1, INT32_MAX, 0, 0, 53687078},
      {"a share of 1000 is above 2 x 300 + 100: the increment is added", BLACK, 1, 40500, 200, 0, 1200},
      {"a share of 600 is not", BLACK, 1, 24500, 200, 0, 600},
      {"800 is above 700", BLACK, 1, 32500, 200, 0, 1000},
      {"700 is not", BLACK, 1, 28500, 200, 0, 700},
      {"a short clock with an increment keeps the plain share", WHITE, 1000, 1, 100, 30, 17},
      {"an increment of 12 with one second left", BLACK, 1, 100, 1200, 30, 3},
      {"a long increment on the largest clock", BLACK, 1, INT32_MAX, 10000000, 0, 63687078},
      {"half a second on a share of 251, above 3 x 50 + 100", BLACK, 1, 10540, 50, 0, 301},
      {"half a second on a share of 250", BLACK, 1, 10500, 50, 0, 250},
      {"a quarter of a second later in the game", WHITE, 10000, 1, 25, 30, 364},
  };
  for (const BudgetRow& row : rows) {
    engine_color = row.engine;
    white_clock = row.white;
    black_clock = row.black;
    increment = row.increment;
    game_record.count = row.plies;
    ComputeTimeBudget();
    EXPECT_EQ(FlooredBudget(time_budget), row.budget) << row.what;
  }
  game_record.count = 0;
  increment = 0;
  budget_floor = USUAL_BUDGET_FLOOR;
  timed_move_search = 0;
}

// Other searches keep the usual floor: the clock share's floor holds for its own search only.
TEST(TimeBudget, TheUsualFloorReturnsAfterTheSharesSearch) {
  SetBoard(board, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");  // bare kings: the search returns at once
  game_wtm = engine_color = WHITE;
  white_clock = 1000;
  ComputeTimeBudget();
  EXPECT_EQ(budget_floor, 1);
  EXPECT_EQ(timed_move_search, 0) << "no clock named: a depth limit lifts the share";
  interface_clock = 1;
  ComputeTimeBudget();
  EXPECT_EQ(timed_move_search, 1) << "the interface keeps a clock: the share holds under a depth limit";
  SearchGamePosition();
  EXPECT_EQ(budget_floor, USUAL_BUDGET_FLOOR);
  EXPECT_EQ(timed_move_search, 0);
  interface_clock = 0;
  time_limit = 150;
  ComputeTimeBudget();
  EXPECT_EQ(time_budget, 150);
  EXPECT_EQ(timed_move_search, 1) << "a time a move holds under a depth limit";
  SearchGamePosition();
  EXPECT_EQ(timed_move_search, 0);
  time_limit = 0;
  for (int32_t budget : {-1, 0, 19}) EXPECT_EQ(FlooredBudget(budget), 20) << budget;
  for (int32_t budget : {20, 21, 50, 51, 6000000}) EXPECT_EQ(FlooredBudget(budget), budget) << budget;
}

struct LevelRow {
  const char* line;
  int32_t base, inc, clock_inc, clock;
};

void PrintTo(const LevelRow& row, std::ostream* os) { *os << row.line; }

// Every row starts from base 7 s, increments of 3 and 4 centiseconds and both limits set.
const std::vector<LevelRow> level_rows = {
    {"level 40 5 0", 300, 0, 4, 30000},
    {"level 0 2:30 12", 150, 1200, 1200, 15000},
    {"level 40 0:15 0", 15, 0, 0, 1500},
    {"level 40 0:30 0", 30, 0, 0, 3000},
    {"level 0 2 12", 120, 1200, 4, 12000},
    // An increment with a fraction, as interfaces write half a second.
    {"level 0 0:30 0.5", 30, 50, 50, 3000},
    {"level 0 0:30 0.25", 30, 25, 25, 3000},
    {"level 0 0:30 1.05", 30, 105, 105, 3000},
    {"level 0 0:30 0.125", 30, 12, 12, 3000},  // no finer than hundredths
    {"level 0 0:30 2.", 30, 200, 200, 3000},
    {"level 0 5 0.5", 300, 50, 4, 30000},
    {"level 40 3", 180, 3, 4, 18000},  // a missing increment stays
    {"level 0 2:", 120, 3, 4, 12000},  // minutes without seconds
    {"level 40", 7, 3, 4, 700},        // only the moves: the base stays, the clocks are reset
    {"level", 7, 3, 4, 700},
    {"level ", 7, 3, 4, 700},
    // Times too long for the clocks are kept as the longest they hold.
    {"level 40 99999999 0", 2147483647, 0, 4, 2147483647},
    {"level 0 35791395:0 0", 2147483647, 0, 0, 2147483647},
    {"level 40 21474836 0", 1288490160, 0, 4, 2147483647},
};

class Level : public ::testing::TestWithParam<LevelRow> {};

TEST_P(Level, SetsTheTimeControlAndBothClocks) {
  const LevelRow& row = GetParam();
  base_time = 7;
  increment = 3;
  clock_increment = 4;
  depth_limit = 5;
  time_limit = 6;
  ProcessCommand(row.line);
  EXPECT_EQ(base_time, row.base);
  EXPECT_EQ(increment, row.inc);
  EXPECT_EQ(clock_increment, row.clock_inc);
  EXPECT_EQ(white_clock, row.clock);
  EXPECT_EQ(black_clock, row.clock);
  EXPECT_EQ(depth_limit, 5);  // a depth limit holds beside the clock
  EXPECT_EQ(time_limit, 0);
  depth_limit = 0;
}

INSTANTIATE_TEST_SUITE_P(Lines, Level, ::testing::ValuesIn(level_rows));

TEST(TimeCommand, SetsBothClocksToTheInterfacesCount) {
  struct Row {
    const char* line;
    int32_t clock_inc, clock;
  };
  const std::vector<Row> rows = {
      {"time 6000", 0, 6000}, {"time 1500", 0, 1500}, {"time 6000", 12, 6000},  // the increment is in the count
      {"time 5", 0, 5},       {"time", 0, 0},         {"time -600", 0, 600},
  };
  for (const Row& row : rows) {
    clock_increment = row.clock_inc;
    white_clock = black_clock = 12345;
    ProcessCommand(row.line);
    EXPECT_EQ(white_clock, row.clock) << row.line;
    EXPECT_EQ(black_clock, row.clock) << row.line;
  }
  clock_increment = 0;
}

// Interfaces send both for a time a move with a depth limit, "st" first.
TEST(DepthAndTimeLimits, HoldTogetherInEitherOrder) {
  testing::internal::CaptureStdout();
  ProcessCommand("st 5");
  ProcessCommand("sd 6");
  EXPECT_EQ(depth_limit, 6);
  EXPECT_EQ(time_limit, 450);  // the search's centiseconds, a margin left for the interface
  ProcessCommand("sd 0");
  ProcessCommand("sd 7");
  ProcessCommand("st 2");
  EXPECT_EQ(depth_limit, 7);
  EXPECT_EQ(time_limit, 150);
  ProcessCommand("st 30000000");
  EXPECT_EQ(time_limit, INT32_MAX);  // more centiseconds than the budget holds
  ProcessCommand("new");  // ends the depth limit, and only that
  EXPECT_EQ(depth_limit, 0);
  EXPECT_EQ(time_limit, INT32_MAX);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "search time mode st = 5\nsearch depth mode sd = 6\nsearch depth mode sd = 0\n"
            "search depth mode sd = 7\nsearch time mode st = 2\nsearch time mode st = 30000000\n");
  time_limit = 0;
}

// "st": the move must reach the interface inside the time, so the search keeps clear of it by
// at least 0.5 s, and by a twentieth of longer times.
TEST(TimeBudget, AFixedTimeAMoveLeavesAMargin) {
  const std::vector<std::pair<uint32_t, int32_t>> rows = {
      {0, 0},     {1, 50},    {2, 150},   {3, 250},          {10, 950},
      {11, 1045}, {20, 1900}, {60, 5700}, {21474836, 2040109420}, {LARGEST_NUMBER, INT32_MAX},
  };
  for (const auto& [seconds, budget] : rows) EXPECT_EQ(FixedMoveBudget(seconds), budget) << seconds;
}

TEST(ParseNumber, ReadsTheFirstRunOfDigits) {
  const std::vector<std::pair<const char*, uint32_t>> rows = {
      {" 64", 64}, {"abc 42x 7", 42}, {"-5", 5}, {"", 0}, {"none", 0}, {"007", 7},
      // Past 2^31 - 1 a number stays the largest: no limit or clock set from it turns negative.
      {"2147483646", 2147483646}, {"2147483647", 2147483647}, {"2147483648", 2147483647},
      {"4294967297", 2147483647}, {"99999999999999999999", 2147483647},
  };
  for (const auto& [text, number] : rows) EXPECT_EQ(ParseNumber(text), number) << text;
}

TEST(SetHashSize, TakesTheLargestTableBesideThePawnHash) {
  const std::vector<std::pair<uint32_t, int32_t>> rows = {{64, 21}, {16, 19}, {9, 17}, {8, 17}, {0, 17}, {24, 20}};
  for (const auto& [megabytes, exponent] : rows) {
    testing::internal::CaptureStdout();
    SetHashSize(megabytes);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("InitHT [" + std::to_string(exponent) + "]"), std::string::npos) << megabytes << ": " << out;
    EXPECT_EQ(hash_buckets, 1 << (exponent - 1)) << megabytes;
  }
}

TEST(AnswerDrawOffer, AcceptsOnlyADeadLevelScore) {
  const std::vector<std::tuple<int32_t, int32_t, const char*>> rows = {
      {0, 0, "I decline\n"}, {1, 0, "offer draw\n"}, {5, 0, "offer draw\n"}, {1, 1, "I decline\n"}, {1, -1, "I decline\n"},
  };
  for (const auto& [count, score, answer] : rows) {
    root_move_count = count;
    root_moves[0].score = score;
    testing::internal::CaptureStdout();
    AnswerDrawOffer();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), answer) << count << " " << score;
  }
  root_move_count = 0;
  root_moves[0].score = 0;
}

TEST(PrintSearchStatus, ShowsTheBestLineWithTheScoreUnscaled) {
  RootMove& best = root_moves[0];
  best.depth = 7;
  best.score = 350;
  best.pv[0] = EncodeMove(E2, E4, PAWN);
  best.pv[1] = EncodeMove(G8, F6, KNIGHT);
  best.pv_length = 2;
  search_stats.nodes = 1234;
  search_stats.qnodes = 99;
  testing::internal::CaptureStdout();
  PrintMove(best.pv[0]);
  PrintMove(best.pv[1]);
  std::string line = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  PrintSearchStatus();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "7.\t350\t0\t1234\t99\t" + line + "\n");
  best = RootMove{};
}

}  // namespace
