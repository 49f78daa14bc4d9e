// learn.txt lines read into master-book records, and the lines that are skipped or refused.
#include "opening_books/learntext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Expected {
  // Index into master_line_records after the line is read.
  int index;  // the record looked at
  MasterBookRecord record;
};

struct LineCase {
  const char* line;
  // A negative count means the line was refused; LEARN_BAD_PAWN_FILE, for example, is expected as
  // -LEARN_BAD_PAWN_FILE.
  int count;  // records, or minus the error number
  std::vector<Expected> records;
};

// Short names keep table rows to one line; ANY is the record a lone "*" produces.
constexpr int8_t P = PAWN, N = KNIGHT, B = BISHOP, R = ROOK, Q = QUEEN, K = KING, ANY = MASTER_ANY_MOVE;

//                                      rank file to piece annotation promotion
const std::vector<LineCase> line_cases = {
    {"1. e4 e5 Nf3 Nc6 Bb5!\n", 5, {{0, {0, 0, E4, P, 0, 0}}, {2, {0, 0, F3, N, 0, 0}}, {4, {0, 0, B5, B, 2, 0}}}},
    {"1.e4 e5\n", 2, {{1, {0, 0, E5, P, 0, 0}}}},
    {"* c5!\n", 2, {{0, {0, 0, 0, ANY, 0, 0}}, {1, {0, 0, C5, P, 2, 0}}}},
    // the character behind a wildcard already starts the next move
    {"*c5\n", 2, {{1, {0, 0, C5, P, 0, 0}}}},
    {"e4 e5 Nf3 Nc6 O-O\n", 5, {{4, {0, 0, G1, K, 0, 0}}}},
    {"e4 e5 Nf3 Nc6 Bc4 0-0\n", 6, {{5, {0, 0, G8, K, 0, 0}}}},
    {"d4 d5 o-o-o\n", 3, {{2, {0, 0, C1, K, 0, 0}}}},
    {"* O-0-o!\n", 2, {{1, {0, 0, C8, K, 2, 0}}}},
    {"e4 d5 exd5\n", 3, {{2, {0, 5, D5, P, 0, 0}}}},
    {"e8=q\n", 1, {{0, {0, 0, E8, P, 0, Q}}}},
    {"e8Q\n", 1, {{0, {0, 0, E8, P, 0, Q}}}},
    {"exd1=n\n", 1, {{0, {0, 5, D1, P, 0, N}}}},
    {"b8R\n", 1, {{0, {0, 0, B8, P, 0, R}}}},
    {"Nbd7\n", 1, {{0, {0, 2, D7, N, 0, 0}}}},
    {"R1e2\n", 1, {{0, {1, 0, E2, R, 0, 0}}}},
    {"Nxd5\n", 1, {{0, {0, 0, D5, N, 0, 0}}}},
    {"N1xd2 Qhxa8\n", 2, {{0, {1, 0, D2, N, 0, 0}}, {1, {0, 8, A8, Q, 0, 0}}}},
    {"e4!! e5?? Nf3!? Nc6?! Bb5? a6!\n", 6,
     {{0, {0, 0, E4, P, 3, 0}}, {1, {0, 0, E5, P, -3, 0}}, {2, {0, 0, F3, N, 1, 0}},
      {3, {0, 0, C6, N, -1, 0}}, {4, {0, 0, B5, B, -2, 0}}, {5, {0, 0, A6, P, 2, 0}}}},
    // a check mark comes before the annotation; marks beyond the first two are skipped
    {"e4+! e5!!!?\tNf3\n", 3, {{0, {0, 0, E4, P, 2, 0}}, {1, {0, 0, E5, P, 3, 0}}, {2, {0, 0, F3, N, 0, 0}}}},
    {"e4 e5\r\n", 2, {}},
    {"e4 O-x\n", -LEARN_BAD_CASTLING, {}},
    {"e4 O\n", -LEARN_BAD_CASTLING, {}},
    {"Nzxd5\n", -LEARN_BAD_PIECE_HINT, {}},
    {"Ni9\n", -LEARN_BAD_PIECE_SQUARE, {}},
    {"N\n", -LEARN_BAD_PIECE_SQUARE, {}},
    {"ixd5\n", -LEARN_BAD_CAPTURE_FILE, {}},
    {"e4 e5 2. Nf3\n", -LEARN_BAD_PAWN_FILE, {}},
    {"e9\n", -LEARN_BAD_PAWN_RANK, {}},
    {"e4 e5 e8\n", -LEARN_BAD_PROMOTION, {}},
    {"e8=K\n", -LEARN_BAD_PROMOTION, {}},
};

TEST(LearnText, LinesReadIntoRecords) {
  for (const LineCase& c : line_cases) {
    SCOPED_TRACE(c.line);
    // ASSERT stops the test on a wrong count, so stale records from an earlier line are never
    // compared. Only the listed indices are checked.
    ASSERT_EQ(ReadMasterBookLine(c.line), c.count);
    for (const Expected& e : c.records)
      EXPECT_TRUE(SameMasterBookRecord(master_line_records[e.index], e.record)) << "record " << e.index;
  }
}

TEST(LearnText, AtMostFiveHundredMovesALine) {
  std::string line;
  // Exactly MASTER_LINE_MOVES wildcards are accepted; one move more is refused with
  // -LEARN_TOO_MANY_MOVES.
  for (int i = 0; i < MASTER_LINE_MOVES; i++) line += "*";
  EXPECT_EQ(ReadMasterBookLine((line + "\n").c_str()), MASTER_LINE_MOVES);
  EXPECT_EQ(ReadMasterBookLine((line + " e4\n").c_str()), -LEARN_TOO_MANY_MOVES);
}

TEST(LearnText, SkippedLines) {
  // A tag line, a stray '@', a ';' comment, "e4" with no line end and an empty line are skipped.
  // "e4 e5" passes without a line end.
  for (const char* line : {"[Event \"x\"]\n", "e4 @ e5\n", "e4 e5; comment\n", "e4", "\n\n"})
    EXPECT_FALSE(IsMasterBookLine(line)) << line;
  for (const char* line : {"e4\n", "e4 e5", "1. d4\n"}) EXPECT_TRUE(IsMasterBookLine(line)) << line;
}

TEST(LearnText, ABadLineIsReportedAndLeftOut) {
  ClearMasterBook(master_book);
  testing::internal::CaptureStdout();
  // The refused line is printed with its line end and then a line number.
  ParseMasterBookLine("e4 e5 2. Nf3\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error parsing the string e4 e5 2. Nf3\n in line 453\n");
  // The root stays an empty record and the book keeps one node. The good line after it still
  // raises the count to 2.
  EXPECT_EQ(master_book.root.record.piece, 0);
  EXPECT_EQ(CountMasterBookNodes(&master_book.root), 1);
  ParseMasterBookLine("e4 e5\n");
  EXPECT_EQ(CountMasterBookNodes(&master_book.root), 2);
  ClearMasterBook(master_book);
}

}  // namespace
