// The interrupt and terminate signals, sent to the real binary as a user's Ctrl-C or an
// interface that ends its engine sends them, and the broken-pipe signal of output into a pipe
// that closes early: the program ends with the signal, the files the user had stay as they were,
// and the names it made for a while (a file not yet in place, the tablebase links' folder) are
// gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>

#include "opening_books/bookfile.h"
#include "tests/book_building.h"
#include "tests/book_files.h"
#include "tests/gaviota_tables.h"
#include "tests/left_names.h"
#include "tests/row_name.h"

namespace {

namespace fs = std::filesystem;

const std::string OLD = "the old bytes";

// Names beside the files of the book steps that only a step in progress has.
std::vector<std::string> TemporaryNames(const std::string& dir) {
  return NamesStartingWith(dir, {"temp.dat.", "book.bin.", "index.dat."});
}

const char* SignalName(int signal_number) { return signal_number == SIGINT ? "interrupt" : "terminate"; }

// Step 1 reads its games from a pipe that the test keeps open, so the step is surely under way,
// its temporary file made, when the signal comes.
TEST(EndSignals, Step1EndsWithTheSignalAndLeavesTheTempFileItHad) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(SignalName(signal_number));
    ScratchDir dir;
    const std::string pipe = dir.path + "/games.pgn";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);  // the step's read end opens at once
    ASSERT_GE(writer, 0);
    std::string games;
    for (int i = 0; i < 20; i++) games += PgnGame("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6", "1-0");
    ASSERT_EQ(write(writer, games.data(), games.size()), ssize_t(games.size()));
    WriteBytes(dir.path + "/temp.dat", OLD);
    BinaryRun run;
    run.args = {"-pgnsource", "games.pgn"};
    run.working_dir = dir.path;
    run.send_signal = signal_number;
    run.signal_when = [&](int) { return !TemporaryNames(dir.path).empty(); };
    const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
    close(writer);
    EXPECT_TRUE(result.signal_sent);
    EXPECT_EQ(result.signal, signal_number) << result.out << result.err;
    EXPECT_EQ(ReadBytes(dir.path + "/temp.dat"), OLD);
    EXPECT_EQ(TemporaryNames(dir.path), std::vector<std::string>{});
  }
}

// The process's state letter: 'T' stopped, 'Z' ended; 0 when it is gone.
char StateOf(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// Stops the program to ask `look` about the files it has at that moment: it stays stopped when
// the answer is yes, and goes on otherwise.
bool CaughtAt(int pid, const std::function<bool()>& look) {
  kill(pid, SIGSTOP);
  char state;
  while ((state = StateOf(pid)) != 'T' && state != 'Z' && state != 0) usleep(100);
  const bool caught = state == 'T' && look();
  if (!caught) kill(pid, SIGCONT);
  return caught;
}

// Step 2 makes its two files only at its end, and writes them quickly: it is stopped as soon as
// one of their temporary names is seen, and signalled only when it is caught with the old book
// still in place; a run that got past its renames before it could be caught proves nothing and
// is run again.
TEST(EndSignals, Step2EndsWithTheSignalAndLeavesTheBookItHad) {
  std::vector<TempEntry> entries;
  for (int i = 0; i < 600000; i++) entries.push_back({uint64_t(i) * 0x9E3779B97F4A7C15ull, i % 3 - 1});
  const std::string records = TempFileBytes(entries);
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(SignalName(signal_number));
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; attempt++) {
      ScratchDir dir;
      WriteBytes(dir.path + "/temp.dat", records);
      WriteBytes(dir.path + "/book.bin", OLD);
      WriteBytes(dir.path + "/index.dat", OLD);
      BinaryRun run;
      run.args = {"-buildbook"};
      run.working_dir = dir.path;
      run.timeout_seconds = 120;
      run.send_signal = signal_number;
      run.signal_when = [&](int pid) {
        if (TemporaryNames(dir.path).empty()) return false;
        return caught = CaughtAt(pid, [&] {
                 return !TemporaryNames(dir.path).empty() && ReadBytes(dir.path + "/book.bin") == OLD &&
                        ReadBytes(dir.path + "/index.dat") == OLD;
               });
      };
      const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
      if (!caught) {
        EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
        continue;
      }
      EXPECT_EQ(result.signal, signal_number) << result.out << result.err;
      EXPECT_EQ(ReadBytes(dir.path + "/book.bin"), OLD);
      EXPECT_EQ(ReadBytes(dir.path + "/index.dat"), OLD);
      EXPECT_EQ(TemporaryNames(dir.path), std::vector<std::string>{});
    }
    if (!caught) GTEST_SKIP() << "step 2 wrote its book too fast to be caught at it";
  }
}

