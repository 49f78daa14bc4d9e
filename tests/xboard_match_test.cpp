// Whole games against a real chess interface: Debian's xboard, headless under Xvfb, referees
// tolvar against Debian's fairymax, one game of each fast time control from an opening of
// xboard_openings.fen. The series script checks each game for a proper result, no loss on time,
// no illegal or refused move and no crash; xboard_series.sh run by hand plays the long series.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/run_binary.h"

namespace {

struct MatchRow {
  const char* name;          // also the folder the game is kept in
  const char* time_control;  // as xboard_series.sh names it
  bool tolvar_black;
  bool ponder;  // both engines think on the opponent's time
};

void PrintTo(const MatchRow& row, std::ostream* os) { *os << row.name; }

class XboardMatch : public ::testing::TestWithParam<MatchRow> {};

TEST_P(XboardMatch, PlaysAGameToTheClockAgainstFairymax) {
  const MatchRow& row = GetParam();
  // Each game is kept in the build tree, whatever the directory the tests run from, for a look
  // at one that went wrong; the next run replaces it.
  const std::filesystem::path dir = std::filesystem::path(TOLVAR_BUILD_DIR) / "xboard-games" / row.name;
  std::filesystem::remove_all(dir);
  // The harness can referee another engine in tolvar's place, to check the harness itself.
  const char* other_engine = std::getenv("XBOARD_MATCH_ENGINE");

  BinaryRun run;
  run.args = {std::string(TOLVAR_SOURCE_DIR) + "/tests/xboard_series.sh", "-g", "1"};
  if (row.tolvar_black) run.args.push_back("-b");
  if (row.ponder) run.args.push_back("-p");
  run.args.insert(run.args.end(), {other_engine ? other_engine : TOLVAR_BINARY, dir.string(), row.time_control});
  run.timeout_seconds = 280;
  BinaryResult result = RunBinary("/bin/bash", run);
  ASSERT_EQ(result.launch_error, "");
  ASSERT_FALSE(result.timed_out) << result.out << result.err;
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err << "the game's files: " << dir.string();
  EXPECT_NE(result.out.find(" game  1 "), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("FAULT"), std::string::npos) << result.out;
}

const MatchRow kMatches[] = {
    {"moves_40_in_20_seconds", "40/20", false, false},
    {"sudden_death_20_seconds_pondering", "20", true, true},
    {"10_seconds_and_half_a_second_a_move", "10+0.5", true, false},
};

INSTANTIATE_TEST_SUITE_P(Games, XboardMatch, ::testing::ValuesIn(kMatches),
                         [](const ::testing::TestParamInfo<MatchRow>& info) { return std::string(info.param.name); });

}  // namespace
