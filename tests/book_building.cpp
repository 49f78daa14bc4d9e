/*
 * Builds a book as a user would: games.pgn written into a directory, then the binary's two book
 * jobs run there.
 */
#include "tests/book_building.h"

#include <filesystem>

#include "tests/book_files.h"

namespace {

// A job counts as done only when it launched, finished in time and exited with 0.
bool RunJob(const std::string& dir, const std::vector<std::string>& args) {
  const BinaryResult result = RunTolvarIn(dir, args);
  return result.launch_error.empty() && !result.timed_out && result.exit_code == 0;
}

}  // namespace

bool BuildBookFromPgn(const std::string& dir, const std::string& pgn) {
  WriteBytes(dir + "/games.pgn", pgn);
  // The || stops at the first failed job, so -buildbook never runs after a failed -pgnsource.
  if (!RunJob(dir, {"-pgnsource", "games.pgn"}) || !RunJob(dir, {"-buildbook"})) return false;
  return std::filesystem::exists(dir + "/book.bin") && std::filesystem::exists(dir + "/index.dat");
}

std::string PgnGame(const std::string& movetext, const std::string& result) {
  return "[Event \"Book test\"]\n[White \"w\"]\n[Black \"b\"]\n[Result \"" + result + "\"]\n\n" + movetext + " " +
         result + "\n\n";
}