// The first process the program started, 0 while it has none.
int ChildOf(int pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  int child = 0;
  children >> child;
  return child;
}

// Step 2 puts book.bin and index.dat in place as one pair: a terminate signal that comes between
// the two renames (held there by the system-call tracer, which delays the first rename's return)
// ends the step only once the second is made.
TEST(EndSignals, NoSignalFallsBetweenTheTwoBookFiles) {
  const std::string tracer = "/usr/bin/strace";
  const std::vector<std::string> traced = {"-f", "-qq", "-o", "/dev/null", "-e", "trace=/^rename",
                                           "-e", "inject=/^rename:delay_exit=3000000:when=1"};
  BinaryRun probe;
  probe.args = traced;
  probe.args.push_back("/bin/true");
  if (access(tracer.c_str(), X_OK) != 0 || RunBinary(tracer, probe).exit_code != 0)
    GTEST_SKIP() << "no system-call tracer that can delay a call here";
  ScratchDir dir;
  WriteBytes(dir.path + "/temp.dat", TempFileBytes({{1, 1}, {2, -1}, {3, 0}}));
  const std::string book = dir.path + "/book.bin", index = dir.path + "/index.dat";
  WriteBytes(book, OLD);
  WriteBytes(index, OLD);
  BinaryRun run;
  run.args = traced;
  run.args.insert(run.args.end(), {TOLVAR_BINARY, "-buildbook"});
  run.working_dir = dir.path;
  run.timeout_seconds = 60;
  run.env = {"ASAN_OPTIONS=detect_leaks=0"};  // the leak check cannot run under a tracer
  run.send_signal = SIGTERM;  // to the step itself, not to the tracer: sent here
  bool signalled = false;
  run.signal_when = [&](int pid) {
    if (signalled || ReadBytes(book) == OLD || ReadBytes(index) != OLD) return false;
    const int step = ChildOf(pid);
    signalled = step != 0 && kill(step, SIGTERM) == 0;
    return false;
  };
  const BinaryResult result = RunBinary(tracer, run);
  ASSERT_TRUE(signalled) << result.out << result.err;
  EXPECT_EQ(result.signal, SIGTERM) << result.out << result.err;
  EXPECT_EQ(ReadBytes(book).size(), 3u * BOOK_RECORD_BYTES);
  EXPECT_EQ(ReadBytes(index).size(), size_t(BOOK_INDEX_BYTES)) << "book.bin is new, index.dat is not";
  EXPECT_EQ(TemporaryNames(dir.path), std::vector<std::string>{});
}

// Eight moves at each of six plies, every line of them: a tree of 299592 nodes.
std::string ManyMasterBookLines() {
  std::string text;
  for (int line = 0; line < 8 * 8 * 8 * 8 * 8 * 8; line++)
    for (int ply = 0, rest = line; ply < 6; ply++, rest /= 8)
      text += {char('a' + rest % 8), char('3' + ply % 4), ply < 5 ? ' ' : '\n'};
  return text;
}

// The engine compiles learn.txt into learn.bin at start-up. Ended while it writes the tree, it
// leaves no learn.bin cut short, which, newer than the text, every later start would read: the
// next start reads the whole text again.
TEST(EndSignals, AStartEndedWhileItWritesLearnBinLeavesNoCutTree) {
  const std::string text = ManyMasterBookLines();
  const uintmax_t tree_bytes = 299592 * 8;
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; attempt++) {
    ScratchDir dir;
    const std::string tree = dir.path + "/learn.bin";
    WriteBytes(dir.path + "/learn.txt", text);
    const time_t written = time(nullptr) - 100;
    const utimbuf older = {written, written};
    ASSERT_EQ(utime((dir.path + "/learn.txt").c_str(), &older), 0);
    BinaryRun run;
    run.input = "xboard\nquit\n";
    run.working_dir = dir.path;
    run.timeout_seconds = 120;
    run.send_signal = SIGTERM;
    bool looked = false;
    run.signal_when = [&](int pid) {
      if (looked || NamesStartingWith(dir.path, {"learn.bin"}).empty()) return false;
      looked = true;
      return caught = CaughtAt(pid, [&] {
               std::error_code error;
               const uintmax_t bytes = fs::file_size(tree, error);
               return !NamesStartingWith(dir.path, {"learn.bin."}).empty() || (!error && bytes < tree_bytes);
             });
    };
    const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
    if (!caught) continue;
    EXPECT_EQ(result.signal, SIGTERM) << result.out << result.err;
    EXPECT_EQ(NamesStartingWith(dir.path, {"learn.bin."}), std::vector<std::string>{});
    BinaryRun again;
    again.input = "xboard\nquit\n";
    again.working_dir = dir.path;
    again.timeout_seconds = 120;
    const BinaryResult next = RunBinary(TOLVAR_BINARY, again);
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_NE(next.out.find("\n299592 nodes\n"), std::string::npos) << next.out.substr(0, 2000);
    EXPECT_EQ(next.out.find("Damaged file!"), std::string::npos);
  }
  if (!caught) GTEST_SKIP() << "learn.bin was written too fast to be caught at it";
}

