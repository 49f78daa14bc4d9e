// What an interface reads of the engine's thinking and its answers during play: the thinking
// lines in the protocol's layout with their moves in standard notation, "post" and "nopost",
// the hint while the engine ponders, the search a new game stops, the help text's figures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "board_and_moves/notation.h"
#include "board_and_moves/position.h"
#include "board_and_moves/setup.h"
#include "tests/engine_session.h"
#include "tests/run_binary.h"
#include "tests/thinking_lines.h"

namespace {

struct ThinkingRow {
  const char* what;
  std::vector<std::string> lines;
  const char* shown;  // a move as some line shows it, "" for none in particular
};

void PrintTo(const ThinkingRow& row, std::ostream* os) { *os << row.what; }

class XboardThinking : public ::testing::TestWithParam<ThinkingRow> {};

// Every line an interface takes for thinking output: depth, score, centiseconds, nodes, then
// moves that replay legally from the searched position, one line each, never a fragment
// joined to one; time and nodes never go back within a search.
TEST_P(XboardThinking, EveryLineTheInterfaceReadsHasTheProtocolLayout) {
  EngineSession engine;
  engine.SendLines(GetParam().lines);
  ASSERT_TRUE(engine.WaitFor("\nmove ", 60)) << engine.Output();
  ASSERT_TRUE(engine.Sync());
  std::vector<SearchOutput> searches = Searches(engine.Output());
  ASSERT_EQ(searches.size(), 1u) << engine.Output();
  const SearchOutput& search = searches[0];
  ASSERT_GE(search.thinking.size(), 3u) << engine.Output();
  ThinkingLine last;
  bool shown = *GetParam().shown == 0;
  for (const std::string& text : search.thinking) {
    ThinkingLine line;
    ASSERT_TRUE(ParseThinkingLine(text, &line)) << "[" << text << "]";
    EXPECT_GE(line.depth, 2) << text;
    EXPECT_GT(line.nodes, 0) << text;
    EXPECT_GE(line.centiseconds, last.centiseconds) << text;
    EXPECT_GE(line.nodes, last.nodes) << text;
    EXPECT_FALSE(line.moves.empty()) << text;
    EXPECT_EQ(ReplayFault(search.position, line.moves), "") << search.position << ": " << text;
    for (const std::string& move : line.moves) shown |= move == GetParam().shown;
    last = line;
  }
  EXPECT_TRUE(shown) << GetParam().shown << " in none of the lines:\n" << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, XboardThinking,
    ::testing::Values(
        ThinkingRow{"the opening", {"sd 6", "white", "go"}, ""},
        ThinkingRow{"castling for both sides",
                    {"setboard r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 5", "sd 6", "go"},
                    "O-O"},
        ThinkingRow{"an en-passant capture", {"setboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "sd 6", "go"}, "exd6"},
        ThinkingRow{"a promotion with check", {"setboard 6k1/5ppp/8/8/8/8/1p3PPP/R5K1 b - - 0 1", "sd 6", "go"},
                    "b1=Q+"},
        ThinkingRow{"an under-promotion that mates", {"setboard 6r1/6pP/5Npk/6p1/8/8/8/K7 w - - 0 1", "sd 4", "go"},
                    "hxg8=N#"}));

// The time field counts centiseconds: an analysis that ran for a second and a half shows at
// least 150 in its last line, and no more than the search's own time.
TEST(XboardThinkingTime, TheTimeFieldCountsCentiseconds) {
  EngineSession engine;
  engine.Send("analyze");
  ASSERT_TRUE(engine.WaitFor("epd diagram : "));
  ASSERT_TRUE(engine.WaitFor("\n2 "));
  usleep(1500 * 1000);
  engine.Send("exit");
  ASSERT_TRUE(engine.Sync());
  std::vector<SearchOutput> searches = Searches(engine.Output());
  ASSERT_EQ(searches.size(), 1u);
  ThinkingLine line;
  ASSERT_TRUE(ParseThinkingLine(searches[0].thinking.back(), &line)) << searches[0].thinking.back();
  const std::string label = "Time to analyse position : ";
  size_t at = engine.Output().rfind(label);
  ASSERT_NE(at, std::string::npos);
  double seconds = std::atof(engine.Output().c_str() + at + label.size());
  EXPECT_GE(line.centiseconds, 150) << searches[0].thinking.back();
  EXPECT_LE(line.centiseconds, seconds * 100 + 1) << searches[0].thinking.back();
  EXPECT_EQ(engine.Finish(), 0);
}

// "nopost" silences the thinking lines, "post" brings them back.
TEST(XboardThinkingTime, PostAndNopostSwitchTheThinkingLines) {
  EngineSession engine;
  engine.SendLines({"nopost", "sd 5", "white", "go"});
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.Sync());
  size_t first_game = engine.Output().size();
  std::vector<SearchOutput> searches = Searches(engine.Output());
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_TRUE(searches[0].thinking.empty()) << searches[0].thinking[0];
  engine.SendLines({"new", "post", "white", "go"});
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.Sync());
  searches = Searches(engine.Output().substr(first_game));
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_FALSE(searches[0].thinking.empty());
  EXPECT_EQ(engine.Finish(), 0);
}

struct ReplacedRow {
  const char* what;
  std::string line;  // sent once the engine's own search runs
  bool with_the_move;  // sent in one burst with the move instead
};

void PrintTo(const ReplacedRow& row, std::ostream* os) { *os << row.what; }

class XboardReplacedGame : public ::testing::TestWithParam<ReplacedRow> {};

// A line that replaces the game stops the engine's search for its move, and no move of the old
// game is sent; the new game is then played from its own position.
TEST_P(XboardReplacedGame, NoMoveOfTheOldGameIsSent) {
  const ReplacedRow& row = GetParam();
  EngineSession engine;
  engine.Send("level 40 5 0");  // a share of seconds: long enough to be stopped
  if (row.with_the_move) {
    engine.Send("e2e4\n" + row.line);
  } else {
    engine.Send("e2e4");
    ASSERT_TRUE(engine.WaitFor("epd diagram : "));
    ASSERT_TRUE(engine.WaitFor("\n2 "));
    engine.Send(row.line);
  }
  // Everything sent so far has been handled: had the search gone on, its move would be out.
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(CountOf(engine.Output(), "\nmove "), 0) << engine.Output();
  size_t before = engine.Output().size();
  engine.SendLines({"new", "sd 4", "e2e4"});
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.Sync());
  std::string after = engine.Output().substr(before);
  EXPECT_EQ(CountOf(after, "Illegal move"), 0) << after;
  EXPECT_NE(after.find("epd diagram : rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR "), std::string::npos) << after;
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, XboardReplacedGame,
    ::testing::Values(ReplacedRow{"new while it thinks", "new", false},
                      ReplacedRow{"new right behind the move", "new", true},
                      ReplacedRow{"a set-up position while it thinks", "setboard 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false},
                      ReplacedRow{"the game's result while it thinks", "result 1-0 {White wins on time}", false}));

// "hint" while the engine ponders is answered at once with the move it expects, the best move
// of its ponder search; the opponent's move is then answered by the engine's own search alone.
TEST(XboardPonderHint, HintWhilePonderingIsTheMovePonderedOn) {
  EngineSession engine;
  engine.SendLines({"hard", "level 0 0:10 0", "e2e4"});
  ASSERT_TRUE(engine.WaitFor("Starting pondering :"));
  ASSERT_TRUE(engine.WaitFor("\n4 "));  // the ponder search has a best move
  engine.Send("hint");
  ASSERT_TRUE(engine.WaitFor("Hint: ", 20)) << "no hint while pondering:\n" << engine.Output();
  ASSERT_TRUE(engine.WaitFor("\n"));
  const std::string& out = engine.Output();
  size_t at = out.rfind("Hint: ");
  std::string hint = out.substr(at + 6, out.find('\n', at) - at - 6);
  // The ponder search's last line before the answer names the same move first.
  std::vector<SearchOutput> searches = Searches(out.substr(0, at));
  ASSERT_EQ(searches.size(), 2u) << out;
  ThinkingLine line;
  ASSERT_TRUE(ParseThinkingLine(searches[1].thinking.back(), &line));
  ASSERT_FALSE(line.moves.empty());
  SetBoard(board, searches[1].position.c_str());
  testing::internal::CaptureStdout();
  Move expected = WithNamedPromotion(TestMove(line.moves[0].c_str(), board.wtm), line.moves[0].c_str());
  testing::internal::GetCapturedStdout();
  char coordinates[8];
  MoveToCoordinates(expected, coordinates);
  EXPECT_EQ(hint, coordinates) << out;
  // The opponent plays; the engine answers, and no hint search ran for the hint.
  engine.Send(hint);
  ASSERT_TRUE(engine.WaitFor("\nmove ", 30));
  engine.Send("force");  // ends the next ponder search
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(CountOf(engine.Output(), "Process Queue Line [hint]"), 0) << engine.Output();
  EXPECT_EQ(CountOf(engine.Output(), "Hint: "), 1);
  EXPECT_EQ(engine.Finish(), 0);
}

// The score of the last thinking line of a search.
int LastScore(const SearchOutput& search) {
  ThinkingLine line;
  EXPECT_FALSE(search.thinking.empty());
  if (search.thinking.empty() || !ParseThinkingLine(search.thinking.back(), &line)) return 0;
  return line.score;
}

struct MateRow {
  const char* what;
  std::vector<std::string> lines;
  int score;  // of the last thinking line, as the protocol writes a mate
};

void PrintTo(const MateRow& row, std::ostream* os) { *os << row.what; }

class XboardMateScore : public ::testing::TestWithParam<MateRow> {};

// A mate is written as the protocol reads it: 100000 + N for a mate in N moves, -100000 - N
// for being mated in N.
TEST_P(XboardMateScore, AMateIsShownByItsNumberOfMoves) {
  EngineSession engine;
  engine.SendLines(GetParam().lines);
  ASSERT_TRUE(engine.WaitFor("Time to analyse position : ", 60)) << engine.Output();
  engine.Send("exit");
  ASSERT_TRUE(engine.Sync());
  std::vector<SearchOutput> searches = Searches(engine.Output());
  ASSERT_EQ(searches.size(), 1u) << engine.Output();
  EXPECT_EQ(LastScore(searches[0]), GetParam().score) << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Mates, XboardMateScore,
    ::testing::Values(
        MateRow{"the engine mates in one", {"setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "white", "go"}, 100001},
        MateRow{"the engine mates in two",
                {"setboard r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 0 1", "white", "go"},
                100002},
        MateRow{"analysis of a side mated after its only move", {"setboard 7k/8/5K2/8/8/8/8/6Q1 b - - 0 1", "analyze"},
                -100001}));

// Every thinking line of the search scores a queen or so for the engine (sign 1) or against it
// (sign -1).
void ExpectAQueensScore(const SearchOutput& search, int sign) {
  EXPECT_FALSE(search.thinking.empty());
  for (const std::string& text : search.thinking) {
    ThinkingLine line;
    EXPECT_TRUE(ParseThinkingLine(text, &line)) << text;
    EXPECT_GT(line.score * sign, 500) << text;
  }
}

// Waits for the answer, then until every line sent is handled; the searches the engine ran.
std::vector<SearchOutput> SearchesOnceAnswered(EngineSession& engine, const std::string& answer) {
  if (!engine.WaitFor(answer, 60) || !engine.Sync()) {
    ADD_FAILURE() << "no answer " << answer << ":\n" << engine.Output();
    return {};
  }
  return Searches(engine.Output());
}

// The ponder search thinks in the opponent's position, and its lines still give the engine's
// view: a queen up, both the move's line and the ponder lines are well above 0.
TEST(XboardPonderScore, PonderLinesScoreFromTheEnginesSide) {
  EngineSession engine;
  // White has no queen; the engine plays Black.
  engine.SendLines({"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", "hard", "sd 5", "e2e4"});
  ASSERT_TRUE(engine.WaitFor("Starting pondering :"));
  ASSERT_TRUE(engine.WaitFor("Time to analyse position : ", 60));  // the ponder search ends at its depth
  ASSERT_TRUE(engine.Sync());
  std::vector<SearchOutput> searches = Searches(engine.Output());
  ASSERT_EQ(searches.size(), 2u) << engine.Output();
  EXPECT_GT(LastScore(searches[0]), 500) << engine.Output();
  ExpectAQueensScore(searches[1], 1);
  EXPECT_EQ(engine.Finish(), 0);
}

struct HintRow {
  const char* what;
  std::vector<std::string> lines;  // before "hint"; the engine plays Black
  int sign;                        // of every line's score: the engine is a queen up (1) or down (-1)
};

void PrintTo(const HintRow& row, std::ostream* os) { *os << row.what; }

class XboardHintScore : public ::testing::TestWithParam<HintRow> {};

// The hint searches the opponent's position, and its lines give the engine's view, as the
// ponder lines do.
TEST_P(XboardHintScore, HintLinesScoreFromTheEnginesSide) {
  EngineSession engine;
  engine.SendLines(GetParam().lines);
  engine.SendLines({"sd 4", "hint"});
  std::vector<SearchOutput> searches = SearchesOnceAnswered(engine, "Hint: ");
  ASSERT_EQ(searches.size(), 1u) << engine.Output();
  ExpectAQueensScore(searches[0], GetParam().sign);
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, XboardHintScore,
    ::testing::Values(
        HintRow{"White to move without its queen",
                {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1"}, 1},
        HintRow{"White to move, Black without its queen",
                {"setboard rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}, -1},
        HintRow{"Black to move without its queen, the engine White",
                {"white", "setboard rnb1kbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"}, 1},
        // a hint for the engine's own side is scored from that side as it stands
        HintRow{"the engine on move without its queen",
                {"white", "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1"}, -1}));

// The depth of the deepest thinking line of a search.
int DeepestLine(const SearchOutput& search) {
  int deepest = 0;
  for (const std::string& text : search.thinking) {
    ThinkingLine line;
    if (ParseThinkingLine(text, &line) && line.depth > deepest) deepest = line.depth;
  }
  return deepest;
}

struct StrengthRow {
  const char* what;
  std::vector<std::string> lines;  // sent before the engine is asked to move with White
  int depth;                       // of the deepest thinking line; 0: deeper than 3, no limit
};

void PrintTo(const StrengthRow& row, std::ostream* os) { *os << row.what; }

class XboardStrengthLevel : public ::testing::TestWithParam<StrengthRow> {};

// "sd N" makes N plies the deepest iteration, with a clock or without, whichever comes first,
// as an interface's strength level sends it ("sd" before "level", or after it). A limit "new"
// lifted no longer holds.
TEST_P(XboardStrengthLevel, TheDepthLimitIsTheDeepestLine) {
  EngineSession engine;
  engine.SendLines(GetParam().lines);
  engine.SendLines({"white", "go"});
  std::vector<SearchOutput> searches = SearchesOnceAnswered(engine, "\nmove ");
  ASSERT_EQ(searches.size(), 1u) << engine.Output();
  if (GetParam().depth > 0) EXPECT_EQ(DeepestLine(searches[0]), GetParam().depth) << engine.Output();
  else EXPECT_GT(DeepestLine(searches[0]), 3) << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, XboardStrengthLevel,
    ::testing::Values(StrengthRow{"sd 1", {"sd 1"}, 1}, StrengthRow{"sd 2", {"sd 2"}, 2},
                      StrengthRow{"sd 3", {"sd 3"}, 3}, StrengthRow{"sd 5", {"sd 5"}, 5},
                      StrengthRow{"sd 4 then a clock", {"sd 4", "level 0 1 1", "time 6000"}, 4},
                      StrengthRow{"a clock then sd 4", {"level 0 1 1", "sd 4", "time 6000"}, 4},
                      StrengthRow{"a clock then sd 1", {"level 0 1 1", "time 6000", "sd 1"}, 1},
                      StrengthRow{"a time a move then sd 2", {"st 30", "sd 2"}, 2},
                      StrengthRow{"sd 3 before new", {"sd 3", "new", "level 0 1 0", "time 6000"}, 0},
                      StrengthRow{"sd 3 again after new", {"sd 3", "new", "level 0 1 0", "sd 2", "time 6000"}, 2}));

// The lines an interface's easiest level sends: a move from a one-ply search, at once.
TEST(XboardStrengthLevel, TheEasiestLevelAnswersFromOnePly) {
  EngineSession engine;
  auto sent = std::chrono::steady_clock::now();
  engine.SendLines({"xboard", "random", "easy", "sd 1", "go"});
  ASSERT_TRUE(engine.WaitFor("\nmove ", 30)) << engine.Output();
  double reply = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  ASSERT_TRUE(engine.Sync());
  std::vector<SearchOutput> searches = Searches(engine.Output());
  ASSERT_EQ(searches.size(), 1u) << engine.Output();
  ASSERT_FALSE(searches[0].thinking.empty()) << engine.Output();
  for (const std::string& text : searches[0].thinking) {
    ThinkingLine line;
    ASSERT_TRUE(ParseThinkingLine(text, &line)) << text;
    EXPECT_EQ(line.depth, 1) << text;
  }
  EXPECT_LT(reply, 5) << "not at once";
  EXPECT_EQ(engine.Finish(), 0);
}

struct OnePlyRow {
  const char* what;
  const char* fen;
  const char* best;  // the move to play in standard notation, "" for none in particular
};

void PrintTo(const OnePlyRow& row, std::ostream* os) { *os << row.what; }

class XboardOnePly : public ::testing::TestWithParam<OnePlyRow> {};

// A one-ply search scores each root move by the quiescence search alone, and shows a move as
// the new best only with its true score, above the one before it; the engine plays the move
// its last line shows. No line shows a bound for a score: no mate longer than the two moves
// that one ply with its captures and evasions can see, no score past fifty pawns.
TEST_P(XboardOnePly, EachNewBestScoresAboveTheOneBefore) {
  EngineSession engine;
  engine.SendLines({"xboard", "setboard " + std::string(GetParam().fen), "sd 1", "post", "go"});
  std::vector<SearchOutput> searches = SearchesOnceAnswered(engine, "\nmove ");
  ASSERT_EQ(searches.size(), 1u) << engine.Output();
  const std::vector<std::string>& thinking = searches[0].thinking;
  ASSERT_GE(thinking.size(), 2u) << engine.Output();
  std::vector<ThinkingLine> lines;
  for (const std::string& text : thinking) {
    ThinkingLine line;
    ASSERT_TRUE(ParseThinkingLine(text, &line)) << text;
    EXPECT_EQ(line.depth, 1) << text;
    const int mate_moves = std::abs(line.score) - 100000;
    EXPECT_LE(mate_moves > 0 ? mate_moves : 0, 2) << text;
    EXPECT_TRUE(mate_moves > 0 || std::abs(line.score) <= 5000) << text;
    lines.push_back(line);
  }
  for (size_t i = 1; i + 1 < lines.size(); i++)
    EXPECT_GT(lines[i].score, lines[i - 1].score) << thinking[i] << " after " << thinking[i - 1];
  // the iteration's line repeats its last new best
  EXPECT_EQ(lines.back().score, lines[lines.size() - 2].score) << thinking.back();
  EXPECT_EQ(lines.back().moves, lines[lines.size() - 2].moves) << thinking.back();
  ASSERT_FALSE(lines.back().moves.empty()) << thinking.back();
  const std::string shown = lines.back().moves[0];
  if (*GetParam().best) {
    EXPECT_EQ(shown, GetParam().best) << engine.Output();
  }
  SetBoard(board, GetParam().fen);
  char coordinates[8];
  MoveToCoordinates(TestMove(shown.c_str(), board.wtm), coordinates);
  EXPECT_EQ(CountOf(engine.Output(), std::string("\nmove ") + coordinates + "\n"), 1) << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, XboardOnePly,
    ::testing::Values(
        OnePlyRow{"most moves lose to Qxf2 mate", "rnb1k1r1/pppp1ppp/4p3/5P2/6nq/b7/PPPPPN1P/R1BQKB1R w KQq - 0 1", ""},
        OnePlyRow{"most moves lose to Qxf7 mate", "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3",
                  ""},
        OnePlyRow{"most moves lose to Qxf2 mate, and the queen hangs",
                  "rnb1k1nr/pppp1ppp/8/2b1p3/4P2q/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 4", "Nxh4"},
        OnePlyRow{"most moves lose to Qxf7 mate, and the queen hangs",
                  "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 4 4", "Nxh5"},
        OnePlyRow{"a queen left hanging", "rnb1kbnr/pppp1ppp/8/4p1q1/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 0 3", "Bxg5"},
        OnePlyRow{"a quiet middle game", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9", ""},
        OnePlyRow{"a quiet middle game, Black to move",
                  "r2q1rk1/pp1bbppp/2n1pn2/3p4/2PP4/P1N1PN2/1P1BBPPP/R2QK2R b KQ - 0 10", ""}));

// "st" bounds the engine's own move only: an analysis under it goes on deepening from one
// start until it is left, and a ponder search runs past the time of a move.
TEST(XboardFixedTime, AnalysisRunsOnUnderAFixedTimeAMove) {
  EngineSession engine;
  engine.SendLines({"st 1", "analyze"});
  ASSERT_TRUE(engine.WaitFor("epd diagram : "));
  usleep(3000 * 1000);
  engine.Send("exit");
  ASSERT_TRUE(engine.Sync());
  std::vector<SearchOutput> searches = Searches(engine.Output());
  ASSERT_EQ(searches.size(), 1u) << "the analysis restarted";
  int last_depth = 0;
  for (const std::string& text : searches[0].thinking) {
    ThinkingLine line;
    ASSERT_TRUE(ParseThinkingLine(text, &line)) << text;
    EXPECT_GE(line.depth, last_depth) << text;
    last_depth = line.depth;
  }
  EXPECT_GT(last_depth, 4);
  EXPECT_EQ(engine.Finish(), 0);
}

TEST(XboardFixedTime, PonderingRunsOnUnderAFixedTimeAMove) {
  EngineSession engine;
  engine.SendLines({"hard", "st 1", "e2e4"});
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.WaitFor("Starting pondering :"));
  // four times the search time of a move
  EXPECT_FALSE(engine.WaitFor("Time to analyse position : ", 2)) << "the ponder search ended:\n" << engine.Output();
  engine.Send("force");  // stops the ponder search
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(engine.Finish(), 0);
}

// The help text names the table sizes the program takes and its real tablebase directory.
TEST(XboardHelp, TheHelpTextNamesWhatTheProgramTakes) {
  BinaryRun run;
  run.input = "help\n\n\n";
  BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("-hashsize <x : integer between 17 and 25> hash size will have 2^x entries\n"),
            std::string::npos) << result.out;
  EXPECT_NE(result.out.find("-tbdir xxx : path to the tablebases files : default E:/tbs\n"), std::string::npos);
}

}  // namespace
