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

// The counters, and the totals the EPD runner adds up from them, wrap rather than overflow in a
// very long analysis.
inline void CountNode(int32_t& counter) { counter = int32_t(uint32_t(counter) + 1); }
inline int32_t AddWrapping(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

void ClearSearchStats(SearchStats& stats);
void InitSearchStatsGlobal();