// A damaged table beside a whole one in tb/, for "-tbdir tb": the engine makes its links' folder
// at start-up in the folder returned, which the run is to have as its TMPDIR.
std::string TablesThatNeedTheLinksFolder(const ScratchDir& dir) {
  const std::string temporary = dir.path + "/tmp";
  fs::create_directory(temporary);
  fs::create_directory(dir.path + "/tb");
  fs::copy_file(GAVIOTA_DIR + "/krk.gtb.cp4", dir.path + "/tb/krk.gtb.cp4");
  WriteBytes(dir.path + "/tb/kqk.gtb.cp4", "not a table");
  return temporary;
}

// The links' folder is made at start-up when a damaged table lies beside whole ones; the
// signal ends the program, in the EPD runner or the xboard mode, and the folder goes with it.
struct LinksRow {
  const char* what;
  std::vector<std::string> args;  // after -tbdir tb
  int signal_number;
};

void PrintTo(const LinksRow& row, std::ostream* os) { *os << row.what; }

const std::vector<LinksRow> links_rows = {
    {"an EPD run interrupted", {"-analyse", "krk.epd", "-maxtime", "100", "-maxply", "60"}, SIGINT},
    {"an EPD run terminated", {"-analyse", "krk.epd", "-maxtime", "100", "-maxply", "60"}, SIGTERM},
    {"the xboard mode terminated", {}, SIGTERM},
    {"the xboard mode interrupted", {}, SIGINT},
};

class LinksRows : public testing::TestWithParam<LinksRow> {};

TEST_P(LinksRows, TheLinksFolderGoesWithTheProgram) {
  if (!HaveGaviotaTables()) GTEST_SKIP() << NO_TABLES;
  const LinksRow& row = GetParam();
  ScratchDir dir;
  const std::string temporary = TablesThatNeedTheLinksFolder(dir);
  WriteBytes(dir.path + "/krk.epd", "r7/8/8/4k3/8/8/8/3RK3 w - - bm Rd4;\n");
  BinaryRun run;
  run.args = {"-tbdir", "tb"};
  run.args.insert(run.args.end(), row.args.begin(), row.args.end());
  run.close_input = false;  // an interface that ends its engine keeps talking to it till then
  run.working_dir = dir.path;
  run.timeout_seconds = 60;
  run.env = {"TMPDIR=" + temporary};
  run.send_signal = row.signal_number;
  bool seen = false;
  run.signal_when = [&](int) { return seen = !LinksFolders(temporary).empty(); };
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_TRUE(seen);
  EXPECT_EQ(result.signal, row.signal_number) << result.out << result.err;
  EXPECT_EQ(LinksFolders(temporary), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(dir.path + "/tb/krk.gtb.cp4"), ReadBytes(GAVIOTA_DIR + "/krk.gtb.cp4"));
}

INSTANTIATE_TEST_SUITE_P(EndSignals, LinksRows, testing::ValuesIn(links_rows), RowName<LinksRow>);

// A job whose output goes into a pipe that closes early, as `tolvar ... | head` does: the pipe is
// closed once the job is under way, its temporary name made.
struct BrokenPipeRow {
  const char* what;
  std::vector<std::string> args;
  const char* kept;       // the user's file, which stays as it was
  const char* closed_at;  // the output after which the pipe is closed
};

void PrintTo(const BrokenPipeRow& row, std::ostream* os) { *os << row.what; }

const std::vector<BrokenPipeRow> broken_pipe_rows = {
    // step 1 echoes the games it reads: far more than a pipe holds
    {"step 1", {"-pgnsource", "games.pgn"}, "temp.dat", "[Event "},
    {"an EPD run", {"-analyse", "suite.epd", "-maxtime", "0.2", "-maxply", "4"}, "notfound.epd", "Analysing position : "},
};

class BrokenPipeRows : public testing::TestWithParam<BrokenPipeRow> {};

