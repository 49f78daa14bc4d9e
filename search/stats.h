// The counters the search, the evaluation and the EPD runner share. Node counts belong to the
// current search; every other counter runs on over the whole process.
#pragma once
#include <cstdint>

struct SearchStats {
  int32_t nodes;
  int32_t qnodes;
  int32_t bm_identified;
  int32_t bm_not_recognized;
  int32_t bm_found;
  int32_t positions;
  int32_t time_cs;
  int32_t hash_probes;
  int32_t hash_hits;
  int32_t pawn_hash_stores;
  int32_t pawn_hash_replaced;
  int32_t pawn_scores_found;
  int32_t pawn_scores_computed;
};

extern SearchStats search_stats;

void ClearSearchStats(SearchStats& stats);
void InitSearchStatsGlobal();
