// The report lines the root search writes, written into a scratch file and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board_and_moves/boardtext.h"
#include "board_and_moves/setup.h"
#include "search/playstate.h"
#include "search/report.h"

namespace {

// Opens a scratch report for the duration of a test, in the readable form or the EPD form.
struct ScratchReport {
  // The constructor points the report globals at an anonymous temporary file opened for reading
  // and writing, so one object can both receive the report and give it back through Text. The
  // destructor closes that file and sets the globals back to null and 0, so a later test starts
  // with no report open.
  explicit ScratchReport(int epd) {
    analysis_out = std::tmpfile();
    analysis_out_name = "scratch report";
    epd_mode = epd;
  }
  ~ScratchReport() {
    std::fclose(analysis_out);
    analysis_out = nullptr;
    analysis_out_name = nullptr;
    epd_mode = 0;
  }
  // The report is written through the same stream, so flushing and rewinding first makes every
  // byte written so far readable from the start.
  std::string Text() {
    std::fflush(analysis_out);
    std::rewind(analysis_out);
    std::string text;
    for (int c; (c = std::fgetc(analysis_out)) != EOF;) text += static_cast<char>(c);
    return text;
  }
};

// In this position Ra8 is mate. Kf1 is also a White move, so after Ra8 it does not fit, because
// Black is to move then.
const std::string kBackRank = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -";
const Move kRa8 = EncodeMove(A1, A8, ROOK);
const Move kKf1 = EncodeMove(G1, F1, KING);
const Move kRa7 = EncodeMove(A1, A7, ROOK);
const BestMoves kRa8Best = {{kRa8}, 1};

TEST(Report, IterationLineTruncatesTheScoreTowardZero) {
  struct Row {
    int32_t score;
    std::vector<Move> pv;
    std::string line;
  };
  // The score column is the score divided by 10, truncated toward zero: -15 gives -1 and 327660
  // gives 32766. An empty line leaves the move column empty, with the line end still written.
  const std::vector<Row> rows = {
      {-15, {kRa8}, "3.\t-1\t7\t10\t20\tRa8 \n"},
      // cut as the thinking line is, where a move is not legal: the second move is Black's
      {327660, {kRa8, kKf1}, "3.\t32766\t7\t10\t20\tRa8 \n"},
      {9, {}, "3.\t0\t7\t10\t20\t\n"},
  };
  for (const Row& row : rows) {
    // The board is set again for each row, so every row starts from the same position.
    SetBoard(board, kBackRank.c_str());
    ScratchReport report(0);
    ReportIteration(board, WHITE, 3, row.score, 7, 10, 20, row.pv.data(), static_cast<int32_t>(row.pv.size()));
    EXPECT_EQ(report.Text(), row.line);
  }
}

// The readable form writes the EPD line and the diagram at the start, and only the time at the
// end: 150 centiseconds is printed as 1.5 seconds.
TEST(Report, ReadableFormHasPositionAndTimeButNoRecord) {
  SetBoard(board, kBackRank.c_str());
  ScratchReport report(0);
  ReportSearchStart(board);
  ReportSearchEnd(board, WHITE, 150, 2, 25, &kRa8Best, 327660, &kRa8, 1);
  EXPECT_EQ(report.Text(), std::string(PrintEPD(board)) + "\n" + BoardDiagram(board) +
                               "Time to analyse position : 1.5 seconds\n");
}

TEST(Report, EpdRecordPlaysItsLineWithCheckMarks) {
  SetBoard(board, kBackRank.c_str());
  const std::string epd = PrintEPD(board);
  struct Row {
    BestMoves expected;
    std::vector<Move> pv;
    std::string record;
  };
  const std::vector<Row> rows = {
      {kRa8Best, {kRa8}, epd + " acd 2; acn 25; acs 1; bm Ra8 ; ce 32766; pv Ra8# ;\n"},
      {{{kRa7, kRa8}, 2}, {kRa8}, epd + " acd 2; acn 25; acs 1; bm Ra7 Ra8 ; ce 32766; pv Ra8# ;\n"},
      {{}, {kRa8}, epd + " acd 2; acn 25; acs 1; ce 32766; pv Ra8# ;\n"},
      // The line stops at the first move that does not fit: the second move is Black's.
      {kRa8Best, {kRa8, kKf1, kRa8}, epd + " acd 2; acn 25; acs 1; bm Ra8 ; ce 32766; pv Ra8# ;\n"},
      {{}, {kKf1, kRa8}, epd + " acd 2; acn 25; acs 1; ce 32766; pv Kf1 ;\n"},
  };
  for (const Row& row : rows) {
    SetBoard(board, kBackRank.c_str());
    ScratchReport report(1);
    ReportSearchStart(board);
    ReportIteration(board, WHITE, 2, 327660, 0, 25, 56, row.pv.data(), static_cast<int32_t>(row.pv.size()));
    ReportSearchEnd(board, WHITE, 199, 2, 25, &row.expected, 327660, row.pv.data(), static_cast<int32_t>(row.pv.size()));
    EXPECT_EQ(report.Text(), row.record);
  }
}

// The ScratchReport of the earlier tests has been destroyed by now, so no report is open. The
// check is that the board comes back unchanged.
TEST(Report, NothingIsWrittenWithoutAnOpenReport) {
  SetBoard(board, kBackRank.c_str());
  const std::string before = PrintEPD(board);
  ReportSearchStart(board);
  ReportIteration(board, WHITE, 2, 0, 0, 1, 1, &kRa8, 1);
  ReportSearchEnd(board, WHITE, 10, 2, 1, &kRa8Best, 0, &kRa8, 1);
  EXPECT_EQ(PrintEPD(board), before) << "the line is not played without a report";
}

}  // namespace
