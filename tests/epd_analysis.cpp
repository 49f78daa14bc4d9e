/*
 * Runs the engine's analysis mode on a suite written into a fresh scratch directory and gathers
 * its run result and the files it leaves there. It also matches report lines against patterns with
 * number and move-list fields, backtracking over how much each field takes.
 */
#include "tests/epd_analysis.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "board_and_moves/boardtext.h"
#include "board_and_moves/setup.h"

std::string ReadFile(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  // The exists flag is optional; an unopened file reads as "".
  if (exists) *exists = in.good();
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  // The temporary stream is flushed and closed at the end of the statement.
  std::ofstream(path, std::ios::binary) << text;
}

Analysis Analyse(const std::string& suite, std::vector<std::string> options, double timeout) {
  ScratchDir dir;
  WriteFile(dir.path + "/suite.epd", suite);
  BinaryRun run;
  run.args = {"-analyse", "suite.epd"};
  run.args.insert(run.args.end(), options.begin(), options.end());
  run.working_dir = dir.path;
  run.timeout_seconds = timeout;
  Analysis a;
  a.run = RunBinary(TOLVAR_BINARY, run);
  // No existence flag is kept for the report: without -outfile, report_text is "" and report is
  // empty.
  a.report_text = ReadFile(dir.path + "/report.txt");
  a.report = SplitLines(a.report_text);
  a.notfound = ReadFile(dir.path + "/notfound.epd", &a.notfound_exists);
  return a;
}

namespace {

bool MatchesFrom(const char* text, const char* pattern) {
  if (*pattern == 0) return *text == 0;
  auto field = [&](const char* name) { return std::strncmp(pattern, name, std::strlen(name)) == 0; };
  // A number field takes the longest run of allowed characters first and backtracks down to one
  // character, so "12 x" against "{n} x" tries "12", then "1".
  if (field("{n}") || field("{f}")) {
    const char* allowed = field("{n}") ? "-0123456789" : "-+.0123456789e";
    size_t length = std::strspn(text, allowed);
    for (size_t n = length; n > 0; n--)
      if (MatchesFrom(text + n, pattern + 3)) return true;
    return false;
  }
  if (field("{moves}")) {
    // A moves field tries every end point from zero characters on, never past a tab or the end of
    // the text.
    for (const char* t = text;; t++) {
      if (MatchesFrom(t, pattern + 7)) return true;
      if (*t == 0 || *t == '\t') return false;
    }
  }
  return *text == *pattern && MatchesFrom(text + 1, pattern + 1);
}

}  // namespace

bool Matches(const std::string& text, const std::string& pattern) { return MatchesFrom(text.c_str(), pattern.c_str()); }

std::string EpdText(const std::string& fen) {
  SetBoard(board, fen.c_str());
  return PrintEPD(board);
}
