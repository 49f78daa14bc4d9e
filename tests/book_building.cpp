#include "tests/book_building.h"

#include <filesystem>
#include <fstream>

#include "tests/run_binary.h"

namespace {

bool RunJob(const std::string& dir, const std::vector<std::string>& args) {
  BinaryRun run;
  run.args = args;
  run.working_dir = dir;
  run.timeout_seconds = 120;
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  return result.launch_error.empty() && !result.timed_out && result.exit_code == 0;
}

}  // namespace

bool BuildBookFromPgn(const std::string& dir, const std::string& pgn) {
  std::ofstream(dir + "/games.pgn", std::ios::binary) << pgn;
  if (!RunJob(dir, {"-pgnsource", "games.pgn"}) || !RunJob(dir, {"-buildbook"})) return false;
  return std::filesystem::exists(dir + "/book.bin") && std::filesystem::exists(dir + "/index.dat");
}

std::string PgnGame(const std::string& movetext, const std::string& result) {
  return "[Event \"Book test\"]\n[White \"w\"]\n[Black \"b\"]\n[Result \"" + result + "\"]\n\n" + movetext + " " +
         result + "\n\n";
}
