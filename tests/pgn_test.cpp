// Book building step 1 driven as a user runs it: a PGN file made for each case, the real binary
// with -pgnsource, and the temporary file checked byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "board_and_moves/setup.h"
#include "tests/book_files.h"
#include "tests/row_name.h"

namespace {

const char* const AFTER_NF3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b";
const char* const AFTER_NC6 = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w";
const char* const AFTER_E5_D4 = "rnbqkbnr/pppp1ppp/8/4p3/3PP3/8/PPP2PPP/RNBQKBNR b";
const char* const TAGS = "[Event \"t\"]\n[Result \"?\"]\n\n";

// One record as the positions before and after the move describe it.
struct Ply {
  const char* before;
  const char* after;
  int result;
};

std::vector<Ply> MainLine(int plies, int result) {
  const char* const line[] = {START_FEN, AFTER_E4, AFTER_E4_E5, AFTER_NF3, AFTER_NC6};
  std::vector<Ply> records;
  for (int i = 0; i < plies; i++) records.push_back({line[i], line[i + 1], result});
  return records;
}

// 1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8=N e5 6. Nb6 axb6: the knight made on a8
// moves on.
std::vector<Ply> UnderPromotionLine(int result) {
  const char* const line[] = {START_FEN,
                              AFTER_E4,
                              "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w",
                              "rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR b",
                              "rnbqkbnr/pp2pppp/2p5/3P4/8/8/PPPP1PPP/RNBQKBNR w",
                              "rnbqkbnr/pp2pppp/2P5/8/8/8/PPPP1PPP/RNBQKBNR b",
                              "rnbqkb1r/pp2pppp/2P2n2/8/8/8/PPPP1PPP/RNBQKBNR w",
                              "rnbqkb1r/pP2pppp/5n2/8/8/8/PPPP1PPP/RNBQKBNR b",
                              "r1bqkb1r/pP1npppp/5n2/8/8/8/PPPP1PPP/RNBQKBNR w",
                              "N1bqkb1r/p2npppp/5n2/8/8/8/PPPP1PPP/RNBQKBNR b",
                              "N1bqkb1r/p2n1ppp/5n2/4p3/8/8/PPPP1PPP/RNBQKBNR w",
                              "2bqkb1r/p2n1ppp/1N3n2/4p3/8/8/PPPP1PPP/RNBQKBNR b",
                              "2bqkb1r/3n1ppp/1p3n2/4p3/8/8/PPPP1PPP/RNBQKBNR w"};
  std::vector<Ply> records;
  for (size_t i = 0; i + 1 < std::size(line); i++) records.push_back({line[i], line[i + 1], result});
  return records;
}

std::vector<Ply> Then(std::vector<Ply> records, const std::vector<Ply>& more) {
  records.insert(records.end(), more.begin(), more.end());
  return records;
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; i++) out += text;
  return out;
}

// A comment of `length` letters in lines of 70, without a digit or a dot in it.
std::string LongComment(int length) { return "{" + Repeat(Repeat("x", 69) + "\n", length / 70) + "}"; }

struct PgnRow {
  const char* what;
  std::string pgn;  // empty: no PGN file at all
  std::vector<Ply> records;
  std::vector<std::string> shown = {};
  std::vector<std::string> absent = {};
  std::vector<std::string> args = {};  // added to -pgnsource games.pgn -tempfile temp.dat
  int buf_reports = 0;                 // "buf = {" reports of a long tag string
  bool fails = false;                  // the step ends with a failure exit code
};

void PrintTo(const PgnRow& row, std::ostream* os) { *os << row.what; }

