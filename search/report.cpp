/*
 * Writes what the search reports: the thinking line on standard output and, while a report file is
 * open, the EPD runner's report, either readable or one EPD record per position. The report's
 * stream and name are shared globals: a null name means no report is open, and epd_mode picks the
 * form. OpenReport has to come before the writers, and CloseReport clears both globals so that
 * later writers do nothing. Internal scores are tenths of centipawns, so they are divided by 10
 * for output, and mates become move counts.
 */
#include "search/report.h"

#include "board_and_moves/boardtext.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "platform/system.h"
#include "search/pawns.h"
#include "search/playstate.h"
#include "search/score.h"
#include "search/stats.h"

FILE* analysis_out = nullptr;
// Set together with analysis_out. Most writers test this name rather than the stream.
const char* analysis_out_name = nullptr;

namespace {

// The readable form needs an open report and EPD mode off.
bool ReadableReport() { return analysis_out_name != nullptr && !epd_mode; }

void WriteCount(const char* label, int32_t value) { fprintf(analysis_out, "%s%d\n", label, value); }

void WriteCountPercent(const char* label, int32_t value, int32_t total) {
  // The float from Percent is promoted to double, which is what %g reads.
  fprintf(analysis_out, "%s%d (%g%%)\n", label, value, Percent(total, value));
}

// The moves to a mate from a mate score's distance to SCORE_MATE, 10 a ply: a mate p plies
// away is (p + 1) / 2 moves away, for the side that mates and the side mated alike.
int32_t MateMoves(int32_t distance) { return (distance / 10 + 1) / 2; }

// The protocol's score: centipawns, and the mates by their number of moves.
int32_t ProtocolScore(int32_t score) {
  constexpr int32_t PROTOCOL_MATE = 100000;
  // Example: a mate at ply 3 scores SCORE_MATE - 30, so the distance is 30, 30 / 10 = 3, (3 + 1) /
  // 2 = 2, and the result is 100002.
  if (score >= SCORE_MATE_BOUND) return PROTOCOL_MATE + MateMoves(SCORE_MATE - score);
  // Example: being mated at ply 2 scores -SCORE_MATE + 20, SCORE_MATE + score = 20, (2 + 1) / 2 =
  // 1, and the result is -100001.
  if (score <= -SCORE_MATE_BOUND) return -PROTOCOL_MATE - MateMoves(SCORE_MATE + score);
  return score / 10;
}

void WriteEpdRecord(Position& pos, int side, int32_t elapsed_cs, int32_t depth, int32_t nodes,
                    const BestMoves* expected, int32_t score, const Move* pv, int32_t pv_length) {
  // acs is whole seconds: the centiseconds are divided by 100 and the remainder is dropped.
  fprintf(analysis_out, "%s acd %d; acn %d; acs %d", PrintEPD(pos), depth, nodes, elapsed_cs / 100);
  if (expected != nullptr && expected->count > 0) {
    fputs("; bm ", analysis_out);
    for (int32_t i = 0; i < expected->count; i++) fputs(MoveToSan(expected->moves[i]), analysis_out);
  }
  fprintf(analysis_out, "; ce %d; pv ", score / 10);
  // WritePvSan makes each move on `pos`, so the position is left at the end of the line.
  WritePvSan(pos, pv, pv_length, side);
  fprintf(analysis_out, ";\n");
}

}  // namespace

void PrintThinkingLine(Position& root, int side, int32_t depth, int32_t score, int32_t centiseconds, int64_t nodes,
                       const Move* pv, int32_t pv_length) {
  if (!post_thinking) return;
  // a ponder search and a hint for the opponent score the opponent's position
  int32_t engine_view = pondering || opponent_hint ? -score : score;
  // The cast to long long makes the 64-bit count match %lld on every platform.
  printf("%d %d %d %lld %s\n", depth, ProtocolScore(engine_view), centiseconds, static_cast<long long>(nodes),
         LineToSan(root, pv, pv_length, side));
}

bool OpenReport(const char* name, const char* description) {
  // Mode "w" empties any existing file of that name.
  analysis_out = std::fopen(name, "w");
  if (analysis_out == nullptr) {
    printf("Cannot open output file %s\n", name);
    return false;
  }
  analysis_out_name = name;
  // The EPD form has no header line, only records.
  if (!epd_mode) fprintf(analysis_out, "Description : %s\n\n", description);
  return true;
}

bool CloseReport() {
  bool written = true;
  if (analysis_out != nullptr && !CloseWritten(analysis_out)) {
    printf("Cannot write output file %s\n", analysis_out_name);
    written = false;
  }
  // Both globals are cleared even when the close failed, so no writer touches the closed stream.
  analysis_out = nullptr;
  analysis_out_name = nullptr;
  return written;
}

