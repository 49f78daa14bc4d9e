/*
 * Defines the one shared counter set and zeroes it during static initialization, before main runs.
 */
#include "search/stats.h"

SearchStats search_stats;

void ClearSearchStats(SearchStats& stats) { stats = SearchStats{}; }

void InitSearchStatsGlobal() { ClearSearchStats(search_stats); }

namespace {
[[maybe_unused]] const bool search_stats_cleared = (InitSearchStatsGlobal(), true);
}
