/*
 * Checks the text forms of a position: the EPD string with its castling and en-passant fields, the
 * report for an unknown piece code, and the box diagram, which must match what PrintBoard writes
 * to standard output.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board_and_moves/boardtext.h"
#include "board_and_moves/setup.h"

namespace {
// Runs the action with standard output captured and returns what it printed, so a printing
// function can be compared with the string builder behind it.
std::string Quiet(void (*action)()) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

TEST(PrintEPD, Fields) {
  SetStartPosition();
  EXPECT_STREQ(PrintEPD(board), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ");
  SetBoard(board, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  EXPECT_STREQ(PrintEPD(board), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  SetBoard(board, "3k4/8/8/8/8/8/8/4K3 w");
  // Only the low four bits of the castling word reach the field: 24 keeps only its 8 and prints
  // "k", while 16, 32 and 48 print "-".
  const std::vector<std::pair<int, std::string>> castling = {{16, "-"}, {32, "-"}, {48, "-"}, {24, "k"}, {15, "KQkq"}, {5, "Qq"}};
  for (auto [word, field] : castling) {
    board.castling = word;
    EXPECT_EQ(std::string(PrintEPD(board)), "3k4/8/8/8/8/8/8/4K3 w " + field + " - ") << word;
  }
  SetBoard(board, "8/8/8/8/8/8/8/8 w");
  EXPECT_EQ(std::string(PrintEPD(board)).substr(0, 15), "8/8/8/8/8/8/8/8");
}

TEST(PrintEPD, UnknownPieceIsReportedAndLeftOut) {
  SetBoard(board, "3k4/8/8/8/8/8/8/4K3 w");
  // Square 0 is a1, the number the report below prints.
  board.sq[A1] = 9;
  testing::internal::CaptureStdout();
  std::string text = PrintEPD(board);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Print EPD : cannot identify piece on square 0\n");
  EXPECT_EQ(text, "3k4/8/8/8/8/8/8/3K3 w - - ");  // the unknown square counts as nothing
}

TEST(BoardDiagram, LayoutAndPrintBoardAgree) {
  SetStartPosition();
  std::string diagram = BoardDiagram(board);
  // Seventeen lines of 33 characters plus a newline make 578, and the closing empty line's newline
  // makes 579.
  EXPECT_EQ(diagram.size(), 579u);
  std::vector<std::string> lines;
  std::istringstream in(diagram);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[17], "");  // the text ends with an empty line
  for (int i = 0; i < 17; i++) {
    EXPECT_EQ(lines[i].size(), 33u) << i;
    if (i % 2 == 0) {
      EXPECT_EQ(lines[i], "+---+---+---+---+---+---+---+---+");
    }
  }
  EXPECT_EQ(lines[1], "| r | n | b | q | k | b | n | r |");
  EXPECT_EQ(lines[5], "|   |   |   |   |   |   |   |   |");
  EXPECT_EQ(lines[15], "| R | N | B | Q | K | B | N | R |");
  EXPECT_EQ(Quiet([] { PrintBoard(board); }), diagram);
}
}  // namespace
