// The xboard protocol spoken with the real binary, line by line as an interface speaks it:
// the answers to the commands, moves in and out, edit mode, set-up, analysis and game ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "board_and_moves/attacks.h"
#include "board_and_moves/game.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "tests/engine_session.h"
#include "tests/row_name.h"
#include "tests/run_binary.h"
#include "tests/thinking_lines.h"

namespace {

// Short searches: iterations of two and three plies.
const std::string QUICK = "sd 4";

// h7xg8=N is mate; no other promotion even gives check.
const std::string KNIGHT_MATE = "6r1/6pP/5Npk/6p1/8/8/8/K7 w - - 0 1";
// After a7-a6 the same mate is on.
const std::string KNIGHT_MATE_AFTER_BLACK = "6r1/p5pP/5Npk/6p1/8/8/8/K7 b - - 0 1";
// White's king has one legal move, Ka1-b1.
const std::string ONE_REPLY_WHITE = "7k/8/8/8/8/8/6q1/K7 w - - 0 1";
const std::string ONE_REPLY_AFTER_BLACK = "7k/8/8/8/8/8/6q1/K7 b - - 0 1";
// Qc1-c7 stalemates Black.
const std::string STALEMATE_IN_ONE = "k7/8/1K6/8/8/8/8/2Q5 w - - 0 1";
const std::string STALEMATED_BLACK = "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1";
// Black to move with White's king in check from b4: a position only a set-up reaches.
const std::string WHITE_KING_EN_PRISE = "r1bqk1nr/pppp1ppp/2n5/4p3/1b1PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 1";
// The black king attacks the pawn: it must promote now.
const std::string PAWN_ON_E7 = "8/4P3/5k2/8/8/8/8/7K w - - 0 1";

// The piece letter on a square of the first board diagram in the text (' ' when empty).
char DiagramSquare(const std::string& text, const std::string& square) {
  size_t at = text.find("\n|");
  int rank_from_top = '8' - square[1], file = square[0] - 'a';
  for (int row = 0; row < rank_from_top && at != std::string::npos; row++) at = text.find("\n|", at + 2);
  if (at == std::string::npos) return '?';
  size_t cell = at + 1 + 2 + 4 * size_t(file);
  return cell < text.size() ? text[cell] : '?';
}

// The move of the first "move " line in the text, "" when there is none.
std::string MoveAnswered(const std::string& text) {
  size_t at = text.find("\nmove ");
  if (at == std::string::npos) return "";
  at += 6;
  return text.substr(at, text.find('\n', at) - at);
}

TEST(XboardProtocol, ProtoverSendsTheFeatureLines) {
  EngineSession engine;
  engine.Send("protover 2");
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(engine.AnswerTo("protover 2"),
            "feature colors=1\n"
            "feature myname=\"Tolvar 1.069 QV by Maskoren\"\n"
            "feature time=1\n"
            "feature pause=0\n"
            "feature variants=\"normal,nocastle\"\n"
            "feature sigint=0\n"
            "feature sigterm=0\n"
            "feature name=1\n"
            "feature playother=1\n"
            "feature setboard=1\n"
            "feature draw=1\n"
            "feature reuse=0\n"
            "feature time=1\n"
            "feature san=0\n"
            "feature analyze=1\n"
            "feature done=1\n");
  EXPECT_EQ(engine.Finish(), 0);
}

struct AnswerRow {
  const char* line;
  const char* answer;
};

// Sent in this order to one engine; each line has its own answer (most have none).
const std::vector<AnswerRow> answer_rows = {
    {"draw", "I decline\n"},  // no search has run yet
    {"variant normal", ""},
    {"variant nocastle", ""},
    {"variant suicide", "Error: unsupported variant.\n"},
    {"variant", "Error: unsupported variant.\n"},
    {"sd 6", "search depth mode sd = 6\n"},
    {"st 5", "search time mode st = 5\n"},
    {"sd -4", "search depth mode sd = 4\n"},
    {"sd 4294967296", "search depth mode sd = 2147483647\n"},  // no wrap round to 0
    {"hash 64", "pawn hash = 7864320\nx1 = [59244544]\nx2 = [3702784]\nx3 = [1851392]\nInitHT [21]\n"},
    {"hash 16", "pawn hash = 7864320\nx1 = [8912896]\nx2 = [557056]\nx3 = [278528]\nInitHT [19]\n"},
    {"hash 4", "pawn hash = 7864320\nx1 = [-3670016]\nx2 = [-229376]\nx3 = [-114688]\nInitHT [17]\n"},
    {"level 40 5 0", ""},
    {"level 0 2:30 12", ""},
    {"time 6000", ""},
    {"otim 6000", ""},
    {"result 1-0 {White mates}", ""},
    {"books off", ""},
    {"books on", ""},
    {"hard", ""},
    {"easy", ""},
    {"computer", ""},
    {".", ""},  // no search runs: queued and ignored
    {"", ""},
};

TEST(XboardProtocol, CommandsAnswerAsTheProtocolExpects) {
  EngineSession engine;
  for (const AnswerRow& row : answer_rows) engine.Send(row.line);
  ASSERT_TRUE(engine.Sync());
  for (const AnswerRow& row : answer_rows) EXPECT_EQ(engine.AnswerTo(row.line), row.answer) << "line [" << row.line << "]";
  EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardProtocol, ForceModePlaysMovesWithoutAnswerAndUndoTakesThemBack) {
  EngineSession engine;
  engine.SendLines({"force", "e2e4", "print", "e7e5", "undo", "print"});
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(CountOf(engine.Output(), "move "), 0);
  std::string after_e4 = engine.AnswerTo("print");
  EXPECT_EQ(DiagramSquare(after_e4, "e4"), 'P');
  EXPECT_EQ(DiagramSquare(after_e4, "e2"), ' ');
  // The second "print" follows "undo": e7-e5 is gone again, e2-e4 stands.
  std::string after_undo = engine.Output().substr(engine.Output().find("Process Queue Line [undo]"));
  after_undo = after_undo.substr(after_undo.find("Process Queue Line [print]"));
  EXPECT_EQ(DiagramSquare(after_undo, "e5"), ' ');
  EXPECT_EQ(DiagramSquare(after_undo, "e7"), 'p');
  EXPECT_EQ(DiagramSquare(after_undo, "e4"), 'P');
  EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardProtocol, RemoveNeedsTwoPliesAndUndoOne) {
  EngineSession engine;
  // "remove" with one ply and "undo" on an empty record change nothing.
  engine.SendLines({"force", "d2d4", "remove", "d7d5", "g1f3", "remove", "undo", "undo", "print"});
  ASSERT_TRUE(engine.Sync());
  std::string board = engine.AnswerTo("print");
  EXPECT_EQ(DiagramSquare(board, "d2"), 'P');
  EXPECT_EQ(DiagramSquare(board, "d4"), ' ');
  EXPECT_EQ(DiagramSquare(board, "d7"), 'p');
  EXPECT_EQ(DiagramSquare(board, "g1"), 'N');
  EXPECT_EQ(engine.Finish(), 0);
}

// The legal move of the side in the position that the text names, or 0.
Move LegalMoveNamed(Position& pos, int side, const std::string& move) {
  Move list[MAX_LEGAL_MOVES];
  Move* end = GenerateLegalMoves(pos, list, side);
  for (Move* m = list; m < end; m++) {
    char text[8];
    MoveToCoordinates(*m, text);
    if (move == text) return *m;
  }
  return 0;
}

// Whether the move text is a legal move of the side to move in the position.
bool IsLegalIn(const std::string& fen, const std::string& move) {
  Position pos;
  SetBoard(pos, fen.c_str());
  return LegalMoveNamed(pos, pos.wtm, move) != 0;
}

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
const std::string WHITE_ON_MOVE = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
const std::string BLACK_ON_MOVE = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3";

// The text with each blank between its fields replaced by `blanks`.
std::string PartedBy(const std::string& fen, const std::string& blanks) {
  std::string parted;
  for (char c : fen) parted += c == ' ' ? blanks : std::string(1, c);
  return parted;
}

struct GoRow {
  const char* what;
  std::vector<std::string> lines;  // sent before "go"
  std::string on_move;             // the position "go" finds
};

void PrintTo(const GoRow& row, std::ostream* os) { *os << row.what; }

class XboardGo : public ::testing::TestWithParam<GoRow> {};

// "go" leaves force mode and the engine plays the side on move, whatever colour it had.
TEST_P(XboardGo, PlaysTheSideOnMove) {
  const GoRow& row = GetParam();
  EngineSession engine;
  engine.Send(QUICK);
  engine.SendLines(row.lines);
  engine.Send("go");
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << engine.Output();
  ASSERT_TRUE(engine.Sync());
  std::string reply = MoveAnswered(engine.AnswerTo("go"));
  EXPECT_TRUE(IsLegalIn(row.on_move, reply)) << reply;
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, XboardGo,
    ::testing::Values(GoRow{"a set-up with White on move, the engine Black", {"new", "force", "setboard " + WHITE_ON_MOVE},
                            WHITE_ON_MOVE},
                      GoRow{"a set-up with Black on move, the engine White", {"white", "force", "setboard " + BLACK_ON_MOVE},
                            BLACK_ON_MOVE},
                      GoRow{"White on move after \"new\"", {"new"}, START},
                      GoRow{"Black on move after a move in force mode", {"new", "force", "e2e4"}, AFTER_E4},
                      GoRow{"Black on move after a move in force mode, the engine White",
                            {"new", "white", "force", "e2e4"}, AFTER_E4},
                      GoRow{"a set-up with Black on move and two blanks between the fields, the engine White",
                            {"white", "force", "setboard " + PartedBy(BLACK_ON_MOVE, "  ")}, BLACK_ON_MOVE},
                      GoRow{"a set-up with Black on move and tabs between the fields, the engine White",
                            {"white", "force", "setboard " + PartedBy(BLACK_ON_MOVE, "\t")}, BLACK_ON_MOVE}));

TEST(XboardProtocol, AfterGoTheEngineKeepsTheSideAndAnswersMoves) {
  EngineSession engine;
  engine.SendLines({QUICK, "new", "go"});
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  engine.Send("g8f6");  // legal after any first move of White
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.Sync());
  std::string reply = MoveAnswered(engine.AnswerTo("g8f6"));
  ASSERT_EQ(reply.size(), 4u) << engine.Output();
  EXPECT_TRUE(reply[1] <= '4') << reply;  // a move of White's, early in the game
  // "new" gives the engine Black again
  engine.SendLines({"new", "e2e4"});
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.Sync());
  reply = MoveAnswered(engine.AnswerTo("e2e4"));
  ASSERT_EQ(reply.size(), 4u);
  EXPECT_TRUE(reply[1] >= '7' && reply[3] >= '5' && reply[3] <= '6') << reply;  // a first move for Black
  EXPECT_EQ(engine.Finish(), 0);
}

