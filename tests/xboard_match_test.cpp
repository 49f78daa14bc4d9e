// Whole games against a real chess interface: Debian's xboard, headless under Xvfb, referees
// tolvar against Debian's fairymax at a fast time control; the saved PGN and xboard's log are
// then checked for a proper result, no illegal or misread move, no crash and no loss on time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/run_binary.h"

namespace {

struct MatchRow {
  const char* name;    // also the folder the game is kept in
  const char* colour;  // tolvar's colour
  const char* ponder;  // "ponder" or "noponder", for both engines
};

void PrintTo(const MatchRow& row, std::ostream* os) { *os << row.name; }

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TagValue(const std::string& pgn, const std::string& tag) {
  std::string key = "[" + tag + " \"";
  size_t at = pgn.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return pgn.substr(at, pgn.find('"', at) - at);
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The comment xboard writes right before the final result: why the game ended.
std::string EndingComment(const std::string& pgn) {
  size_t close = pgn.rfind('}');
  size_t open = close == std::string::npos ? std::string::npos : pgn.rfind('{', close);
  return open == std::string::npos ? "" : pgn.substr(open + 1, close - open - 1);
}

// The lines tolvar wrote, as xboard's log records them.
std::string EngineOutput(const std::string& log, bool tolvar_first) {
  const std::string prefix = tolvar_first ? "<first : " : "<second: ";
  std::string out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    size_t at = line.find(prefix);
    if (at != std::string::npos) out += line.substr(at + prefix.size()) + "\n";
  }
  return out;
}

class XboardMatch : public ::testing::TestWithParam<MatchRow> {};

TEST_P(XboardMatch, PlaysACompleteGameAgainstFairymax) {
  const MatchRow& row = GetParam();
  const bool tolvar_white = std::string(row.colour) == "white";
  std::filesystem::path dir = std::filesystem::current_path() / "xboard-games" / row.name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The harness can referee another engine in tolvar's place, to check the harness itself.
  const char* other_engine = std::getenv("XBOARD_MATCH_ENGINE");
  std::string engine = other_engine ? other_engine : TOLVAR_BINARY;

  BinaryRun run;
  run.args = {std::string(TOLVAR_SOURCE_DIR) + "/tests/xboard_match.sh", engine, dir.string(), row.colour,
              row.ponder};
  run.timeout_seconds = 280;
  BinaryResult result = RunBinary("/bin/bash", run);
  ASSERT_EQ(result.launch_error, "");
  ASSERT_FALSE(result.timed_out) << result.out << result.err;
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;

  const std::string pgn = ReadFile(dir / "game.pgn");
  const std::string log = ReadFile(dir / "xboard.debug");
  const std::string tolvar_said = EngineOutput(log, tolvar_white);
  const std::string outcome = TagValue(pgn, "Result");
  const std::string ending = EndingComment(pgn);
  SCOPED_TRACE("game kept in " + dir.string() + ": " + outcome + " {" + ending + "}");

  ASSERT_FALSE(pgn.empty()) << "xboard saved no game";
  EXPECT_EQ(pgn.find("[Event", 1), std::string::npos) << "more than one game saved";
  if (!other_engine) {
    EXPECT_TRUE(Contains(TagValue(pgn, tolvar_white ? "White" : "Black"), "Tolvar"));
  }
  ASSERT_TRUE(outcome == "1-0" || outcome == "0-1" || outcome == "1/2-1/2") << "the game has no result";
  EXPECT_EQ(pgn.rfind(outcome), pgn.find_last_not_of(" \r\n") + 1 - outcome.size()) << "move text ends otherwise";

  const std::string tolvar_loses = tolvar_white ? "0-1" : "1-0";
  for (const char* fault : {"orfeit", "llegal", "nvalid", "xboard exit", "alse claim"})
    EXPECT_FALSE(Contains(ending, fault)) << "the game ended by a fault";
  if (outcome == tolvar_loses) {
    EXPECT_TRUE(Contains(ending, "heckmate") || Contains(ending, "ates")) << "tolvar lost other than by mate";
  }
  EXPECT_FALSE(Contains(tolvar_said, "Make move : cannot find move")) << "tolvar could not play a move it was sent";
  EXPECT_FALSE(Contains(tolvar_said, "Illegal move"));

  // The wrapper of the harness records how each run of the engine ended: "quit" must end it
  // with status 0.
  const std::string statuses = ReadFile(dir / "engine.status");
  EXPECT_FALSE(statuses.empty()) << "the engine did not end";
  for (const std::string& status : SplitLines(statuses)) EXPECT_EQ(status, "0") << "the engine crashed or did not obey quit";
  const std::string engine_errors = ReadFile(dir / "engine.stderr");
  EXPECT_FALSE(Contains(engine_errors, "Sanitizer") || Contains(engine_errors, "runtime error")) << engine_errors;
}

const MatchRow kMatches[] = {
    {"tolvar_white", "white", "noponder"},
    {"tolvar_black_pondering", "black", "ponder"},
};

INSTANTIATE_TEST_SUITE_P(Games, XboardMatch, ::testing::ValuesIn(kMatches),
                         [](const ::testing::TestParamInfo<MatchRow>& info) { return std::string(info.param.name); });

}  // namespace