float Percent(int32_t total, int32_t part) {
  // A total below 1 yields 0, so an empty base such as no hash probes prints 0% rather than
  // dividing by zero.
  if (total < 1) return 0;
  // Example: part 25 of total 200 gives 25 x 100 / 200 = 12.5.
  return static_cast<float>(part) * 100 / static_cast<float>(total);
}

void ReportPosition(const char* epd_line) {
  if (ReadableReport()) fprintf(analysis_out, "Analysing position : %s", epd_line);
}

void ReportBestMove(bool found) {
  if (ReadableReport()) fputs(found ? "Best move found !\n" : "Best move not found !\n", analysis_out);
}

void ReportPawnHashFill() {
  if (!ReadableReport()) return;
  int32_t used, total;
  PawnHashFill(used, total);
  fprintf(analysis_out, "pawn hashtable full : %d (%g%%)\n", used, Percent(total, used));
}

void ReportResults(int32_t total_nodes, int32_t total_qnodes) {
  if (!ReadableReport()) return;
  const SearchStats& s = search_stats;
  int32_t all_nodes = AddWrapping(total_nodes, total_qnodes);
  float seconds = static_cast<float>(s.time_cs) / 100;
  // No time measured (every search under a centisecond) gives no speed rather than a
  // division by zero.
  float nps = s.time_cs == 0 ? 0.0f : static_cast<float>(all_nodes) / seconds;

  fprintf(analysis_out, "\n\nRESULTS :\n\n");
  WriteCountPercent("nodes  = ", total_nodes, all_nodes);
  WriteCountPercent("qnodes = ", total_qnodes, all_nodes);
  WriteCount("positiones searched = ", s.positions);
  fprintf(analysis_out, "time taken = %g seconds\n", seconds);
  WriteCount("best moves identified = ", s.bm_identified);
  WriteCount("  of which were not recognized = ", s.bm_not_recognized);
  // The base is the identified moves minus the unrecognized ones. With 10 identified, 2 not
  // recognized and 6 found, this prints 75%.
  WriteCountPercent("  from the rest, best moves found = ", s.bm_found, s.bm_identified - s.bm_not_recognized);
  fprintf(analysis_out, "average nps = %g\n", nps);
  WriteCount("hash probes = ", s.hash_probes);
  WriteCountPercent("hash hits = ", s.hash_hits, s.hash_probes);
  WriteCountPercent("pawn hash replaced = ", s.pawn_hash_replaced, s.pawn_hash_stores);
  WriteCount("pawn scores found : ", s.pawn_scores_found);
  WriteCountPercent("pawn scores computed : ", s.pawn_scores_computed,
                    AddWrapping(s.pawn_scores_found, s.pawn_scores_computed));
}

void ReportSearchStart(Position& pos) {
  if (!ReadableReport()) return;
  fprintf(analysis_out, "%s\n", PrintEPD(pos));
  fputs(BoardDiagram(pos), analysis_out);
}

void ReportIteration(Position& pos, int side, int32_t depth, int32_t score, int32_t seconds, int32_t nodes,
                     int32_t qnodes, const Move* pv, int32_t pv_length) {
  if (!ReadableReport()) return;
  fprintf(analysis_out, "%d.\t%d\t%d\t%d\t%d\t", depth, score / 10, seconds, nodes, qnodes);
  const int32_t length = LegalLineLength(pos, pv, pv_length, side);
  for (int32_t i = 0; i < length; i++) fputs(MoveToSan(pv[i]), analysis_out);
  fputc('\n', analysis_out);
}

void ReportSearchEnd(Position& pos, int side, int32_t elapsed_cs, int32_t depth, int32_t nodes,
                     const BestMoves* expected, int32_t score, const Move* pv, int32_t pv_length) {
  // This tests the name and not ReadableReport, because the EPD form writes its record here too.
  if (analysis_out_name == nullptr) return;
  if (epd_mode)
    WriteEpdRecord(pos, side, elapsed_cs, depth, nodes, expected, score, pv, pv_length);
  else
    fprintf(analysis_out, "Time to analyse position : %g seconds\n", static_cast<float>(elapsed_cs) / 100.0f);
}

void WritePvSan(Position& pos, const Move* moves, int32_t count, int side) {
  if (analysis_out_name == nullptr) return;
  const int32_t length = LegalLineLength(pos, moves, count, side);
  for (int32_t i = 0; i < length; i++) {
    // Even plies belong to `side` and odd plies to its opponent.
    int mover = i % 2 == 0 ? side : 1 - side;
    MakeBoardMove(pos, moves[i], 0, mover);
    // Once the move is made, the opponent 1 - mover is the side to move, and it is the side tested
    // for the check or mate mark.
    fputs(MoveToSanCheck(moves[i], 1 - mover), analysis_out);
  }
}