// The move "go" asks for is followed as any other: the mate it gives is announced, and the
// engine thinks on the opponent's time when it is to.
TEST(XboardProtocol, AfterGoTheEngineAnnouncesItsMateAndPonders) {
  EngineSession engine;
  engine.SendLines({QUICK, "force", "setboard " + KNIGHT_MATE, "go"});
  ASSERT_TRUE(engine.WaitFor("\nmove h7g8n\n")) << engine.Output();
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(CountOf(engine.Output(), "1-0 {White Mates}"), 1) << engine.Output();
  engine.SendLines({"new", "hard", "go"});
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.WaitFor("Starting pondering :"));
  engine.Send("g8f6");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  EXPECT_EQ(engine.Finish(), 0);
}

struct ClockRow {
  const char* what;
  std::vector<std::string> lines;  // sent before the move e2e4
  double least, most;              // seconds the engine's search of its answer takes
  // seconds from sending the move to reading the answer, at most; for "st" the time itself,
  // which the answer must beat
  double reply_most;
  bool strictly_below = false;  // the search must end before `most`, which is the "st" time
};

void PrintTo(const ClockRow& row, std::ostream* os) { *os << row.what; }

class XboardClock : public ::testing::TestWithParam<ClockRow> {};

// The engine's own report of its search, "Time to analyse position : " and the seconds.
double SearchSeconds(const std::string& text) {
  const std::string label = "Time to analyse position : ";
  size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::strtod(text.c_str() + at + label.size(), nullptr);
}

