// The program start driven as a user would: arguments and piped input in, standard output and
// the exit code out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "board_and_moves/makemove.h"
#include "board_and_moves/setup.h"
#include "front_end/seam.h"
#include "front_end/startup.h"
#include "search/clock.h"
#include "search/search.h"
#include "tests/row_name.h"
#include "tests/run_binary.h"

namespace {

const char* const XBOARD_MODE = "Version 1.069 QV";  // the banner that opens the xboard mode
// No tests.epd lies in the scratch directory: the runner's first word is that it cannot open it.
const char* const EPD_RUNNER_RAN = "Cannot open file tests.epd";
// No temp.dat lies there either: step 2 of book building says that it cannot open it, step 1
// that it cannot open games.pgn, and both fail.
const char* const BOOK_STEP_2_RAN = "Cannot open temp file temp.dat";
// Neither the default directory nor a scratch directory holds tables.
const char* const NO_TABLES = "Initialized tablebases : 0";

struct StartRow {
  const char* what;
  std::vector<std::string> args;
  std::string input;
  std::vector<std::string> lines;   // expected after the echo, in this order (others may lie between)
  std::vector<std::string> absent;  // texts that must not appear after the echo
  int exit_code;
};

void PrintTo(const StartRow& row, std::ostream* os) { *os << row.what; }

std::vector<std::string> FatalLines(int size) {
  return {"hashsize : " + std::to_string(size), "Error in file hash in line 28 ", "Invalid hash table size"};
}

const std::vector<StartRow> start_rows = {
    {"no arguments: xboard mode with the default table", {}, "", {"InitHT [18]", NO_TABLES, XBOARD_MODE},
     {"hashsize", "Unknown parameter"}, 0},
    {"a later -xboard wins over -analyse", {"-analyse", "tests.epd", "-xboard"}, "", {"InitHT [18]", XBOARD_MODE},
     {EPD_RUNNER_RAN}, 0},
    {"a later -analyse wins over -xboard", {"-xboard", "-analyse", "tests.epd"}, "",
     {"InitHT [18]", NO_TABLES, EPD_RUNNER_RAN},
     {XBOARD_MODE}, 1},
    {"--xboard contains -xboard", {"--xboard"}, "", {XBOARD_MODE}, {"Unknown parameter"}, 0},
    {"-xboardfoo contains -xboard", {"-xboardfoo"}, "", {XBOARD_MODE}, {"Unknown parameter"}, 0},
    {"an unknown option is reported and the job still runs", {"-q", "-w"}, "",
     {"Unknown parameter : -q", "Unknown parameter : -w", "InitHT [18]", XBOARD_MODE}, {}, 0},
    {"a value is taken whatever it looks like", {"-tag", "-x"}, "", {XBOARD_MODE}, {"Unknown parameter"}, 0},
    {"a value that looks like an option is not acted on", {"-maxply", "-hashsize"}, "", {"InitHT [18]"},
     {"hashsize :"}, 0},
    {"-hashsize last still reports the size in force", {"-hashsize"}, "", {"hashsize : 18", "InitHT [18]"}, {}, 0},
    {"-analyse last is ignored", {"-analyse"}, "", {XBOARD_MODE}, {EPD_RUNNER_RAN}, 0},
    {"the smallest table", {"-hashsize", "17"}, "", {"hashsize : 17", "InitHT [17]", XBOARD_MODE}, {}, 0},
    {"the largest table", {"-hashsize", "25"}, "", {"hashsize : 25", "InitHT [25]", XBOARD_MODE}, {}, 0},
    {"a later -hashsize overwrites", {"-hashsize", "20", "-hashsize", "19"}, "",
     {"hashsize : 20", "hashsize : 19", "InitHT [19]"}, {"InitHT [20]"}, 0},
    {"a bare word is echoed and otherwise ignored", {"word"}, "", {"InitHT [18]", XBOARD_MODE},
     {"Unknown parameter"}, 0},
    {"-buildbook wins over -pgnsource", {"-pgnsource", "games.pgn", "-buildbook"}, "", {"InitHT [17]", BOOK_STEP_2_RAN},
     {XBOARD_MODE, "Initialized tablebases"}, 1},
    {"-pgnsource wins over -analyse and keeps the smallest table",
     {"-analyse", "tests.epd", "-pgnsource", "games.pgn", "-hashsize", "20"}, "",
     {"hashsize : 20", "InitHT [17]", "Cannot open PGN file games.pgn"},
     {EPD_RUNNER_RAN, "InitHT [20]", BOOK_STEP_2_RAN, XBOARD_MODE, "Initialized tablebases"}, 1},
    {"book building ignores a bad table size", {"-buildbook", "-hashsize", "16"}, "", {"InitHT [17]", BOOK_STEP_2_RAN},
     {"Error in file"}, 1},
    {"every known option with its value", {"-maxtime", "2.5", "-maxply", "4", "-outfile", "out.txt", "-tag", "t",
                                           "-tempfile", "t.dat", "-max_book_moves", "8", "-epdmode", "-tbdir", "a;b"},
     "", {NO_TABLES, XBOARD_MODE}, {"Unknown parameter"}, 0},
    {"a table size below the range after one word", {"-hashsize", "16"}, "word\n", FatalLines(16), {"InitHT ["}, 255},
    {"a table size above the range at end of input", {"-hashsize", "26"}, "", FatalLines(26), {"InitHT ["}, 255},
    {"only blanks before end of input", {"-hashsize", "26"}, "  \n \n", FatalLines(26), {"InitHT ["}, 255},
    {"a table size that is no number ends the xboard mode as one out of the range", {"-hashsize", "18x"}, "",
     {"hashsize : 18", "-hashsize must be a whole number from 17 to 25, not \"18x\"", "Error in file hash in line 28 ",
      "Invalid hash table size"},
     {"InitHT ["}, 255},
    {"the EPD runner refuses a bad table size before it starts", {"-analyse", "tests.epd", "-hashsize", "0"}, "quit\n",
     {"hashsize : 0", "-hashsize must be a whole number from 17 to 25, not \"0\""},
     {EPD_RUNNER_RAN, "InitHT [", "Error in file"}, 1},
};

// Checks that `expected` appears in `lines` from `from` on, in order, each as a whole line.
std::string MissingInOrder(const std::vector<std::string>& lines, size_t from, const std::vector<std::string>& expected) {
  size_t at = from;
  for (const std::string& want : expected) {
    while (at < lines.size() && lines[at] != want) at++;
    if (at == lines.size()) return want;
    at++;
  }
  return "";
}

// Taking a king happens only below a set-up that leaves one to take; the start-up's seams then
// name the line that led there.
TEST(Startup, TheCapturedKingReportNamesTheLineSearched) {
  InstallSeam(SearchInput::NONE);
  SetBoard(board, "4k3/8/8/8/8/8/8/4RK2 w - -");
  current_move[0] = EncodeMove(F1, G1, KING);
  current_move[1] = EncodeMove(E8, D8, KING);
  SavePlyState(1);
  testing::internal::CaptureStdout();
  MakeBoardMove(board, EncodeMove(E1, E8, ROOK, KING), 1, WHITE);
  std::string printed = testing::internal::GetCapturedStdout();
  UnmakeBoardMove(board, EncodeMove(E1, E8, ROOK, KING), 1, WHITE);
  EXPECT_EQ(printed, "Captured king !\nKg1 Kd8 \n");
}

// One run of the binary a row, so that the runs go in parallel.
class StartupRows : public testing::TestWithParam<StartRow> {};

TEST_P(StartupRows, ArgumentsSelectTheJob) {
  const StartRow& row = GetParam();
  ScratchDir dir;
  BinaryRun run;
  run.args = row.args;
  run.input = row.input;
  run.working_dir = dir.path;
  BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  ASSERT_EQ(result.launch_error, "");
  ASSERT_FALSE(result.timed_out) << result.out;
  EXPECT_EQ(result.exit_code, row.exit_code) << result.out << result.err;

  // Every argument, the program name first, is echoed on a line of its own.
  std::vector<std::string> lines = SplitLines(result.out);
  std::vector<std::string> echo = {TOLVAR_BINARY};
  echo.insert(echo.end(), row.args.begin(), row.args.end());
  ASSERT_GE(lines.size(), echo.size()) << result.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(echo.size())), echo);

  EXPECT_EQ(MissingInOrder(lines, echo.size(), row.lines), "") << result.out;
  std::string after_echo;
  for (size_t i = echo.size(); i < lines.size(); i++) after_echo += lines[i] + "\n";
  for (const std::string& text : row.absent) EXPECT_EQ(after_echo.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupRows, testing::ValuesIn(start_rows), RowName<StartRow>);

