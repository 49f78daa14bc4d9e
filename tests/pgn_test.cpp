// Book building step 1 driven as a user runs it: a PGN file made for each case, the real binary
// with -pgnsource, and the temporary file checked byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "opening_books/bookfile.h"
#include "opening_books/pgn.h"
#include "opening_books/pgngames.h"
#include "tests/book_files.h"
#include "tests/engine_session.h"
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

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; i++) out += text;
  return out;
}

// The records a row expects, worked out when the row runs: the keys need the engine's tables.
using Records = std::function<std::vector<TempEntry>()>;

// The records of a game from the initial position, its moves in plain SAN made one by one.
Records GameRecords(const std::string& moves, int result) {
  return [moves, result] {
    std::vector<TempEntry> records;
    std::istringstream words(moves);
    testing::internal::CaptureStdout();
    SetBoard(board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    int side = WHITE;
    for (std::string san; words >> san; side = 1 - side) {
      const uint64_t before = board.hashcode;
      const Move move = TestMove(san.c_str(), side);
      if (move == 0) break;
      MakeBoardMove(board, move, 0, side);
      records.push_back({BookKey(before, board.hashcode), result});
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("can't"), std::string::npos) << moves;
    return records;
  };
}

Records Keyed(const std::vector<Ply>& plies) {
  return [plies] {
    std::vector<TempEntry> records;
    for (const Ply& ply : plies) records.push_back({BookKeyOfPositions(ply.before, ply.after), ply.result});
    return records;
  };
}

Records Repeated(const Records& records, int times) {
  return [records, times] {
    const std::vector<TempEntry> once = records();
    std::vector<TempEntry> all;
    for (int i = 0; i < times; i++) all.insert(all.end(), once.begin(), once.end());
    return all;
  };
}

Records Joined(const Records& first, const Records& second) {
  return [first, second] {
    std::vector<TempEntry> records = first();
    const std::vector<TempEntry> more = second();
    records.insert(records.end(), more.begin(), more.end());
    return records;
  };
}

// A file the step must not touch: the temporary file the user already had.
const std::string OLD_TEMP = TempFileBytes({{0x0123456789abcdefull, 1}});

struct PgnRow {
  const char* what;
  std::string pgn;  // games.pgn; empty: no such file
  Records records;  // none: an empty temporary file
  std::vector<std::string> shown = {};
  std::vector<std::string> absent = {};
  std::vector<std::string> args = {};  // added to -pgnsource games.pgn -tempfile temp.dat
  int buf_reports = 0;                 // "buf = {" reports of a long tag string
  bool fails = false;                  // the step ends with a failure exit code, temp.dat untouched
  std::function<void(const std::string&)> prepare = nullptr;  // makes more files in the directory
  unsigned long long file_size_limit = 0;                      // bytes a file may hold, 0: any
};

void PrintTo(const PgnRow& row, std::ostream* os) { *os << row.what; }

const std::string CASTLING_GAME = "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 d3 d6 Bg5 Qe7 Nc3 Bd7 Qd2 O-O-O";
const std::string CHECKING_CASTLING = "f4 e5 fxe5 f6 exf6 Kf7 Nh3 Kxf6 e3 d6 Be2 d5 O-O Kg6";
const std::string QUEENS_GAMBIT = "d4 d5 c4 e6 Nc3 Nf6";
const std::string RUY_LOPEZ =
    "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 c4 c6 cxb5 axb5";
const std::string RUY_LOPEZ_FROM_3 = "3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 "
                                     "10. d4 Nbd7 11. c4 c6 12. cxb5 axb5 1-0\n";
const std::string STUDY_FEN = "[FEN \"k7/8/8/8/8/8/6PK/8 w - - 0 1\"]";
const std::string KNIGHT_SIGN = "\xE2\x99\x98";  // a white knight in UTF-8
const std::string BISHOP_SIGN = "\xE2\x99\x97";

// A legal game of knights going out and back: its moves with their numbers, each move followed
// by `marks`, and its first plies alone.
const char* const KNIGHTS_OUT_AND_BACK[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
std::string KnightsOutAndBack(int full_moves, const std::string& marks = "") {
  std::string text;
  for (int i = 0; i < full_moves; i++)
    text += std::to_string(i + 1) + ". " + KNIGHTS_OUT_AND_BACK[2 * i % 4] + marks + " " +
            KNIGHTS_OUT_AND_BACK[(2 * i + 1) % 4] + marks + (i % 8 == 7 ? "\n" : " ");
  return text;
}
std::string KnightMoves(int plies) {
  std::string text;
  for (int i = 0; i < plies; i++) text += std::string(KNIGHTS_OUT_AND_BACK[i % 4]) + " ";
  return text;
}

// Tag lines of every length around the 1024 bytes a line is read in: an escaped quote inside
// the string, and one before the closing bracket, at each place there.
std::string LongTagLines() {
  std::string tags;
  for (size_t at = 1010; at < 1030; at++) {
    tags += "[Event \"" + std::string(at - 8, 'y') + "\\\"z\"]\n";
    tags += "[Site \"" + std::string(at - 7, 'y') + "\\\"]\n";
  }
  return tags;
}

void Link(const std::string& dir, const std::string& name, bool hard) {
  if (hard) std::filesystem::create_hard_link(dir + "/games.pgn", dir + "/" + name);
  else std::filesystem::create_symlink(dir + "/games.pgn", dir + "/" + name);
}

const std::vector<PgnRow> pgn_rows = {
    {"a won game gives four records", std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 1-0\n", Keyed(MainLine(4, 1)),
     {"Test move : [Nc6]", "1 games read, 1 replayed (0 of them"}, {"couldn't be converted"}},
    {"a draw, the numbers without blanks", std::string(TAGS) + "1.e4 e5 2.Nf3 Nc6 1/2-1/2\n", Keyed(MainLine(4, 0))},
    {"one full move gives two records", std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 0-1\n", Keyed(MainLine(2, -1)), {},
     {}, {"-max_book_moves", "1"}},
    {"a comment between moves is passed over", std::string(TAGS) + "1. e4 e5 2. Nf3 {the usual} Nc6 1-0\n",
     Keyed(MainLine(4, 1)), {}, {"couldn't be converted", "not valid"}},
    {"unfinished games are counted, not recorded",
     Repeat(std::string(TAGS) + "1. e4 e5 *\n\n", 49) + TAGS + "1. e4 1-0\n", Keyed(MainLine(1, 1)),
     {"50 so far", "50 games read, 1 replayed (0 of them up to a move that could not be converted), 49 left out "
                   "without a result, 0 left out from a set-up position\n"},
     {"couldn't be converted"}},
    {"the last game needs no tag line or line end after it", std::string(TAGS) + "1. e4 e5 1-0",
     Keyed(MainLine(2, 1))},
    {"a move number in a comment is no move number", std::string(TAGS) + "1. e4 e5 {2. d4 is also played} 2. Nf3 1-0\n",
     Keyed(MainLine(3, 1)), {}, {"couldn't be converted"}},
    {"a comment naming a later move number", std::string(TAGS) + "1. e4 {starts at 72. Nc3} e5 2. Nf3 Nc6 1-0\n",
     Keyed(MainLine(4, 1)), {}, {"Test move : [Nc3]"}},
    {"a bracket in a comment opens no tag", std::string(TAGS) + "1. e4 e5 {[%clk 0:05]} 2. Nf3 1-0\n",
     Keyed(MainLine(3, 1))},
    {"a bracket after the result opens the next game's tags",
     std::string(TAGS) + "1. e4 e5 2. Nf3 1-0 [Event \"x\"]\n\n1. d4 1-0\n",
     Joined(Keyed(MainLine(3, 1)), Keyed({{START_FEN, AFTER_D4, 1}}))},
    {"an escaped quote stays inside a tag string", "[Event \"one two \\\"three\"]\n\n1. e4 1-0\n",
     Keyed(MainLine(1, 1)), {}, {"malformed"}},
    {"an escaped quote before a closing bracket ends the string", "[Event \"one two \\\"]\n\n1. e4 1-0\n",
     Keyed(MainLine(1, 1)), {}, {"malformed"}},
    {"the text stops behind a move number", "[Result \"1-0\"]\n\n1. e4 e5 2.", Keyed(MainLine(2, 1)), {},
     {"Test move : []", "couldn't be converted"}},
    {"the text stops behind a white move", "[Result \"1-0\"]\n\n1. e4", Keyed(MainLine(1, 1)), {},
     {"Test move : []", "couldn't be converted"}},
    {"a game longer than the text keeps its first moves and its result",
     std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 3. " + Repeat("$1 $2 $3 $4 ", 2500) + " 0-1\n", Keyed(MainLine(4, -1))},
    {"a main line padded with blanks past the text", std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6" +
                                                       std::string(17000, ' ') + RUY_LOPEZ_FROM_3,
     GameRecords(RUY_LOPEZ, 1), {"1 games read, 1 replayed (0 of them"}, {"couldn't be converted"}},
    {"a main line padded with variations past the text",
     std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 " + Repeat("(2... d6) {c} ", 5000) + RUY_LOPEZ_FROM_3,
     GameRecords(RUY_LOPEZ, 1), {"1 games read, 1 replayed (0 of them"}, {"couldn't be converted"}},
    // Every move up to the plies asked for is kept, however long the game.
    {"every move of a long game is kept", std::string(TAGS) + KnightsOutAndBack(2500) + "1/2-1/2\n",
     GameRecords(KnightMoves(5000), 0), {"1 games read, 1 replayed (0 of them"}, {"couldn't be converted"},
     {"-max_book_moves", "1000000"}},
    {"a long game is kept up to the moves asked for", std::string(TAGS) + KnightsOutAndBack(2500) + "0-1\n",
     GameRecords(KnightMoves(4800), -1), {"1 games read, 1 replayed (0 of them"}, {"couldn't be converted"},
     {"-max_book_moves", "2400"}},
    {"escaped quotes on long tag lines", LongTagLines() + "\n1. e4 1-0\n", Keyed(MainLine(1, 1)),
     {"1 games read, 1 replayed"}, {"malformed"}},
    {"a file without tag lines is a game for each marker", Repeat("1. e4 e5 2. Nf3 Nc6 1-0\n\n", 700),
     Repeated(Keyed(MainLine(4, 1)), 700), {"50 so far", "700 so far\n", "700 games read, 700 replayed"}},
    {"a long tag string is reported once", "[Event \"" + Repeat("y", 21000) + "\"]\n\n1. e4 1-0\n",
     Keyed(MainLine(1, 1)), {"buf = {"}, {"malformed"}, {}, 1},
    {"an under-promotion makes the piece it names",
     std::string(TAGS) + "1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8=N e5 6. Nb6 axb6 1-0\n",
     Keyed(UnderPromotionLine(1)), {"Test move : [axb6]"}, {"couldn't be converted"}},
    {"a file without games gives an empty temporary file", std::string(TAGS), {}},
    // As xboard saves games: a comment of score, depth and time after every move.
    {"a comment after every move",
     std::string(TAGS) + "1. e4 {+0.12/6} e5 {-0.14/6 0.1} 2. Nf3 {+0.20/7 1.5}\nNc6 {-0.10/7 2}\n"
                         "{Xboard adjudication: a comment after the moves} 1-0\n",
     Keyed(MainLine(4, 1)), {}, {"couldn't be converted"}},
    // As servers export them: clock comments holding brackets, and black move numbers.
    {"clock comments and black move numbers",
     std::string(TAGS) + "1. e4 { [%clk 0:02:59] } 1... e5 { [%clk 0:02:58] } 2. Nf3 { [%clk 0:02:57]\n"
                         "[%eval 0.2] } 2... Nc6 { [%clk 0:02:56] } 1-0\n",
     Keyed(MainLine(4, 1)), {}, {"couldn't be converted"}},
    {"a stray bracket in a comment leaves the later games alone",
     std::string(TAGS) + "1. e4 {a stray [ here} e5 1-0\n\n" + TAGS + "1. d4 d5 0-1\n\n" + TAGS + "1. c4 1/2-1/2\n",
     Joined(GameRecords("e4 e5", 1), Joined(GameRecords("d4 d5", -1), GameRecords("c4", 0)))},
    {"a comment over several lines, a tag at the start of one of them",
     std::string(TAGS) + "1. e4 {first line\n[Event \"not a tag\"]\n1-0 and 2. d4 } e5 2. Nf3 0-1\n",
     GameRecords("e4 e5 Nf3", -1)},
    {"comments to the end of the line and escaped lines",
     std::string(TAGS) + "1. e4 ; 1-0 2. d4 {\n% 2. c4 (\ne5 2. Nf3 Nc6 1/2-1/2\n", Keyed(MainLine(4, 0))},
    {"NAGs and marks", std::string(TAGS) + "1. e4! $1 e5 $2 2. Nf3!? ?! Nc6?? $14 1-0\n", Keyed(MainLine(4, 1)), {},
     {"couldn't be converted"}},
    {"variations nested and with comments",
     std::string(TAGS) + "1. e4 (1. d4 d5 (1... Nf6 {a comment ( with a bracket} 2. c4) 2. c4) 1... e5\n"
                         "(1... c5 2. Nf3 (2. Nc3) d6) 2. Nf3 Nc6 (2... d6) 1-0\n",
     Keyed(MainLine(4, 1)), {}, {"couldn't be converted", "Test move : [d4]"}},
    {"move numbers of every form", std::string(TAGS) + "1.e4 1...e5 2. Nf3 2. ... Nc6 3 Bb5 a6 1-0\n",
     GameRecords("e4 e5 Nf3 Nc6 Bb5 a6", 1), {}, {"couldn't be converted"}},
    {"castling written with zeros", std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6 5. d3 d6\n"
                                                        "6. Bg5 Qe7 7. Nc3 Bd7 8. Qd2 0-0-0 1-0\n",
     GameRecords(CASTLING_GAME, 1), {}, {"couldn't be converted"}},
    {"castling with check", std::string(TAGS) + "1. f4 e5 2. fxe5 f6 3. exf6 Kf7 4. Nh3 Kxf6 5. e3 d6 6. Be2 d5\n"
                                                "7. O-O+ Kg6 0-1\n",
     GameRecords(CHECKING_CASTLING, -1), {}, {"couldn't be converted"}},
    {"a date in a comment is no result", std::string(TAGS) + "1. e4 {played 2021-05-01} e5 0-1\n",
     GameRecords("e4 e5", -1)},
    {"a result in a comment of an unfinished game", std::string(TAGS) + "1. e4 {1-0 was claimed} e5 *\n", {}, {},
     {"Test move"}},
    {"the result tag where the movetext has no marker", "[Result \"0-1\"]\n\n1. e4 e5\n\n[Result \"*\"]\n\n1. d4\n",
     GameRecords("e4 e5", -1), {"2 games read, 1 replayed", "1 left out without a result"}},
    {"a marker against the result tag leaves the game out", "[Result \"1-0\"]\n\n1. e4 e5 0-1\n", {},
     {"1 games read, 0 replayed", "1 left out whose end marker and Result tag disagree"}, {"Test move"}},
    {"games from a set-up position are left out",
     "[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/6PK/k7 w - - 0 1\"]\n\n1. g4 Kb1 1-0\n\n"
     "[FEN \"8/8/8/8/8/8/6PK/k7 w - - 0 1\"]\n\n1. g4 Kb1 1-0\n\n"
     "[SetUp \"1\"]\n\n1. g4 Kb2 1-0\n\n[SetUp \"0\"]\n\n1. d4 d5 1/2-1/2\n",
     GameRecords("d4 d5", 0), {"4 games read, 1 replayed", "3 left out from a set-up position"}, {"Test move : [g4]"}},
    {"an ambiguous move ends the game", std::string(TAGS) + "1. d4 d5 2. Nf3 Nf6 3. Nd2 e6 1-0\n",
     GameRecords("d4 d5 Nf3 Nf6", 1),
     {"ParsePgn : move Nd2 couldn't be converted", "(1 of them up to a move that could not be converted)"}},
    {"a named knight is no ambiguity", std::string(TAGS) + "1. d4 d5 2. Nf3 Nf6 3. Nbd2 e6 1-0\n",
     GameRecords("d4 d5 Nf3 Nf6 Nbd2 e6", 1), {}, {"couldn't be converted"}},
    // A tag ends on its line, however it is written there; the games after it are read.
    {"an unescaped quote in a tag", std::string("[Event \"t\"]\n[White \"O\"Neill\"]\n\n1. e4 e5 1-0\n\n") + TAGS +
                                        "1. d4 d5 0-1\n\n" + TAGS + "1. c4 1/2-1/2\n",
     Joined(GameRecords("e4 e5", 1), Joined(GameRecords("d4 d5", -1), GameRecords("c4", 0))),
     {"3 games read, 3 replayed", "\nLine 2: a malformed tag, read as far as it goes\n"}, {"Line 1:", "Line 3:"}},
    {"a tag without its closing bracket", std::string("[Event \"a\"\n\n1. e4 e5 1-0\n\n") + TAGS + "1. d4 d5 0-1\n",
     Joined(GameRecords("e4 e5", 1), GameRecords("d4 d5", -1)),
     {"2 games read, 2 replayed", "\nLine 1: a malformed tag, read as far as it goes\n"}},
    {"tags with an odd number of quotes or text after the string",
     std::string("[Event \"a]\n[Site \"b\" x] [Round \"c\" y]\n\n1. e4 e5 1-0\n\n") + TAGS + "1. d4 d5 0-1\n",
     Joined(GameRecords("e4 e5", 1), GameRecords("d4 d5", -1)),
     {"2 games read, 2 replayed",
      "\nLine 1: a malformed tag, read as far as it goes\nLine 2: a malformed tag, read as far as it goes\n"},
     {"Line 2: a malformed tag, read as far as it goes\nLine 2:"}},
    {"a NUL byte in a tag", "[Event \"a" + std::string(1, '\0') + "b\"]\n\n1. e4 e5 1-0\n\n" + TAGS + "1. d4 d5 0-1\n",
     Joined(GameRecords("e4 e5", 1), GameRecords("d4 d5", -1)),
     {"2 games read, 2 replayed", "\nLine 1: a malformed tag, read as far as it goes\n"}},
    {"a bracket and blanks to the line end", std::string("[   \n\n1. e4 e5 1-0\n"), GameRecords("e4 e5", 1),
     {"1 games read, 1 replayed", "Line 1: a malformed tag"}},
    {"a malformed result tag is read as far as it goes", "[Result \"0-1\"\n\n1. e4 e5\n", GameRecords("e4 e5", -1),
     {"1 games read, 1 replayed", "Line 1: a malformed tag"}},
    {"a malformed position tag still leaves its game out",
     "[FEN \"8/8/8/8/8/8/6PK/k7 w - - 0 1\"\n\n1. g4 Kb1 1-0\n\n" + std::string(TAGS) + "1. d4 d5 0-1\n",
     GameRecords("d4 d5", -1), {"2 games read, 1 replayed", "1 left out from a set-up position", "Line 1: a malformed"},
     {"Test move : [g4]"}},
    {"games without tags end at their markers", "1. e4 e5 1-0\n\n1. d4 d5 0-1 1. c4 c5 1/2-1/2\n",
     Joined(GameRecords("e4 e5", 1), Joined(GameRecords("d4 d5", -1), GameRecords("c4 c5", 0))),
     {"3 games read, 3 replayed"}},
    // A carriage return alone ends a line, so it ends a line comment and a tag left open.
    {"carriage returns alone end lines",
     "[Event \"a\"]\r[White \"never closed]\r[Result \"1-0\"]\r\r1. e4 e5 1-0\r\r[Event \"b\"]\r[Result \"0-1\"]\r\r"
     "1. d4 ; 1-0\rd5 0-1\r\r[Event \"c\"]\r[Result \"1/2-1/2\"]\r\r1. c4 c5 1/2-1/2\r",
     Joined(GameRecords("e4 e5", 1), Joined(GameRecords("d4 d5", -1), GameRecords("c4 c5", 0))),
     {"3 games read, 3 replayed", "\nLine 2: a malformed tag, read as far as it goes\n"}, {"Line 1:", "Line 3:"}},
    // A comment or a stray line (the rest of a tag broken across lines) between the tags of a
    // game leaves them one game's, set-up or not.
    {"a broken tag block keeps its game",
     "[Event \"s\"]\n" + STUDY_FEN + " ; from a study\n[Result \"1-0\"]\n\n1. g4 Kb7 1-0\n\n[Event \"t\"]\n" +
         STUDY_FEN + "\n[Annotator \"a study\nby someone\"]\n[Result \"1-0\"]\n\n1. g4 Kb7 1-0\n\n"
                     "[Event \"u\"] {a remark}\n[Result \"0-1\"]\n\n1. d4 d5 0-1\n\n"
                     "[Event \"v\"]\n[Annotator \"two\nlines\"] [Result \"1-0\"]\n\n1. c4 c5 1-0\n",
     Joined(GameRecords("d4 d5", -1), GameRecords("c4 c5", 1)),
     {"4 games read, 2 replayed", "2 left out from a set-up position\nLine 9: a malformed tag, read as far as it goes\n"
                                 "Line 21: a malformed tag, read as far as it goes\n"},
     {"Test move : [g4]", "without moves", "can't find"}},
    // Tags, then a blank line, a comment or a stray line, and a tag the block has, then tags:
    // the first block is a game of its own. Other tags after them are the same game's.
    {"a game of tags without moves passes on no position",
     "[Event \"Chapter 2\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/6PK/k7 w - - 0 1\"]\n\n[Event \"game\"]\n\n"
     "[Site \"here\"]\n\n1. e4 e5 1-0\n\n[Event \"study\"]\n[FEN \"8/8/8/8/8/8/6PK/k7 w - - 0 1\"]\n\n"
     "[Site \"there\"]\n\n1. g4 Kb1 1-0\n",
     GameRecords("e4 e5", 1),
     {"3 games read, 1 replayed (0 of them up to a move that could not be converted), 0 left out without a result, "
      "1 left out from a set-up position\n1 left out without moves\nLine 1: a game without moves, left out\n"},
     {"Test move : [g4]", "Line 13"}},
    {"a game of tags and a comment passes on no result",
     "[Event \"heading\"]\n[Result \"1-0\"]\n\n{The games of the round follow.}\n\n[Event \"game\"]\n\n1. e4 e5\n", {},
     {"2 games read, 0 replayed", "1 left out without a result", "1 left out without moves\n",
      "Line 1: a game without moves"},
     {"Test move"}},
    {"a figurine move stops the replay",
     "\xEF\xBB\xBF[White \"J\xC3\xBCrgen\"]\n[Result \"1-0\"]\n\n1. e4 {sch\xC3\xB6n} e5 2. \xE2\x99\x98" "f3 "
     "\xE2\x99\x9E" "c6 3. \xE2\x99\x97" "b5 1-0\n",
     GameRecords("e4 e5", 1),
     {"ParsePgn : move \xE2\x99\x98" "f3 couldn't be converted", "(1 of them up to a move that could not be converted)"},
     {"Test move : [f3]", "malformed"}},
    // A game's first move line written in figurines or in the piece letters of another language
    // is its movetext, not a stray line between its tags: the game gives no record from the
    // move that cannot be read on, and its next line is not replayed from the start.
    {"a first move line in figurines",
     std::string(TAGS) + "1." + KNIGHT_SIGN + "f3 d5 2.g3 " + KNIGHT_SIGN + "f6\n3.c4 c6 4." + BISHOP_SIGN +
         "g2 e6 1-0\n\n" + TAGS + "1. e4 e5 1-0\n",
     GameRecords("e4 e5", 1),
     {"ParsePgn : move " + KNIGHT_SIGN + "f3 couldn't be converted", "2 games read, 2 replayed (1 of them"},
     {"Test move : [c4]"}},
    {"a first move line in German letters",
     std::string(TAGS) + "1.Sf3 d5 2.g3 Sf6\n3.c4 c6 4.Lg2 e6 1-0\n\n" + TAGS + "1. e4 e5 1-0\n",
     GameRecords("e4 e5", 1), {"ParsePgn : move Sf3 couldn't be converted", "2 games read, 2 replayed (1 of them"},
     {"Test move : [c4]"}},
    {"a first move line in figurines or German letters without a move number",
     std::string(TAGS) + KNIGHT_SIGN + "f3 d5 2.g3 " + KNIGHT_SIGN + "f6\n3.c4 c6 1-0\n\n" + TAGS +
         "Sf3 d5 2.g3 Sf6\n3.c4 c6 0-1\n\n" + TAGS + "1. e4 e5 1-0\n",
     GameRecords("e4 e5", 1), {"ParsePgn : move Sf3 couldn't be converted", "3 games read, 3 replayed (2 of them"},
     {"Test move : [c4]"}},
    {"tags broken by stray lines, then a German first line or an ordinary game",
     "[Event \"v\"]\n[Annotator \"two\nlines\"]\n[Result \"1-0\"]\n\n1.Sf3 d5 2.g3 Sf6\n3.c4 c6 1-0\n\n"
     "[Event \"w\"]\n[Annotator \"a remark\non two lines\"]\n[Site \"Smith\nA4 paper\"]\n[Result \"0-1\"]\n\n"
     "1. d4 d5 2. c4 e6 0-1\n",
     GameRecords("d4 d5 c4 e6", -1),
     {"ParsePgn : move Sf3 couldn't be converted", "2 games read, 2 replayed (1 of them",
      "Line 2: a malformed tag, read as far as it goes\nLine 10: a malformed tag, read as far as it goes\n"
      "Line 12: a malformed tag, read as far as it goes\n"},
     {"Test move : [c6]", "without moves"}},
    {"games of another variant are left out",
     "[Variant \"Crazyhouse\"]\n\n1. e4 d5 2. exd5 Qxd5 3. Nc3 Qa5 4. P@d4 1-0\n\n[Variant \"Three-check\"]\n\n"
     "1. e4 e5 0-1\n\n[Variant \"Standard\"]\n\n1. d4 d5 1/2-1/2\n\n[Variant \"NORMAL\"]\n\n1. c4 1-0\n\n"
     "[Variant \"chess\"]\n\n1. Nf3 1-0\n\n[Variant \"\"]\n\n1. b3 0-1\n",
     Joined(Joined(GameRecords("d4 d5", 0), GameRecords("c4", 1)), Joined(GameRecords("Nf3", 1), GameRecords("b3", -1))),
     {"6 games read, 4 replayed", "2 left out from a set-up position\n",
      "Line 1: a game of the variant \"Crazyhouse\", left out with the set-up games\n"
      "Line 5: a game of the variant \"Three-check\", left out with the set-up games\n"},
     {"Test move : [e4]"}},
    {"evaluations written as text are passed over",
     std::string(TAGS) + "1. e4 += c5 2. Nf3 = d6 3. d4 ~ cxd4 4. Nxd4 +/- Nf6 5. Nc3 -/+ a6 6. Be3 +- e5\n"
                         "7. Nb3 -+ Be6 8. f3 =+ Be7 9. Be2 +/= O-O 10. O-O =/+ Nc6 11. Qd2 \u00b1 Qb6 12. Kh1 \u2213 Qc7 1-0\n\n" +
         TAGS + "1. e4 d5 2. e5 f5 3. exf6 e.p. Nxf6 4. d4 \u2a72 e6 5. Nf3 \u2a71 Be7 6. Bd3 \u221e O-O 0-1\n",
     Joined(GameRecords("e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Be3 e5 Nb3 Be6 f3 Be7 Be2 O-O O-O Nc6 Qd2 Qb6 Kh1 Qc7", 1),
            GameRecords("e4 d5 e5 f5 exf6 Nxf6 d4 e6 Nf3 Be7 Bd3 O-O", -1)),
     {"2 games read, 2 replayed (0 of them"}, {"couldn't be converted", "not valid"}},
    {"a comment never closed is named",
     std::string(TAGS) + "1. e4 e5 1-0\n\n[Event \"t\"]\n[Result \"0-1\"]\n\n1. d4 {never closed\nd5 2. c4 1-0\n",
     Joined(GameRecords("e4 e5", 1), GameRecords("d4", -1)),
     {"2 games read, 2 replayed", "\nLine 9: a comment begun here is still open at the end of the file\n"}},
    {"a PGN file that cannot be opened leaves the temporary file alone", "", {}, {"Cannot open PGN file games.pgn\n"},
     {"Cannot create"}, {}, 0, true},
    {"a temporary file that cannot be created stops the step", std::string(TAGS) + "1. e4 1-0\n", {},
     {"Cannot create temp file none/temp.dat"}, {"[Event", "Test move"}, {"-tempfile", "none/temp.dat"}, 0, true},
    {"a temporary file on a full disk is reported", std::string(TAGS) + "1. e4 1-0\n", {},
     {"Cannot write the temp file: its records are incomplete"}, {}, {"-tempfile", "/dev/full"}, 0, true},
    {"a full disk under the temporary file leaves the old one", std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 1-0\n", {},
     {"Cannot write the temp file: its records are incomplete"}, {"games read"}, {}, 0, true, nullptr, 40},
    {"a directory is no PGN file", std::string(TAGS) + "1. e4 1-0\n", {}, {"Cannot read PGN file somedir\n"},
     {"games read"}, {"-pgnsource", "somedir"}, 0, true,
     [](const std::string& dir) { std::filesystem::create_directory(dir + "/somedir"); }},
    {"a PGN file that cannot be read", std::string(TAGS) + "1. e4 1-0\n", {}, {"Cannot read PGN file /proc/self/mem\n"},
     {"games read"}, {"-pgnsource", "/proc/self/mem"}, 0, true},
    {"the PGN file named as the temporary file", std::string(TAGS) + "1. e4 1-0\n", {},
     {"The temp file games.pgn is the PGN file games.pgn: nothing is written\n"}, {"Test move"},
     {"-tempfile", "games.pgn"}, 0, true},
    {"the PGN file named by another path", std::string(TAGS) + "1. e4 1-0\n", {}, {"is the PGN file"}, {"Test move"},
     {"-tempfile", "./games.pgn"}, 0, true},
    {"the PGN file through a hard link", std::string(TAGS) + "1. e4 1-0\n", {}, {"is the PGN file"}, {"Test move"},
     {"-tempfile", "hard.pgn"}, 0, true, [](const std::string& dir) { Link(dir, "hard.pgn", true); }},
    {"the PGN file through a symbolic link", std::string(TAGS) + "1. e4 1-0\n", {}, {"is the PGN file"},
     {"Test move"}, {"-pgnsource", "soft.pgn", "-tempfile", "games.pgn"}, 0, true,
     [](const std::string& dir) { Link(dir, "soft.pgn", false); }},
};

class PgnRows : public testing::TestWithParam<PgnRow> {};

TEST_P(PgnRows, TemporaryFileByteForByte) {
  const PgnRow& row = GetParam();
  ScratchDir dir;
  if (!row.pgn.empty()) WriteBytes(dir.path + "/games.pgn", row.pgn);
  WriteBytes(dir.path + "/temp.dat", OLD_TEMP);
  if (row.prepare) row.prepare(dir.path);
  std::vector<std::string> args = {"-pgnsource", "games.pgn", "-tempfile", "temp.dat"};
  args.insert(args.end(), row.args.begin(), row.args.end());
  BinaryRun run;
  run.args = args;
  run.working_dir = dir.path;
  run.file_size_limit = row.file_size_limit;
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  ASSERT_EQ(result.exit_code != 0, row.fails) << result.out << result.err;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    EXPECT_NE(entry.path().filename().string().rfind("temp.dat.", 0), 0u) << "left behind: " << entry.path();

  EXPECT_EQ(ReadBytes(dir.path + "/temp.dat"), row.fails ? OLD_TEMP : TempFileBytes(row.records ? row.records() : std::vector<TempEntry>{}));
  if (!row.pgn.empty()) { EXPECT_EQ(ReadBytes(dir.path + "/games.pgn"), row.pgn) << "the PGN file was touched"; }
  const std::string after_echo = result.out.substr(result.out.find("InitHT [17]\n"));
  for (const std::string& text : row.shown) EXPECT_NE(after_echo.find(text), std::string::npos) << text;
  for (const std::string& text : row.absent) EXPECT_EQ(after_echo.find(text), std::string::npos) << text;
  EXPECT_EQ(CountOf(after_echo, "buf = {\n"), row.buf_reports);
}

INSTANTIATE_TEST_SUITE_P(Pgn, PgnRows, testing::ValuesIn(pgn_rows), RowName<PgnRow>);

// Every line is echoed as it was read; a game's moves are read when its text ends, at the
// marker that ends its main line.
TEST(Pgn, EchoesTheFileAndTheMovesItReads) {
  ScratchDir dir;
  WriteBytes(dir.path + "/games.pgn", std::string(TAGS) + "1. e4 e5 2. Nf3 Nc6 1-0\n\n" + TAGS + "1. d4 *\n");
  const BinaryResult result = RunTolvarIn(dir, {"-pgnsource", "games.pgn"});
  const std::string expected = std::string("InitHT [17]\n") + TAGS + "1. e4 e5 2. Nf3 Nc6 1-0\n" +
                               "Test move : [e4]\nTest move : [e5]\nTest move : [Nf3]\nTest move : [Nc6]\n" +
                               "\n" + TAGS + "1. d4 *\n" +
                               "2 games read, 1 replayed (0 of them up to a move that could not be converted), 1 left "
                               "out without a result, 0 left out from a set-up position\n";
  ASSERT_NE(result.out.find("InitHT"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.substr(result.out.find("InitHT")), expected);
}

// A main line whose moves find no memory ends the step, which says so and leaves the temporary
// file the user had. Only the sanitized build's allocator can refuse the main line's room while
// it grants the engine its tables; 80,000 moves of 31 characters need more than 3 MB.
TEST(Pgn, AMainLineWithoutMemoryEndsTheStep) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs the sanitized build";
#else
  const std::string pgn = TAGS + KnightsOutAndBack(40000, std::string(28, '!')) + "1-0\n";
  ScratchDir dir;
  WriteBytes(dir.path + "/games.pgn", pgn);
  WriteBytes(dir.path + "/temp.dat", OLD_TEMP);
  BinaryRun run;
  run.args = {"-pgnsource", "games.pgn", "-tempfile", "temp.dat", "-max_book_moves", "1000000"};
  run.working_dir = dir.path;
  run.timeout_seconds = 120;
  LimitMemory(run, 3);
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_NE(result.out.find("\nNot enough memory for the moves of the game at line 1: nothing is written\n"),
            std::string::npos);
  EXPECT_EQ(result.out.find("games read"), std::string::npos);
  const std::map<std::string, std::string> left = {{"games.pgn", pgn}, {"temp.dat", OLD_TEMP}};
  EXPECT_EQ(DirectoryContents(dir.path), left);
#endif
}

// Lines are counted past 2^31 (a stream of 2 GB) and named by their numbers.
TEST(Pgn, LinesAreCountedPastTwoToTheThirtyOne) {
  StartPgnFile(12);
  pgn_tokens.line = INT32_MAX;
  for (char c : std::string("\n[Event\n")) PgnTokenizerPutChar(c);
  EXPECT_EQ(pgn_tokens.line, int64_t(INT32_MAX) + 2);
  ASSERT_EQ(pgn_report.note_count, 1);
  EXPECT_EQ(pgn_report.notes[0].line, int64_t(INT32_MAX) + 1);
}

// A second file read in one process starts outside the first one's comment and game.
TEST(Pgn, ASecondFileStartsAfresh) {
  StartPgnFile(12);
  for (char c : std::string("[Event \"a\"]\n\n1. e4 {never closed\n")) PgnTokenizerPutChar(c);
  ASSERT_EQ(pgn_tokens.comment, PGN_BRACE_COMMENT);
  StartPgnFile(12);
  EXPECT_EQ(pgn_tokens.comment, PGN_NO_COMMENT);
  EXPECT_EQ(pgn_tokens.line, 1);
  EXPECT_EQ(pgn_game.part, PGN_BEFORE_MOVES);
  EXPECT_FALSE(pgn_game.have_tags);
  EXPECT_EQ(pgn_words.count, 0);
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

namespace {

const std::string PGN_DATA = std::string(TOLVAR_SOURCE_DIR) + "/tests/data/pgn/";

// Step 1 on one PGN file in a directory of its own: the temporary file and the output.
BinaryResult TempFileOf(const ScratchDir& dir, const std::string& pgn) {
  return RunTolvarIn(dir, {"-pgnsource", pgn, "-tempfile", "temp.dat"});
}

// The book moves the engine lists in the start position with the book files of the directory.
std::string StartListing(const ScratchDir& dir) {
  EngineSession engine({}, dir.path);
  engine.SendLines({"xboard", "st 20", "white", "go"});
  EXPECT_TRUE(engine.WaitFor("\nmove ", 60));
  EXPECT_EQ(engine.Finish(), 0);
  const std::string& out = engine.Output();
  const size_t at = out.find("Best book moves in this position : ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// Games as Debian's xboard saved them (a score comment after every move) and the same games as
// a server exports them (clock and eval comments, black move numbers, NAGs, marks, a variation)
// give the temporary file that a copy cleaned of all of that by pgn-extract gives, and a copy
// it writes without tags, and so the same book.
TEST(Pgn, SavedGamesGiveTheBookOfTheirCleanCopies) {
  const std::string pgn_extract = "/usr/games/pgn-extract";
  ASSERT_TRUE(std::filesystem::exists(pgn_extract)) << "run 'make deps' (package pgn-extract)";
  const int games = 6;
  std::vector<std::string> temps;
  std::vector<std::string> listings;
  struct Copy {
    const char* what;
    std::vector<std::string> args;  // pgn-extract's; none: the file itself
  };
  const Copy copies[] = {{"", {}}, {" cleaned by pgn-extract", {"-C", "-N", "-V"}},
                         {" without tags by pgn-extract", {"--notags"}}};
  for (const char* name : {"xboard_games.pgn", "server_export.pgn"}) {
    for (const Copy& copy : copies) {
      SCOPED_TRACE(std::string(name) + copy.what);
      ScratchDir dir;
      std::string pgn = PGN_DATA + name;
      if (!copy.args.empty()) {
        BinaryRun run;
        run.args = copy.args;
        run.args.insert(run.args.end(), {"-s", "-o", dir.path + "/copy.pgn", pgn});
        const BinaryResult extract = RunBinary(pgn_extract, run);
        ASSERT_EQ(extract.exit_code, 0) << extract.err;
        pgn = dir.path + "/copy.pgn";
        const std::string text = ReadBytes(pgn);
        EXPECT_EQ(CountOf(text, copy.args[0] == "--notags" ? "[Event" : "{"), 0);
      }
      const BinaryResult step = TempFileOf(dir, pgn);
      ASSERT_EQ(step.exit_code, 0) << step.out << step.err;
      EXPECT_NE(step.out.find(std::to_string(games) + " games read, " + std::to_string(games) +
                              " replayed (0 of them up to a move that could not be converted)"),
                std::string::npos)
          << step.out;
      temps.push_back(ReadBytes(dir.path + "/temp.dat"));
      EXPECT_EQ(temps.back().size(), size_t(16 * 24 * games));
      ASSERT_EQ(RunTolvarIn(dir, {"-buildbook"}).exit_code, 0);
      listings.push_back(StartListing(dir));
      EXPECT_NE(listings.back(), "");
    }
  }
  for (size_t i = 1; i < temps.size(); i++) {
    EXPECT_TRUE(temps[i] == temps[0]) << "file " << i << " gives another temporary file";
    EXPECT_EQ(listings[i], listings[0]);
  }
}

}  // namespace

namespace {

// The flawed collection with other line ends, and with every main line padded with blanks past
// 20,000 characters after its first move number.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}
struct FlawedCopy {
  const char* what;
  std::function<std::string(const std::string&)> make;
};
const FlawedCopy flawed_copies[] = {
    {"as it stands", [](const std::string& text) { return text; }},
    {"with carriage returns alone", [](const std::string& text) { return Replaced(text, "\n", "\r"); }},
    {"with carriage returns and line feeds", [](const std::string& text) { return Replaced(text, "\n", "\r\n"); }},
    {"with its main lines padded", [](const std::string& text) {
       return Replaced(text, "\n1. ", "\n1. " + std::string(20000, ' '));
     }},
};

// A collection with every flaw that step 1 passes over mixed into ordinary games gives, record
// for record, the temporary file of the same games written cleanly, and the end of the step
// names what it left out and why.
TEST(Pgn, FlawedGamesGiveTheRecordsOfTheirCleanCopy) {
  ScratchDir clean_dir;
  const BinaryResult clean = TempFileOf(clean_dir, PGN_DATA + "flawed_games_clean.pgn");
  ASSERT_EQ(clean.exit_code, 0) << clean.out << clean.err;
  const std::string records = ReadBytes(clean_dir.path + "/temp.dat");
  EXPECT_EQ(records.size(), size_t(16 * 182));
  const std::string clean_count = "13 games read, 12 replayed (0 of them up to a move that could not be converted), "
                                  "1 left out without a result, 0 left out from a set-up position\n";
  EXPECT_EQ(clean.out.substr(clean.out.size() - std::min(clean.out.size(), clean_count.size())), clean_count);
  const std::string flawed_count =
      "18 games read, 12 replayed (1 of them up to a move that could not be converted), 1 left out without a "
      "result, 3 left out from a set-up position\n"
      "2 left out without moves\n"
      "Line 6: a malformed tag, read as far as it goes\n"
      "Line 13: a malformed tag, read as far as it goes\n"
      "Line 14: a malformed tag, read as far as it goes\n"
      "Line 33: a malformed tag, read as far as it goes\n"
      "Line 42: a game without moves, left out\n"
      "Line 58: a game without moves, left out\n"
      "Line 79: a game of the variant \"Crazyhouse\", left out with the set-up games\n"
      "Line 90: a game of the variant \"Three-check\", left out with the set-up games\n"
      "Line 154: a comment begun here is still open at the end of the file\n";
  const std::string text = ReadBytes(PGN_DATA + "flawed_games.pgn");
  for (const FlawedCopy& copy : flawed_copies) {
    SCOPED_TRACE(copy.what);
    ScratchDir flawed_dir;
    WriteBytes(flawed_dir.path + "/flawed.pgn", copy.make(text));
    const BinaryResult flawed = TempFileOf(flawed_dir, "flawed.pgn");
    ASSERT_EQ(flawed.exit_code, 0) << flawed.out << flawed.err;
    EXPECT_TRUE(ReadBytes(flawed_dir.path + "/temp.dat") == records) << "the flawed copy gives other records";
    EXPECT_EQ(flawed.out.substr(flawed.out.size() - std::min(flawed.out.size(), flawed_count.size())), flawed_count);
    EXPECT_NE(flawed.out.find("ParsePgn : move \xE2\x99\x98" "c3 couldn't be converted\n"), std::string::npos);
  }

  // Debian's pgn-extract reads as many games in the clean copy.
  BinaryRun run;
  run.args = {"-s", "-o", clean_dir.path + "/games.pgn", PGN_DATA + "flawed_games_clean.pgn"};
  ASSERT_EQ(RunBinary("/usr/games/pgn-extract", run).exit_code, 0);
  EXPECT_EQ(CountOf(ReadBytes(clean_dir.path + "/games.pgn"), "[Event "), 13);
}

}  // namespace
