#include "search/report.h"

#include "board_and_moves/attacks.h"
#include "board_and_moves/boardtext.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "search/playstate.h"

FILE* analysis_out = nullptr;
const char* analysis_out_name = nullptr;

namespace {

bool ReadableReport() { return analysis_out_name != nullptr && !epd_mode; }

void WriteEpdRecord(Position& pos, int side, int32_t elapsed_cs, int32_t depth, int32_t nodes, Move expected,
                    int32_t score, const Move* pv, int32_t pv_length) {
  fprintf(analysis_out, "%s acd %d; acn %d; acs %d", PrintEPD(pos), depth, nodes, elapsed_cs / 100);
  if (expected != 0) fprintf(analysis_out, "; bm %s", MoveToSan(expected));
  fprintf(analysis_out, "; ce %d; pv ", score / 10);
  WritePvSan(pos, pv, pv_length, side);
  fprintf(analysis_out, ";\n");
}

}  // namespace

void ReportSearchStart(Position& pos) {
  if (!ReadableReport()) return;
  fprintf(analysis_out, "%s\n", PrintEPD(pos));
  fputs(BoardDiagram(pos), analysis_out);
}

void ReportIteration(int32_t depth, int32_t score, int32_t seconds, int32_t nodes, int32_t qnodes, const Move* pv,
                     int32_t pv_length) {
  if (!ReadableReport()) return;
  fprintf(analysis_out, "%d.\t%d\t%d\t%d\t%d\t", depth, score / 10, seconds, nodes, qnodes);
  for (int32_t i = 0; i < pv_length; i++) fputs(MoveToSan(pv[i]), analysis_out);
  fputc('\n', analysis_out);
}

void ReportSearchEnd(Position& pos, int side, int32_t elapsed_cs, int32_t depth, int32_t nodes, Move expected,
                     int32_t score, const Move* pv, int32_t pv_length) {
  if (analysis_out_name == nullptr) return;
  if (epd_mode)
    WriteEpdRecord(pos, side, elapsed_cs, depth, nodes, expected, score, pv, pv_length);
  else
    fprintf(analysis_out, "Time to analyse position : %g seconds\n", static_cast<float>(elapsed_cs) / 100.0f);
}

void WritePvSan(Position& pos, const Move* moves, int32_t count, int side) {
  if (analysis_out_name == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    int mover = i % 2 == 0 ? side : 1 - side;
    if (!IsMoveValid(pos, moves[i], mover)) return;
    MakeBoardMove(pos, moves[i], 0, mover);
    fputs(MoveToSanCheck(moves[i], 1 - mover), analysis_out);
  }
}
