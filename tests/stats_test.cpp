// The shared counter record.
#include <gtest/gtest.h>

#include <cstring>

#include "search/stats.h"

static_assert(sizeof(SearchStats) == 13 * sizeof(int32_t), "thirteen 32-bit counters");

namespace {

TEST(SearchStatsRecord, ClearZeroesEveryCounter) {
  SearchStats stats;
  // The 0x5a fill makes every byte nonzero, so the memcmp below passes only if ClearSearchStats
  // zeroes the whole record.
  std::memset(&stats, 0x5a, sizeof stats);
  ClearSearchStats(stats);
  const SearchStats zero{};
  EXPECT_EQ(std::memcmp(&stats, &zero, sizeof stats), 0);
}

}  // namespace
