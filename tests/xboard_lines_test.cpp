// Nothing the interface sends is lost: the end of input, stop words that come in one burst with
// the line that starts a search, bursts longer than the queue, "force" during a search, new
// positions during analysis and pondering, and edit mode's wait, all through the real binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_and_moves/attacks.h"
#include "board_and_moves/boardtext.h"
#include "board_and_moves/game.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "tests/engine_session.h"
#include "tests/run_binary.h"

namespace {

const std::string START_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
const std::string AFTER_E4_PLACEMENT = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
// An open game: no search ends here by itself soon.
const std::string OPEN_GAME = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
const std::string OPEN_GAME_PLACEMENT = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R";

// The lines as one write: they reach the engine together, in one poll.
std::string Burst(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); i++) text += (i ? "\n" : "") + lines[i];
  return text;
}

TEST(NothingLost, EndOfInputFinishesTheMoveAndTheLinesBehindIt) {
  struct Row {
    const char* what;
    std::string input;
    int moves;
  };
  const std::vector<Row> rows = {
      {"the engine's move and the move queued behind it", "xboard\nnew\ne2e4\nd2d4\n", 2},
      {"a last line without its line end", "sd 3\ne2e4", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    BinaryRun run;
    run.input = row.input;
    BinaryResult result = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(CountOf(result.out, "\nmove "), row.moves) << result.out;
  }
}

TEST(NothingLost, EndOfInputStopsAnEndlessSearchAndHandlesTheLinesAfterIt) {
  struct Row {
    const char* what;
    std::vector<std::string> start;
    const char* searching;  // seen once the endless search runs
  };
  const std::vector<Row> rows = {
      {"analysis", {"analyze"}, "epd diagram : "},
      {"pondering", {"hard", "e2e4"}, "Starting pondering :"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EngineSession engine;
    engine.SendLines(row.start);
    ASSERT_TRUE(engine.WaitFor(row.searching));
    ASSERT_TRUE(engine.WaitFor("\n2 "));
    engine.Send("print");  // waits for the search, which only input ends
    EXPECT_EQ(engine.Finish(), 0);
    EXPECT_NE(engine.Output().find("Process Queue Line [print]"), std::string::npos) << engine.Output();
  }
}

// Starts the session with `before`, waits for `wait_for` unless it is empty, then sends the
// burst. Returns how much the engine had written by then, npos when the awaited text never came.
size_t BurstAfter(EngineSession& engine, const std::vector<std::string>& before, const char* wait_for,
                  const std::string& burst) {
  engine.SendLines(before);
  if (*wait_for && !engine.WaitFor(wait_for)) return std::string::npos;
  size_t written = engine.Output().size();
  engine.Send(burst);
  return written;
}

struct BurstRow {
  const char* what;
  std::vector<std::string> before;
  const char* wait_for;  // before the burst, "" for none
  std::string burst;
  std::string analysed;  // when set, the analysis of this position is awaited, then "exit" sent
};

void PrintTo(const BurstRow& row, std::ostream* os) { *os << row.what; }

// A stop word that comes in one burst with the line that starts an analysis or ponder search
// stops that search, or rather the search waits until the burst is handled; a burst that
// arrives during a search keeps every line for the command it belongs to.
class StopInABurst : public ::testing::TestWithParam<BurstRow> {};

TEST_P(StopInABurst, ReachesTheSearchItWasMeantFor) {
  const BurstRow& row = GetParam();
  EngineSession engine;
  ASSERT_NE(BurstAfter(engine, row.before, row.wait_for, row.burst), std::string::npos);
  if (!row.analysed.empty()) {
    ASSERT_TRUE(engine.WaitFor("epd diagram : " + row.analysed));
    engine.Send("exit");
  }
  ASSERT_TRUE(engine.Sync(20)) << "a line was lost to an endless search:\n" << engine.Output();
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StopInABurst,
    ::testing::Values(BurstRow{"analyze and exit", {}, "", "analyze\nexit", ""},
                      BurstRow{"a move and exit during analysis", {"analyze"}, "epd diagram : ", "e2e4\nexit", ""},
                      BurstRow{"a move and analyze", {}, "", "e2e4\nanalyze", AFTER_E4_PLACEMENT},
                      BurstRow{"a stop and two undos before the ponder search", {"hard", "sd 40", "e2e4"}, "\n2 ",
                               "?\nundo\nundo", ""},
                      // its "." is edit mode's, not a request for the status line
                      BurstRow{"an edit block while the engine thinks", {"sd 40", "white", "go"}, "\n2 ",
                               "edit\nKe1\nc\nKe8\n.", ""}));

// A plausible game in coordinates: legal moves picked by a fixed rule, and the position they
// reach.
std::vector<std::string> SomeGame(int plies, std::string* placement) {
  SetStartPosition();
  ResetGameRecord(WHITE);
  std::vector<std::string> moves;
  for (int ply = 0; ply < plies; ply++) {
    Move list[MAX_LEGAL_MOVES];
    Move* end = GenerateLegalMoves(board, list, game_record.side);
    if (end == list) break;
    Move move = list[(ply * 7 + 3) % (end - list)];
    char text[8];
    MoveToCoordinates(move, text);
    moves.push_back(text);
    MakeMoveCode(game_record, move);
  }
  std::string epd = PrintEPD(board);
  *placement = epd.substr(0, epd.find(' '));
  return moves;
}

// An interface loading a game sends "force" and every move at once.
TEST(NothingLost, ABurstLongerThanTheQueueIsPlayedWhole) {
  std::string placement;
  std::vector<std::string> lines = SomeGame(65, &placement);
  ASSERT_EQ(lines.size(), 65u);
  lines.insert(lines.begin(), "force");
  lines.insert(lines.end(), {"sd 3", "hint"});
  EngineSession engine;
  engine.Send(Burst(lines));
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(CountOf(engine.Output(), "Make move : cannot find move"), 0);
  EXPECT_EQ(CountOf(engine.Output(), "dropped"), 0);
  EXPECT_NE(engine.AnswerTo("hint").find("epd diagram : " + placement + " "), std::string::npos)
      << engine.AnswerTo("hint");
  EXPECT_EQ(engine.Finish(), 0);
}

TEST(NothingLost, NewPositionsRestartTheAnalysis) {
  EngineSession engine;
  engine.Send("analyze");
  ASSERT_TRUE(engine.WaitFor("epd diagram : " + START_PLACEMENT));
  engine.Send("setboard " + OPEN_GAME);
  ASSERT_TRUE(engine.WaitFor("epd diagram : " + OPEN_GAME_PLACEMENT, 20)) << "setboard waits for the analysis";
  engine.Send("new");
  ASSERT_TRUE(engine.WaitFor("epd diagram : " + START_PLACEMENT, 20)) << "new waits for the analysis";
  engine.Send("result 1-0 {White mates}");
  ASSERT_TRUE(engine.WaitFor("Process Queue Line [result", 20));
  ASSERT_TRUE(engine.WaitFor("epd diagram : " + START_PLACEMENT, 20)) << "the analysis did not go on";
  engine.Send("exit");
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(engine.Finish(), 0);
}

class NewPositionWhilePondering : public ::testing::TestWithParam<std::string> {};

TEST_P(NewPositionWhilePondering, EndsThePonderSearch) {
  EngineSession engine;
  engine.SendLines({"hard", "e2e4"});
  ASSERT_TRUE(engine.WaitFor("Starting pondering :"));
  engine.Send(GetParam());
  ASSERT_TRUE(engine.Sync(20)) << "the ponder search kept the line waiting";
  EXPECT_EQ(CountOf(engine.Output(), "Starting pondering :"), 1);
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, NewPositionWhilePondering,
                         ::testing::Values("setboard " + OPEN_GAME, "new", "result 1-0 {White mates}"));

struct ForceRow {
  const char* what;
  std::vector<std::string> before;
  const char* wait_for;
  std::string burst;
  const char* next_move;  // the interface's next move, which force mode leaves unanswered
};

void PrintTo(const ForceRow& row, std::ostream* os) { *os << row.what; }

class ForceDuringASearch : public ::testing::TestWithParam<ForceRow> {};

TEST_P(ForceDuringASearch, StopsItWithoutAMoveAndHolds) {
  const ForceRow& row = GetParam();
  EngineSession engine;
  // what the engine wrote before the burst, its first move included, is not looked at
  const size_t from = BurstAfter(engine, row.before, row.wait_for, row.burst);
  ASSERT_NE(from, std::string::npos);
  ASSERT_TRUE(engine.Sync());
  engine.Send(row.next_move);
  ASSERT_TRUE(engine.Sync());
  EXPECT_EQ(CountOf(engine.Output().substr(from), "\nmove "), 0) << engine.Output().substr(from);
  EXPECT_EQ(engine.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ForceDuringASearch,
    ::testing::Values(ForceRow{"while it thinks", {"sd 40", "white", "go"}, "\n2 ", "force", "e2e4"},
                      ForceRow{"while it ponders", {"hard", "e2e4"}, "Starting pondering :", "force\nundo\nundo", "d2d4"},
                      ForceRow{"right behind go", {"sd 4", "white"}, "", "go\nforce", "e2e4"}));

// A person setting up a position takes their time: the engine waits without keeping a
// processor busy.
TEST(NothingLost, EditModeWaitsWithoutSpinning) {
  BinaryRun run;
  run.input = "edit\nKe1\n";
  run.close_input = false;
  run.timeout_seconds = 3;
  BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_TRUE(result.timed_out);
  EXPECT_NE(result.out.find("Edit mode : got [Ke1]"), std::string::npos) << result.out;
  EXPECT_LT(result.cpu_seconds, 1.0);
}

}  // namespace