// Bounded from below where the rule fixes the time; from above generously (the machine may be
// busy), except that under "st" the answer must come inside the time.
TEST_P(XboardClock, TheAnswerComesInTheTimeTheClockAllows) {
  const ClockRow& row = GetParam();
  EngineSession engine;
  engine.SendLines(row.lines);
  ASSERT_TRUE(engine.Sync());
  auto sent = std::chrono::steady_clock::now();
  engine.Send("e2e4");
  ASSERT_TRUE(engine.WaitFor("\nmove ", row.reply_most + 20)) << engine.Output();
  double reply = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  ASSERT_TRUE(engine.Sync());
  double search = SearchSeconds(engine.AnswerTo("e2e4"));
  EXPECT_GE(search, row.least);
  if (row.strictly_below) EXPECT_LT(search, row.most);
  else EXPECT_LE(search, row.most);
  EXPECT_LT(reply, row.reply_most);
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, XboardClock,
    ::testing::Values(
        // (1900 - 500) / 40 = 35 centiseconds
        ClockRow{"the interface's count is the clock", {"time 1900"}, 0.34, 3, 4},
        // (2000 - 500) / 40 = 37: the floor of the search, 20, does not lower it
        ClockRow{"40 moves in 20 seconds", {"level 40 0:20 0", "time 2000"}, 0.36, 3, 4},
        ClockRow{"one second left with an increment of 12", {"level 0 2:30 12", "time 100"}, 0, 3, 4},
        // (10600 - 500) / 40 = 252, above 3 x 50 + 100: 252 + 50
        ClockRow{"half a second a move", {"level 0 0:30 0.5", "time 10600"}, 3.01, 6, 7},
        // 500 / 40 = 12 centiseconds: the depth limit leaves the clock share in force
        ClockRow{"a depth limit keeps to the clock", {"level 0 0:05 0", "sd 30", "time 500"}, 0.11, 3, 4},
        // st 1 searches 0.5 s, st 2 1.5 s
        ClockRow{"one second a move", {"st 1"}, 0.49, 1, 1, true},
        ClockRow{"st counts seconds", {"st 2"}, 1.49, 2, 2, true},
        // a depth limit beside a time a move, in either order: the time still holds
        ClockRow{"a time a move and a depth, with a clock", {"st 2", "sd 30", "time 200", "otim 200"}, 1.49, 2, 2,
                 true},
        ClockRow{"a time a move and a depth, no clock", {"st 1", "sd 30"}, 0.49, 1, 1, true},
        ClockRow{"a depth and a time a move", {"sd 30", "st 1"}, 0.49, 1, 1, true}));

// The interface's clock runs from the moment it sends a move: a line that arrives while the
// engine pauses between reads of its input is taken at once, not at the end of the pause.
TEST(XboardProtocol, ALineIsHandledAsItArrives) {
  EngineSession engine;
  std::vector<double> waits;
  for (int i = 0; i < 5; i++) {
    ASSERT_TRUE(engine.Sync());
    usleep(130000);  // more than one pause of the main loop
    auto sent = std::chrono::steady_clock::now();
    engine.Send("print");
    ASSERT_TRUE(engine.WaitFor("Process Queue Line [print]"));
    waits.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
  }
  std::sort(waits.begin(), waits.end());
  // A line sent 130 ms after the last would wait some 70 ms for the end of a pause of 100 ms;
  // the bound stays clear of that and leaves room for a busy machine.
  EXPECT_LT(waits[2], 0.05) << "the median wait";
  EXPECT_EQ(engine.Finish(), 0);
}

struct IllegalRow {
  const char* what;
  std::string fen;    // empty: the start position
  const char* line;   // a move the side to move cannot play
  const char* next;   // one it can: answered as usual
};

void PrintTo(const IllegalRow& row, std::ostream* os) { *os << row.what; }

class XboardIllegalMove : public ::testing::TestWithParam<IllegalRow> {};