TEST_P(BrokenPipeRows, EndTheJobAsTheOtherSignalsDo) {
  const BrokenPipeRow& row = GetParam();
  ScratchDir dir;
  std::string games;
  for (int i = 0; i < 4000; i++) games += PgnGame("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6", "1-0");
  WriteBytes(dir.path + "/games.pgn", games);
  std::string suite;
  for (int i = 0; i < 10; i++) suite += "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm a3;\n";
  WriteBytes(dir.path + "/suite.epd", suite);
  WriteBytes(dir.path + "/" + row.kept, OLD);
  BinaryRun run;
  run.args = row.args;
  run.working_dir = dir.path;
  run.timeout_seconds = 120;
  run.close_output_at = row.closed_at;
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  ASSERT_NE(result.out.find(row.closed_at), std::string::npos) << result.out << result.err;
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, SIGPIPE) << result.out << result.err;
  EXPECT_EQ(ReadBytes(dir.path + "/" + row.kept), OLD);
  EXPECT_EQ(NamesStartingWith(dir.path, {"temp.dat.", "notfound.epd."}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EndSignals, BrokenPipeRows, testing::ValuesIn(broken_pipe_rows), RowName<BrokenPipeRow>);

// An interface that closes its end of the engine's output while the engine analyses: the engine
// ends with the broken-pipe signal at its next line, and its tablebase links' folder goes too.
TEST(EndSignals, AnInterfaceThatClosesTheEnginesOutputTakesTheLinksFolderWithIt) {
  if (!HaveGaviotaTables()) GTEST_SKIP() << NO_TABLES;
  ScratchDir dir;
  const std::string temporary = TablesThatNeedTheLinksFolder(dir);
  BinaryRun run;
  run.args = {"-tbdir", "tb"};
  run.input = "xboard\nprotover 2\npost\nanalyze\n";
  run.close_input = false;
  run.working_dir = dir.path;
  run.timeout_seconds = 60;
  run.env = {"TMPDIR=" + temporary};
  run.close_output_at = "feature done=1";
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, SIGPIPE) << result.out << result.err;
  EXPECT_EQ(LinksFolders(temporary), std::vector<std::string>{});
}

// An interface that goes away, both pipes closed, while the engine thinks of its move with its
// thinking lines off and a depth it would need days for: no one can take the move, so the search
// stops and the engine ends with the broken pipe as it writes it.
TEST(EndSignals, AnInterfaceThatGoesAwayWhileTheEngineThinksEndsIt) {
  BinaryRun run;
  run.input = "xboard\nprotover 2\nnew\nnopost\nsd 40\ngo\n";
  run.timeout_seconds = 30;
  run.close_output_at = "epd diagram : ";  // the last line before the search
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_FALSE(result.timed_out) << result.out;
  EXPECT_EQ(result.signal, SIGPIPE) << result.out << result.err;
}

// At a terminal the engine reads keys with the terminal's echo off; its output into a pipe that
// closes early (`tolvar | head`) ends it at the next line, which a typed command brings, and the
// terminal gets its mode back.
TEST(EndSignals, AtATerminalTheBrokenPipeGivesTheTerminalItsModeBack) {
  int terminal, engine_side;
  ASSERT_EQ(openpty(&terminal, &engine_side, nullptr, nullptr, nullptr), 0);
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  ScratchDir dir;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(engine_side, STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    signal(SIGPIPE, SIG_DFL);  // as from a shell
    if (chdir(dir.path.c_str()) != 0) _exit(127);
    execl(TOLVAR_BINARY, TOLVAR_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(output[1]);
  auto echoing = [&] {
    termios mode;
    return tcgetattr(engine_side, &mode) == 0 && (mode.c_lflag & ECHO) != 0 && (mode.c_lflag & ICANON) != 0;
  };
  // the banner is printed just before the keys are read
  std::string out;
  for (int waited = 0; waited < 3000 && (out.find("Version") == std::string::npos || echoing()); waited++) {
    pollfd ready = {output[0], POLLIN, 0};
    char buffer[4096];
    if (poll(&ready, 1, 10) > 0) {
      const ssize_t n = read(output[0], buffer, sizeof buffer);
      if (n > 0) out.append(buffer, size_t(n));
    }
  }
  EXPECT_FALSE(echoing()) << out;
  close(output[0]);
  ASSERT_EQ(write(terminal, "new\n", 4), 4);
  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 3000 && (ended = waitpid(pid, &status, WNOHANG)) == 0; waited++) usleep(10000);
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << out;
  EXPECT_TRUE(echoing()) << "the terminal was left without its echo";
  close(terminal);
  close(engine_side);
}

}  // namespace