const std::vector<PgnRow> pgn_rows = {
    {"a won game gives four records", std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 1-0\n", MainLine(4, 1),
     {"Test move : [Nc6]"}, {"couldn't be converted"}},
    {"a draw, the numbers without blanks", std::string(TAGS) + "1.e4 e5 2.Nf3 Nc6 1/2-1/2\n", MainLine(4, 0)},
    {"one full move gives two records", std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 0-1\n", MainLine(2, -1), {}, {},
     {"-max_book_moves", "1"}},
    {"a comment ends the game with the message", std::string(TAGS) + "1. e4 e5 2. Nf3 {the usual} Nc6 1-0\n",
     MainLine(3, 1), {"move {the is not valid", "ParsePgn : move {the couldn't be converted"}},
    {"unfinished games are counted, not recorded",
     Repeat(std::string(TAGS) + "1. e4 e5 *\n\n", 49) + TAGS + "1. e4 1-0\n", MainLine(1, 1), {"50 so far"},
     {"couldn't be converted"}},
    {"the last game needs no tag line or line end after it", std::string(TAGS) + "1. e4 e5 1-0", MainLine(2, 1)},
    {"a move number in a comment is found first", std::string(TAGS) + "1. e4 e5 {2. d4 is also played} 2. Nf3 1-0\n",
     Then(MainLine(2, 1), {{AFTER_E4_E5, AFTER_E5_D4, 1}}), {"ParsePgn : move is couldn't be converted"}},
    {"a line with both brackets is a tag line", std::string(TAGS) + "1. e4 e5 {[%clk 0:05]} 2. Nf3 1-0\n", {}},
    {"a bracket alone in movetext ends the game and opens a tag",
     std::string(TAGS) + "1. e4 e5 2. Nf3 1-0 [Event\n\"x\"]\n\n1. d4 1-0\n",
     Then(MainLine(3, 1), {{START_FEN, AFTER_D4, 1}})},
    {"an escaped quote stays inside a tag string", "[Event \"one\ntwo \\\"three\"]\n\n1. e4 1-0\n", MainLine(1, 1)},
    {"an escaped quote before a closing bracket ends the string", "[Event \"one\ntwo \\\"]\n\n1. e4 1-0\n",
     MainLine(1, 1)},
    {"the text stops behind a move number", "1-0 {first} 1. e4 e5 2.", MainLine(2, 1),
     {}, {"Test move : []", "couldn't be converted"}},
    {"the text stops behind a white move", "1-0 {first} 1. e4", MainLine(1, 1), {},
     {"Test move : []", "couldn't be converted"}},
    {"a game longer than the text keeps its first moves and its result",
     std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 3. " + LongComment(20000) + " 0-1\n", MainLine(4, -1)},
    {"a file without tag lines is one game", Repeat("1. e4 e5 2. Nf3 Nc6 1-0\n\n", 700), MainLine(4, 1), {},
     {"so far"}},
    {"a long tag string is reported up to the end of the text",
     "[Event \"" + Repeat(Repeat("y", 69) + "\n", 300) + "\"]\n\n1. e4 1-0\n", MainLine(1, 1), {"buf = {"}, {}, {},
     16639 - 16300},
    {"an under-promotion makes the piece it names",
     std::string(TAGS) + "1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8=N e5 6. Nb6 axb6 1-0\n",
     UnderPromotionLine(1), {"Test move : [axb6]"}, {"couldn't be converted"}},
    {"a file without games gives an empty temporary file", std::string(TAGS), {}},
    {"a PGN file that cannot be opened gives an empty temporary file", "", {}, {"Cannot open PGN file games.pgn\n"},
     {"Cannot create"}, {}, 0, true},
    {"a temporary file that cannot be created stops the step", std::string(TAGS) + "1. e4 1-0\n", {},
     {"Cannot create temp file none/temp.dat"}, {"[Event", "Test move"}, {"-tempfile", "none/temp.dat"}, 0, true},
    {"a temporary file on a full disk is reported", std::string(TAGS) + "1. e4 1-0\n", {},
     {"Cannot write the temp file: its records are incomplete"}, {}, {"-tempfile", "/dev/full"}, 0, true},
};

class PgnRows : public testing::TestWithParam<PgnRow> {};

TEST_P(PgnRows, TemporaryFileByteForByte) {
  const PgnRow& row = GetParam();
  ScratchDir dir;
  if (!row.pgn.empty()) WriteBytes(dir.path + "/games.pgn", row.pgn);
  std::vector<std::string> args = {"-pgnsource", "games.pgn", "-tempfile", "temp.dat"};
  args.insert(args.end(), row.args.begin(), row.args.end());
  const BinaryResult result = RunTolvarIn(dir, args);
  ASSERT_EQ(result.exit_code != 0, row.fails) << result.out << result.err;

  const bool created = row.args.empty() || row.args[0] != "-tempfile";
  EXPECT_EQ(std::filesystem::exists(dir.path + "/temp.dat"), created);
  std::vector<TempEntry> expected;
  for (const Ply& ply : row.records) expected.push_back({BookKeyOfPositions(ply.before, ply.after), ply.result});
  if (created) {
    EXPECT_EQ(ReadBytes(dir.path + "/temp.dat"), TempFileBytes(expected));
  }

  const std::string after_echo = result.out.substr(result.out.find("InitHT [17]\n"));
  for (const std::string& text : row.shown) EXPECT_NE(after_echo.find(text), std::string::npos) << text;
  for (const std::string& text : row.absent) EXPECT_EQ(after_echo.find(text), std::string::npos) << text;
  EXPECT_EQ(CountOf(after_echo, "buf = {\n"), row.buf_reports);
}

INSTANTIATE_TEST_SUITE_P(Pgn, PgnRows, testing::ValuesIn(pgn_rows), RowName<PgnRow>);

// Every line is echoed as it was read; a game's moves are read when its text ends.
TEST(Pgn, EchoesTheFileAndTheMovesItReads) {
  ScratchDir dir;
  WriteBytes(dir.path + "/games.pgn", std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 1-0\n\n" + TAGS + "1. d4 *\n");
  const BinaryResult result = RunTolvarIn(dir, {"-pgnsource", "games.pgn"});
  const std::string expected = std::string("InitHT [17]\n") + TAGS + "1. e4 e5 2. Nf3 Nc6 1-0\n\n[Event \"t\"]\n" +
                               "Test move : [e4]\nTest move : [e5]\nTest move : [Nf3]\nTest move : [Nc6]\n" +
                               "[Result \"?\"]\n\n1. d4 *\n";
  ASSERT_NE(result.out.find("InitHT"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.substr(result.out.find("InitHT")), expected);
}

// The key of 1. e4, worked out by hand from the key generator's seed apart from the engine: the
// start position with White to move has the key 0x0b4c00be353f7d48, the position after e2e4
// with Black to move 0x89046978bfd4378b.
TEST(Pgn, KeyOfTheFirstMoveComesFromBothPositions) {
  SetBoard(board, START_FEN);
  EXPECT_EQ(board.hashcode, 0x0b4c00be353f7d48ull);
  SetBoard(board, AFTER_E4);
  EXPECT_EQ(board.hashcode, 0x89046978bfd4378bull);
  ScratchDir dir;
  WriteBytes(dir.path + "/games.pgn", "1. e4 e5 1-0\n");
  RunTolvarIn(dir, {"-pgnsource", "games.pgn"});
  const std::string temp = ReadBytes(dir.path + "/temp.dat");
  EXPECT_EQ(temp.substr(0, 16), TempFileBytes({{0x0b4c6978bfd4378bull, 1}}));
  EXPECT_EQ(temp.substr(16), TempFileBytes({{0x89049216f17ad796ull, 1}}));  // 1... e5 from 0x8904...
}

}  // namespace