TEST_P(XboardIllegalMove, IsRefusedAndTheGameStaysAsItWas) {
  const IllegalRow& row = GetParam();
  EngineSession engine;
  engine.Send(QUICK);
  if (!row.fen.empty()) engine.Send("setboard " + row.fen);
  engine.SendLines({"print", row.line, "print"});
  ASSERT_TRUE(engine.Sync());
  std::string answer = engine.AnswerTo(row.line);
  EXPECT_NE(answer.find(std::string("\nIllegal move: ") + row.line + "\n"), std::string::npos) << answer;
  EXPECT_EQ(CountOf(answer, "move "), 0) << answer;
  const std::string& out = engine.Output();
  std::string before = engine.AnswerTo("print");
  std::string after = out.substr(out.rfind("Process Queue Line [print]"));
  after = after.substr(after.find('\n') + 1);
  EXPECT_EQ(after.substr(0, before.size()), before);
  // The side to move is still the one that sent the refused move.
  engine.Send(row.next);
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(CountOf(engine.AnswerTo(row.next), "Illegal move"), 0);
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, XboardIllegalMove,
    ::testing::Values(IllegalRow{"no such move", "", "e2e5", "e2e4"},
                      IllegalRow{"a man of the side not to move", "", "e7e5", "d2d4"},
                      // the knight on e2 shields its king from the rook
                      IllegalRow{"a pinned man", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", "e1d1"},
                      IllegalRow{"a king into check", "4k3/4r3/8/8/8/8/8/3K4 w - - 0 1", "d1e1", "d1c1"},
                      IllegalRow{"taking a king the set-up left in check", WHITE_KING_EN_PRISE, "b4e1", "a7a6"}));

TEST(XboardProtocol, PromotionsFromTheInterface) {
  EngineSession engine;
  engine.SendLines({"force", "setboard " + PAWN_ON_E7, "e7e8", "print", "e7e8n", "print"});
  ASSERT_TRUE(engine.Sync());
  // Without a promotion letter a pawn cannot reach the last rank.
  EXPECT_NE(engine.AnswerTo("e7e8").find("Illegal move: e7e8\n"), std::string::npos);
  EXPECT_EQ(DiagramSquare(engine.AnswerTo("print"), "e7"), 'P');
  std::string after_promotion = engine.Output().substr(engine.Output().rfind("Process Queue Line [print]"));
  EXPECT_EQ(DiagramSquare(after_promotion, "e8"), 'N');
  engine.SendLines({"setboard " + PAWN_ON_E7, "e7e8q", "print"});
  ASSERT_TRUE(engine.Sync());
  after_promotion = engine.Output().substr(engine.Output().rfind("Process Queue Line [print]"));
  EXPECT_EQ(DiagramSquare(after_promotion, "e8"), 'Q');
  EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardProtocol, TheEnginePromotes) {
  EngineSession engine;
  engine.SendLines({QUICK, "setboard " + PAWN_ON_E7, "white", "go"});
  ASSERT_TRUE(engine.WaitFor("move "));
  ASSERT_TRUE(engine.Sync());
  EXPECT_NE(engine.Output().find("\nmove e7e8q\n"), std::string::npos) << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardProtocol, TheEngineUnderPromotesToMateAndAnnouncesTheMateOnce) {
  EngineSession engine;
  engine.SendLines({QUICK, "setboard " + KNIGHT_MATE_AFTER_BLACK, "white", "a7a6"});
  ASSERT_TRUE(engine.WaitFor("move "));
  ASSERT_TRUE(engine.Sync());
  EXPECT_NE(engine.Output().find("\nmove h7g8n\n"), std::string::npos) << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
  EXPECT_EQ(CountOf(engine.Output(), "1-0 {White Mates}"), 1);
}

TEST(XboardProtocol, PonderingStopsForTheOpponentsMove) {
  EngineSession engine;
  engine.SendLines({QUICK, "hard", "e2e4"});
  ASSERT_TRUE(engine.WaitFor("move "));
  ASSERT_TRUE(engine.WaitFor("Starting pondering :"));
  engine.Send("g1f3");  // legal whatever Black answered
  ASSERT_TRUE(engine.WaitFor("move "));
  ASSERT_TRUE(engine.WaitFor("Starting pondering :"));
  EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardProtocol, AKingLeftInCheckBySetUpIsNotTaken) {
  EngineSession engine;
  engine.SendLines({QUICK, "setboard " + WHITE_KING_EN_PRISE, "black", "go"});
  ASSERT_TRUE(engine.WaitFor("move "));
  ASSERT_TRUE(engine.Sync());
  std::string reply = MoveAnswered(engine.AnswerTo("go"));
  EXPECT_EQ(reply.size(), 4u) << engine.Output();
  EXPECT_NE(reply, "b4e1");
  EXPECT_EQ(engine.Finish(), 0) << engine.Errors();
}

struct GameEndRow {
  const char* fen;
  const char* mating_move;  // played by the interface against the engine
  const char* text;
};

void PrintTo(const GameEndRow& row, std::ostream* os) { *os << row.mating_move; }

class XboardGameEnd : public ::testing::TestWithParam<GameEndRow> {};

TEST_P(XboardGameEnd, TheEngineWithoutAMoveAnnouncesTheEndOnce) {
  const GameEndRow& row = GetParam();
  EngineSession engine;
  engine.SendLines({QUICK, "setboard " + std::string(row.fen), "black", row.mating_move});
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(CountOf(engine.Output(), "move "), 0);
  EXPECT_EQ(engine.Finish(), 0);
  EXPECT_EQ(CountOf(engine.Output(), row.text), 1) << engine.Output();
}

INSTANTIATE_TEST_SUITE_P(Ends, XboardGameEnd,
                         ::testing::Values(GameEndRow{KNIGHT_MATE.c_str(), "h7g8n", "1-0 {White Mates}"},
                                           GameEndRow{STALEMATE_IN_ONE.c_str(), "c1c7", "1/2-1/2 {Stalemate}"}));

struct LegalMoveRow {
  const char* what;
  std::vector<std::string> lines;
  bool move_now;  // the search is long: "?" asks for its move
};

void PrintTo(const LegalMoveRow& row, std::ostream* os) { *os << row.what; }

class XboardNoFalseEnd : public ::testing::TestWithParam<LegalMoveRow> {};

// A side with a legal move has no game-end text: the engine plays.
TEST_P(XboardNoFalseEnd, TheEnginePlaysWhileAMoveIsLegal) {
  const LegalMoveRow& row = GetParam();
  EngineSession engine;
  engine.SendLines(row.lines);
  if (row.move_now) {
    ASSERT_TRUE(engine.WaitFor("\n2 ", 20)) << engine.Output();
    engine.Send("?");
  }
  EXPECT_TRUE(engine.WaitFor("\nmove ", 20)) << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
  for (const char* text : {"Stalemate", "Mates"}) EXPECT_EQ(CountOf(engine.Output(), text), 0) << engine.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, XboardNoFalseEnd,
    ::testing::Values(LegalMoveRow{"an st past 2^31", {"st 2147483648", "white", "go"}, true},
                      LegalMoveRow{"bare kings", {"setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "white", "go"}, false}));

// The first `plies` plies of the moves repeated in turn.
std::vector<std::string> Shuffle(const std::vector<std::string>& cycle, int plies) {
  std::vector<std::string> moves;
  for (int ply = 0; ply < plies; ply++) moves.push_back(cycle[size_t(ply) % cycle.size()]);
  return moves;
}

// Both knights out and home again: every fourth ply the start position comes back.
const std::vector<std::string> KNIGHTS_TO_AND_FRO = {"g1f3", "g8f6", "f3g1", "f6g8"};

// A long game goes a few hundred lines at a time, the engine's answers read in between: sent
// at once it would fill the pipes both ways.
bool SendGame(EngineSession& engine, const std::vector<std::string>& moves) {
  constexpr size_t PART = 400;
  for (size_t i = 0; i < moves.size(); i += PART) {
    for (size_t j = i; j < std::min(moves.size(), i + PART); j++) engine.Send(moves[j]);
    if (!engine.Sync(120)) return false;
  }
  return true;
}

// The legal move of the game on `board` that the text names, or 0.
Move GameMoveNamed(const std::string& text) { return LegalMoveNamed(board, game_record.side, text); }

// The text from the last time the line was taken from the queue on.
std::string AfterLast(const EngineSession& engine, const std::string& line) {
  size_t at = engine.Output().rfind("Process Queue Line [" + line + "]");
  return at == std::string::npos ? "" : engine.Output().substr(at);
}

// Past 512 moves the engine still takes every move and answers with its own, its board and
// the interface's alike: here for two turns after 1,030 plies in force mode.
TEST(XboardLongGame, GoesOnPast512Moves) {
  EngineSession engine;
  engine.SendLines({"new", "force"});
  ASSERT_TRUE(SendGame(engine, Shuffle(KNIGHTS_TO_AND_FRO, 1030)));
  SetBoard(board, "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 1");
  ResetGameRecord(WHITE);
  engine.SendLines({QUICK, "go"});
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << AfterLast(engine, "go");
  ASSERT_TRUE(engine.Sync());
  const Move first = GameMoveNamed(MoveAnswered(engine.AnswerTo("go")));
  ASSERT_NE(first, 0u) << engine.AnswerTo("go");
  MakeMoveCode(game_record, first);

  Move replies[MAX_LEGAL_MOVES];
  ASSERT_NE(GenerateLegalMoves(board, replies, game_record.side), replies);
  char reply[8];
  MoveToCoordinates(replies[0], reply);
  engine.Send(reply);
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << AfterLast(engine, reply);
  ASSERT_TRUE(engine.Sync());
  MakeMoveCode(game_record, replies[0]);
  EXPECT_NE(GameMoveNamed(MoveAnswered(AfterLast(engine, reply))), 0u) << AfterLast(engine, reply);
  for (const char* refusal : {"Illegal move", "record full", "cannot find move", "Error"})
    EXPECT_EQ(CountOf(engine.Output(), refusal), 0) << refusal;
  EXPECT_EQ(engine.Finish(), 0);
}

// A full game record refuses the next move in an error line and keeps board and side to move;
// the engine, with no room for its own move, resigns. An undo makes room again.
TEST(XboardLongGame, AFullRecordRefusesInAnErrorLine) {
  EngineSession engine;
  engine.SendLines({"new", "force"});
  ASSERT_TRUE(SendGame(engine, Shuffle(KNIGHTS_TO_AND_FRO, MAX_GAME_PLIES)));
  engine.SendLines({"e2e4", "print", QUICK, "white", "go"});
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(engine.AnswerTo("e2e4").substr(engine.AnswerTo("e2e4").find("\n\n") + 2),
            "Error (game record full): e2e4\n");
  const std::string diagram = engine.AnswerTo("print");
  for (const char* square : {"e2", "g1", "g8"}) EXPECT_NE(DiagramSquare(diagram, square), ' ') << square;
  for (const char* square : {"e4", "f3", "f6"}) EXPECT_EQ(DiagramSquare(diagram, square), ' ') << square;
  EXPECT_EQ(engine.AnswerTo("go"), "telluser The game record is full: no room for the engine's move\nresign\n");

  // Black is on move after the undo, as it was before the refused move.
  engine.SendLines({"undo", "go"});
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << AfterLast(engine, "go");
  ASSERT_TRUE(engine.Sync());
  const std::string reply = MoveAnswered(AfterLast(engine, "go"));
  EXPECT_TRUE(IsLegalIn("rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", reply)) << reply;
  EXPECT_EQ(CountOf(engine.Output(), "Illegal move"), 0);
  EXPECT_EQ(engine.Finish(), 0);
}

// A move that fills the record and mates ends the game as any mate does.
TEST(XboardLongGame, AMateThatFillsTheRecordEndsTheGame) {
  EngineSession engine;
  // Ra8 mates the king on g8 or h8 while the king on g6 holds the seventh rank.
  engine.SendLines({"setboard 6k1/8/6K1/8/8/8/8/R7 b - - 0 1", "force"});
  std::vector<std::string> moves = Shuffle({"g8h8", "a1a2", "h8g8", "a2a1"}, MAX_GAME_PLIES - 1);
  ASSERT_EQ(moves.back(), "h8g8");
  ASSERT_TRUE(SendGame(engine, moves));
  engine.SendLines({"playother", "a2a8"});
  ASSERT_TRUE(engine.Sync());
  const std::string answer = engine.AnswerTo("a2a8");
  EXPECT_EQ(CountOf(answer, "\n1-0 {White Mates}\n"), 1) << answer;
  for (const char* text : {"resign", "\nmove ", "Error"}) EXPECT_EQ(CountOf(engine.Output(), text), 0) << text;
  EXPECT_EQ(engine.Finish(), 0);
}

// Any number of megabytes gets at most the largest table: 512 MB, here more than the program
// may take, so the table that was chosen shows in the report that it cannot be had.
TEST(XboardProtocol, HashOfManyMegabytesAsksForTheLargestTable) {
  struct Row {
    const char* line;
    const char* x1;
  };
  const std::vector<Row> rows = {
      {"hash 2048", "x1 = [2139619328]"},
      {"hash 4096", "x1 = [4287102976]"},
      {"hash 99999999999", "x1 = [2251799804772352]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    BinaryRun run;
    run.input = std::string(row.line) + "\n";
    LimitMemory(run, 256);
    BinaryResult result = RunBinary(TOLVAR_BINARY, run);
    EXPECT_NE(result.out.find(std::string("\n") + row.x1 + "\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nInitHT [25]\nError in file hash"), std::string::npos) << result.out;
    EXPECT_EQ(result.exit_code, 255);
  }
}

TEST(XboardProtocol, HintAndDrawFollowTheLastSearch) {
  EngineSession engine;
  engine.SendLines({QUICK, "setboard " + ONE_REPLY_WHITE, "hint", "draw"});
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(engine.AnswerTo("hint").substr(engine.AnswerTo("hint").rfind("Hint")), "Hint: a1b1\n");
  // The single reply was not searched: its score is 0, which accepts the draw.
  EXPECT_EQ(engine.AnswerTo("draw"), "offer draw\n");
  // A side with no move gets no hint; the search it ran found no move, so a draw is declined.
  engine.SendLines({"setboard " + STALEMATED_BLACK, "hint", "draw"});
  ASSERT_TRUE(engine.Sync());
  std::string last = engine.Output().substr(engine.Output().rfind("Process Queue Line [hint]"));
  EXPECT_EQ(CountOf(last, "Hint"), 0);
  EXPECT_NE(last.find("I decline\n"), std::string::npos);
  EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardProtocol, SetboardTakesSideCastlingAndEnPassantFromTheFen) {
  EngineSession engine;
  engine.SendLines({"force", "setboard r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1", QUICK, "hint"});
  ASSERT_TRUE(engine.Sync());
  EXPECT_NE(engine.AnswerTo("hint").find("epd diagram : r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6"), std::string::npos);
  // The engine set to play the side on move plays from the new position.
  engine.SendLines({"setboard " + ONE_REPLY_WHITE, "white", "go"});
  ASSERT_TRUE(engine.WaitFor("move "));
  ASSERT_TRUE(engine.Sync());
  EXPECT_NE(engine.Output().find("\nmove a1b1\n"), std::string::npos) << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
}

// The "epd diagram" line of every search names the side the search is for, which moves of a
// game change while the position's own side stays as the last set-up wrote it.
TEST(XboardProtocol, TheDiagramLineNamesTheSideToMove) {
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    std::string searched;  // the output after which the search starts
    std::string side;      // of its diagram line
  };
  const std::string black_on_move = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
  const std::vector<Row> rows = {
      {"a game after White's first move", {"new", "force", "e2e4", "sd 2", "go"}, "[go]", "b"},
      {"a game after a move of each side", {"new", "force", "e2e4", "e7e5", "sd 2", "go"}, "[go]", "w"},
      {"a set-up with Black to move, after Black's move", {"setboard " + black_on_move, "force", "e7e5", "sd 2", "go"},
       "[go]", "w"},
      {"analysis after White's first move", {"new", "force", "e2e4", "analyze"}, "[analyze]", "b"},
      {"a hint after White's first move", {"new", "force", "e2e4", "sd 2", "hint"}, "[hint]", "b"},
      {"pondering after the engine's move for White", {"new", "hard", "sd 2", "go"}, "Starting pondering :", "b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EngineSession engine;
    engine.SendLines(row.lines);
    ASSERT_TRUE(engine.WaitFor(row.searched, 60)) << engine.Output();
    ASSERT_TRUE(engine.WaitFor("epd diagram : ", 60)) << engine.Output();
    ASSERT_TRUE(engine.WaitFor("\n", 60)) << engine.Output();
    const std::string& out = engine.Output();
    const size_t at = out.find("epd diagram : ", out.find(row.searched)) + std::string("epd diagram : ").size();
    const std::string diagram = out.substr(at, out.find('\n', at) - at);
    ASSERT_NE(diagram.find(' '), std::string::npos) << out;
    EXPECT_EQ(diagram.substr(diagram.find(' '), 3), " " + row.side + " ") << out;
    engine.Send("quit");
    EXPECT_EQ(engine.Finish(), 0);
  }
}

TEST(XboardProtocol, PlayotherLeavesForceModeForTheSideNotToMove) {
  EngineSession engine;
  engine.SendLines({QUICK, "force", "setboard " + ONE_REPLY_AFTER_BLACK,
                                 "playother", "h8h7"});
  ASSERT_TRUE(engine.WaitFor("move "));
  ASSERT_TRUE(engine.Sync());
  EXPECT_NE(engine.AnswerTo("h8h7").find("\nmove a1b1\n"), std::string::npos) << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
}

struct EditRow {
  const char* what;
  std::vector<const char*> lines;  // after "edit"
  const char* board_text;          // the "str = " line
};

void PrintTo(const EditRow& row, std::ostream* os) { *os << row.what; }

const std::vector<EditRow> edit_rows = {
    {"a letter's case does not choose the colour", {"#", "Ke1", "c", "Ke8", "Pe7", "."},
     "1111k111/1111p111/11111111/11111111/11111111/11111111/11111111/1111K111 w"},
    {"an empty board", {"."}, "11111111/11111111/11111111/11111111/11111111/11111111/11111111/11111111 w"},
    {"x empties a square, # the board", {"Qd1", "Ra1", "xd1", "#", "Kh1", "Nb1", "xa1", "."},
     "11111111/11111111/11111111/11111111/11111111/11111111/11111111/1N11111K w"},
    {"lines naming no square change nothing", {"Ke1", "Pi2", "Qa9", "K", "x", "xz1", "R@1", "."},
     "11111111/11111111/11111111/11111111/11111111/11111111/11111111/1111K111 w"},
};

class XboardEdit : public ::testing::TestWithParam<EditRow> {};

TEST_P(XboardEdit, EditLinesSetUpTheBoard) {
  const EditRow& row = GetParam();
  EngineSession engine;
  engine.Send("edit");
  for (const char* line : row.lines) engine.Send(line);
  ASSERT_TRUE(engine.Sync());
  std::string answer = engine.AnswerTo("edit");
  EXPECT_NE(answer.find("EDIT MODE : wtm = 1\n"), std::string::npos);
  EXPECT_NE(answer.find(std::string("str = ") + row.board_text + "\n"), std::string::npos) << answer;
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, XboardEdit, ::testing::ValuesIn(edit_rows));

TEST(XboardProtocol, EditKeepsTheSideToMoveOfTheGame) {
  EngineSession engine;
  engine.SendLines({"force", "e2e4", "edit", "Ke1", "c", "Ke8", "."});
  ASSERT_TRUE(engine.Sync());
  std::string answer = engine.AnswerTo("edit");
  EXPECT_NE(answer.find("EDIT MODE : wtm = 0\n"), std::string::npos);
  EXPECT_NE(answer.find("/1111K111 b\n"), std::string::npos);
  EXPECT_EQ(engine.Finish(), 0);
}

// The status line: depth, ".", score in internal units, 0 seconds, nodes, quiescence nodes.
TEST(XboardProtocol, DotDuringTheEnginesSearchAnswersTheStatusLine) {
  EngineSession engine;
  engine.SendLines({"st 30", "white", "go"});
  ASSERT_TRUE(engine.WaitFor("epd diagram : "));
  ASSERT_TRUE(engine.WaitFor("\n3 "));  // a few iterations are done
  engine.Send(".");
  ASSERT_TRUE(engine.WaitFor("AddTo Queue [.]\n"));
  engine.Send("?");  // move now
  ASSERT_TRUE(engine.WaitFor("move "));
  ASSERT_TRUE(engine.Sync());
  const std::string& out = engine.Output();
  std::string status = out.substr(out.find("AddTo Queue [.]\n") + 16);
  status = status.substr(0, status.find('\n'));
  int depth = 0, score = 0, seconds = -1, nodes = 0, qnodes = 0, line_start = 0;
  ASSERT_EQ(sscanf(status.c_str(), "%d.\t%d\t%d\t%d\t%d\t%n", &depth, &score, &seconds, &nodes, &qnodes, &line_start), 5)
      << status;
  EXPECT_GE(depth, 2);
  EXPECT_EQ(seconds, 0);
  EXPECT_GT(nodes, 0);
  EXPECT_LT(size_t(line_start), status.size()) << "no best line: " << status;
  EXPECT_EQ(CountOf(out, "Process Queue Line [.]"), 0);
  EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardProtocol, AnalysisRestartsOnEveryChangeUntilExit) {
  EngineSession engine;
  engine.Send("analyze");
  ASSERT_TRUE(engine.WaitFor("epd diagram : rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
  engine.Send("new");  // waits for the search to stop; keeps analysis mode
  engine.Send("e2e4");
  ASSERT_TRUE(engine.WaitFor("epd diagram : rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"));
  engine.Send("undo");
  ASSERT_TRUE(engine.WaitFor("epd diagram : rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
  engine.Send("exit");
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(CountOf(engine.Output(), "move "), 0);
  // Out of analysis mode the engine answers moves again.
  engine.Send(QUICK);
  engine.Send("d2d4");
  ASSERT_TRUE(engine.WaitFor("move "));
  EXPECT_EQ(engine.Finish(), 0);
}

}  // namespace

namespace {
// "quit" ends the process at once even in the middle of a long search, with exit code 0, and
// without waiting for standard input to close.
TEST(XboardProtocol, QuitDuringALongSearchEndsTheProgram) {
  for (const std::vector<std::string>& start :
       std::vector<std::vector<std::string>>{{"analyze"}, {"st 30", "white", "go"}}) {
    EngineSession engine;
    engine.SendLines(start);
    ASSERT_TRUE(engine.WaitFor("\n3 "));  // a few iterations into a search meant to last long
    engine.Send("quit");
    EXPECT_FALSE(engine.WaitFor("the engine has stopped writing", 20)) << "still running after quit";
    EXPECT_EQ(CountOf(engine.Output(), "\nmove "), 0);
    EXPECT_EQ(engine.Finish(), 0);
  }
}
}  // namespace

namespace {
// An interface may send "quit" in the same write as the lines before it, and keep its end of
// the pipe open: those lines are carried out, then the program ends. A search that one of
// them starts is a search "quit" came in, and ends at once without a move. Nothing after
// "quit" is read.
struct QuitRow {
  const char* what;
  const char* input;
  std::vector<std::string> shown, not_shown;
};

void PrintTo(const QuitRow& row, std::ostream* os) { *os << row.what; }

const std::vector<QuitRow> quit_rows = {
    {"the check of a new engine", "xboard\nprotover 2\nquit\n", {"feature analyze=1\nfeature done=1\n"}, {}},
    {"a board set up", "edit\n#\nKe1\nc\nKe8\n.\nprint\nquit\n", {"Edit mode : got [.]", "Process Queue Line [print]\n+---"}, {}},
    {"an edit block ended by quit", "edit\n#\nquit\n", {"Edit mode : got [#]\nEdit mode : got [quit]\n"}, {}},
    {"a search started before it", "sd 40\nwhite\ngo\nquit\n", {"epd diagram : "}, {"\nmove "}},
    {"lines after it", "protover 2\nquit\nprint\n", {"feature done=1\n"}, {"AddTo Queue [print]"}},
};

class QuitRows : public testing::TestWithParam<QuitRow> {};

TEST_P(QuitRows, QuitEndsTheProgramAfterTheLinesBeforeIt) {
  const QuitRow& row = GetParam();
  BinaryRun run;
  run.input = row.input;
  run.close_input = false;
  run.timeout_seconds = 20;
  const BinaryResult r = RunBinary(TOLVAR_BINARY, run);
  EXPECT_FALSE(r.timed_out) << r.out;
  EXPECT_EQ(r.exit_code, 0) << r.out;
  for (const std::string& text : row.shown) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
  for (const std::string& text : row.not_shown) EXPECT_EQ(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(XboardProtocol, QuitRows, testing::ValuesIn(quit_rows), RowName<QuitRow>);

// "post" and "nopost" act when they arrive: a running analysis hides its lines from "nopost"
// on and shows them again from "post" on (the last, interrupted iteration's line when "exit"
// stops it). Neither has an answer of its own.
TEST(XboardProtocol, PostAndNopostActDuringAnAnalysis) {
  EngineSession engine;
  engine.Send("analyze");
  ASSERT_TRUE(engine.WaitFor("epd diagram : "));
  ASSERT_TRUE(engine.WaitFor("\n3 "));
  engine.Send("nopost");
  ASSERT_TRUE(engine.WaitFor("AddTo Queue [nopost]\n"));
  // Iterations go on meanwhile, each taking longer than the last.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  engine.Send("post");
  ASSERT_TRUE(engine.WaitFor("AddTo Queue [post]\n"));
  engine.Send("exit");
  ASSERT_TRUE(engine.Sync());
  const std::string& out = engine.Output();
  const size_t nopost = out.find("AddTo Queue [nopost]\n"), post = out.find("AddTo Queue [post]\n");
  const size_t exit = out.find("Process Queue Line [exit]");
  auto thinking_between = [&out](size_t from, size_t to) {
    int count = 0;
    for (const std::string& line : SplitLines(out.substr(from, to - from)))
      if (ReadAsThinking(line)) count++;
    return count;
  };
  EXPECT_EQ(thinking_between(nopost, post), 0) << out.substr(nopost);
  EXPECT_GE(thinking_between(post, exit), 1) << out.substr(nopost);
  EXPECT_EQ(CountOf(out, "Process Queue Line [post]") + CountOf(out, "Process Queue Line [nopost]"), 0);
  EXPECT_EQ(engine.Finish(), 0);
}
}  // namespace