// Reads the child's output until `text` appears or the deadline passes.
bool ReadUntil(int fd, std::string& out, const std::string& text, int milliseconds) {
  for (int waited = 0; out.find(text) == std::string::npos; waited += 50) {
    if (waited > milliseconds) return false;
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    ssize_t k = read(fd, buffer, sizeof buffer);
    if (k <= 0) return out.find(text) != std::string::npos;
    out.append(buffer, size_t(k));
  }
  return true;
}

// The exit status once the child has ended, -1 while it still runs after the wait.
int ExitStatusAfter(pid_t pid, int milliseconds) {
  int status = 0;
  for (int waited = 0; waited <= milliseconds; waited += 20) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(20000);
  }
  return -1;
}

// The wait for a word keeps a console window readable; an interface on a pipe gets the end at
// once, its input still open.
TEST(Startup, FatalErrorWaitsForAWordOnlyAtATerminal) {
  BinaryRun run;
  run.args = {"-hashsize", "16"};
  run.close_input = false;
  BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_FALSE(result.timed_out) << "waited on a pipe";
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_NE(result.out.find("Invalid hash table size\n"), std::string::npos) << result.out;

  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string terminal_name = ptsname(master);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int terminal = open(terminal_name.c_str(), O_RDWR);
    dup2(terminal, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    execl(TOLVAR_BINARY, TOLVAR_BINARY, "-hashsize", "16", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  EXPECT_TRUE(ReadUntil(out[0], said, "Invalid hash table size\n", 20000)) << said;
  EXPECT_EQ(ExitStatusAfter(pid, 500), -1) << "did not wait at the terminal";
  ASSERT_EQ(write(master, "  \n", 3), 3);
  EXPECT_EQ(ExitStatusAfter(pid, 500), -1) << "blanks are no word";
  ASSERT_EQ(write(master, "ok\n", 3), 3);
  int status = ExitStatusAfter(pid, 20000);
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(status, 255);
  close(out[0]);
  close(master);
}

TEST(Startup, StaleDebugFileIsDeleted) {
  ScratchDir dir;
  const std::filesystem::path debug_file = std::filesystem::path(dir.path) / "evaluate.debug";
  std::ofstream(debug_file) << "old trace\n";
  ASSERT_TRUE(std::filesystem::exists(debug_file));
  BinaryRun run;
  run.working_dir = dir.path;
  BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_FALSE(std::filesystem::exists(debug_file));
}

// A table the machine cannot give ends the program with a message instead of a crash later.
TEST(Startup, TableThatCannotBeAllocatedEndsTheProgram) {
  BinaryRun run;
  run.args = {"-hashsize", "25"};
  LimitMemory(run, 256);
  BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(result.exit_code, 255) << result.out << result.err;
  std::vector<std::string> lines = SplitLines(result.out);
  EXPECT_EQ(MissingInOrder(lines, 0, {"InitHT [25]", "Not enough memory for the hash table"}), "") << result.out;
}

}  // namespace
