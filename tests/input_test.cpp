// The input poll and the command queue: the words acted on at arrival, the queue, the pages,
// pipe and terminal reading, and the end of input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "front_end/flags.h"
#include "front_end/input.h"
#include "platform/console.h"
#include "platform/seam.h"
#include "search/clock.h"
#include "tests/seam_entry.h"

namespace {

// PrintBanner's output, which is also printed after a version request and after the last help or
// about page.
const char* const BANNER = "Tolvar\nVersion 1.069 QV\n";

// Each "press enter to continue" ends a page, after which one input line is read and discarded.
// Help has two such waits.
const char* const HELP_PAGES =
    "\n"
    "Command line options :\n\n\n"
    "Analysing :\n\n"
    "-analyse <epd filename>\n"
    "-outfile <filename to write results to>\n"
    "-maxtime <max time for a position to be analysed in seconds (float)>\n"
    "-maxply <max ply to analyse a position: the deepest iteration, 1 ply and up>\n"
    "-tag <engine configuration description when analysing EPDs>\n"
    "-epdmode : epd output\n\n\n"
    "Playing:\n\n"
    "-xboard\n\n\n"
    "press enter to continue\n"
    "General options:\n\n"
    "-hashsize <x : integer between 17 and 25> hash size will have 2^x entries\n"
    "-tbdir xxx : path to the tablebases files : default E:/tbs\n\n\n"
    "press enter to continue\n"
    "Building an opening book :\n\n"
    "it's done in two steps :\n"
    "pgn -> temp file -> opening book\n\n"
    "example :\n\n"
    "tolvar.exe -pgnsource book.pgn -tempfile temp.dat -max_book_moves 15\n"
    "then\n"
    "tolvar.exe -tempfile temp.dat -buildbook\n"
    "after which you may delete temp.dat\n\n"
    "Be warned, it's a slow process and takes\n"
    "lots of memory if you want a big book.\n\n"
    "-pgnsource <name of the file to build the book from>\n"
    "-tempfile <name of the temporary file default temp.dat>\n"
    "-max_book_moves <number of moves to include from each match\n"
    " into the book, default 12>\n"
    "-buildbook : builds the book from the temp file\n\n";

// "about" and "info" share these pages. Their first page carries one wait and these carry one
// more, for two waits in all.
const char* const ABOUT_PAGES_AFTER_THE_FIRST =
    "\n"
    "Install notes :\n\n\n"
    "copy tolvar.exe to your winboard directory and whether\n"
    "start winboard with : winboard /fcp tolvar.exe\n"
    "or enter tolvar.exe as the first chess program in\n"
    "winboard startup menu\n\n\n"
    "You can use Tolvar from the command line to analyze\n"
    "an epd file, see below.\n\n\n"
    "press enter to continue\n"
    "To use an opening book, you need either to download\n"
    "a small book from my page or build one from a pgn file,\n"
    "see below how. In either case, copy afterwards\n"
    "the resulting index.dat and book.bin to the winboard directory\n\n";

// Standard input of this process replaced by a pipe the test writes into.
class StdinPipe {
 public:
  // The original standard input is kept in saved_. The read end is put on descriptor 0 and its
  // first copy closed, so once the writer is closed, reads see the end of input.
  StdinPipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    saved_ = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    writer_ = fds[1];
  }
  // Closes the writer before putting the saved standard input back, so no reader is left waiting
  // on an open pipe.
  ~StdinPipe() {
    CloseWriter();
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  void Write(const std::string& bytes) {
    EXPECT_EQ(write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Safe to call twice: -1 marks the writer as closed. This lets a test end the input before the
  // pipe goes out of scope.
  void CloseWriter() {
    if (writer_ >= 0) close(writer_);
    writer_ = -1;
  }

 private:
  int saved_ = -1;
  int writer_ = -1;
};

class Input : public ::testing::Test {
 protected:
  // time_budget starts at 1000 because a stop sets it to -1. Every test reads -1 as "the running
  // search was told to stop". Status lines are counted through the seam instead of being printed.
  void SetUp() override {
    command_queue.count = 0;
    input_length = 0;
    input_is_pipe = 1;
    searching = pondering = analyze_mode = force_mode = 0;
    time_budget = 1000;
    status_lines = 0;
    installed_status_printer = seam.print_search_status;
    seam.print_search_status = CountStatusLine;
  }
  void TearDown() override { seam.print_search_status = installed_status_printer; }

  void (*installed_status_printer)() = nullptr;

  // The seam takes a plain function pointer, so the counter is static rather than a member a
  // lambda would have to capture.
  static void CountStatusLine() { ++status_lines; }

  // Hands one finished line to AddToQueue and returns what it wrote.
  static std::string Arrive(const std::string& line) {
    // Skips reading: the line is put straight into input_line, cut to LINE_BYTES - 1 characters,
    // and AddToQueue is called on it.
    std::snprintf(input_line, LINE_BYTES, "%s", line.c_str());
    ::testing::internal::CaptureStdout();
    AddToQueue();
    return Output();
  }

  static std::string Output() {
    // Flushes stdout so that printf output still in the buffer reaches the capture before it ends.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }

  static std::vector<std::string> Queued() {
    return std::vector<std::string>(command_queue.lines, command_queue.lines + command_queue.count);
  }

  // Polls a few times (each poll ends at a backspace) and returns what was written.
  static std::string Poll(int times = 1) {
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < times; ++i) CheckInput();
    return Output();
  }

  static inline int status_lines = 0;
};

// Each row gives the search state on arrival, whether the line is queued, whether it stops the
// search (time_budget becomes -1), the force and analyze flags afterwards, and the status lines
// printed. "exit" keeps analyze_mode at 1: it is only queued, so the mode ends when the queue is
// worked. A move, matched as square, square and an optional piece, stops only a ponder or analysis
// search. Words match only as the whole, exact line.
TEST_F(Input, WordsActedOnAtArrival) {
  struct Row {
    const char* line;
    int32_t searching, pondering, analyze;
    bool queued, stops;
    int32_t force_after, analyze_after;
    int status;
  };
  const std::vector<Row> rows = {
      {"force", 0, 0, 0, true, true, 1, 0, 0},
      {"force", 1, 0, 0, true, true, 1, 0, 0},  // the engine's own search ends without a move
      {"force", 1, 1, 0, true, true, 1, 0, 0},
      {"force", 0, 1, 0, true, true, 1, 0, 0},
      {"undo", 0, 0, 0, true, true, 0, 0, 0},
      {"remove", 1, 0, 0, true, true, 0, 0, 0},
      {"edit", 0, 0, 0, true, true, 0, 0, 0},
      {"black", 0, 0, 0, true, true, 0, 0, 0},
      {"white", 0, 0, 0, true, true, 0, 0, 0},
      {"exit", 1, 0, 1, true, true, 0, 1, 0},
      {"analyze", 0, 0, 0, true, true, 0, 1, 0},
      {"time", 1, 0, 0, true, true, 0, 0, 0},
      {"otim", 1, 0, 0, true, true, 0, 0, 0},
      {"time 6000", 1, 0, 0, true, false, 0, 0, 0},  // the usual form stops nothing
      {"otim 6000", 1, 0, 0, true, false, 0, 0, 0},
      {"?", 1, 0, 0, false, true, 0, 0, 0},
      {"?", 0, 0, 0, false, true, 0, 0, 0},
      {".", 1, 0, 0, false, false, 0, 0, 1},  // the status line, nothing queued
      {".", 1, 0, 1, true, false, 0, 1, 0},   // in analysis: queued and ignored
      {".", 0, 0, 0, true, false, 0, 0, 0},
      {"e2e4", 1, 1, 0, true, true, 0, 0, 0},  // stops the ponder search
      {"e2e4", 1, 0, 1, true, true, 0, 1, 0},  // stops the analysis search
      {"e7e8q", 1, 1, 0, true, true, 0, 0, 0},
      {"h8a1", 1, 0, 1, true, true, 0, 1, 0},
      {"e2e4", 1, 0, 0, true, false, 0, 0, 0},  // the engine's own search: the move waits
      {"e2e4", 0, 0, 1, true, false, 0, 1, 0},  // no search runs
      {"i2e4", 1, 1, 0, true, false, 0, 0, 0},
      {"e9e4", 1, 1, 0, true, false, 0, 0, 0},
      {"e2e", 1, 1, 0, true, false, 0, 0, 0},
      {"Force", 1, 0, 0, true, false, 0, 0, 0},  // exact and case-sensitive
      {"force ", 1, 0, 0, true, false, 0, 0, 0},
      {" quit", 0, 0, 0, true, false, 0, 0, 0},
      {"quit now", 0, 0, 0, true, false, 0, 0, 0},
      {"helps", 0, 0, 0, true, false, 0, 0, 0},
      {"", 0, 0, 0, true, false, 0, 0, 0},
      {"new", 0, 0, 0, true, false, 0, 0, 0},
      // A new game, a new position or the game's end ends any search, the engine's own too.
      {"new", 1, 1, 0, true, true, 0, 0, 0},
      {"new", 1, 0, 1, true, true, 0, 1, 0},
      {"new", 1, 0, 0, true, true, 0, 0, 0},
      {"setboard 4k3/8/8/8/8/8/8/4K3 w - -", 1, 0, 1, true, true, 0, 1, 0},
      {"setboard 4k3/8/8/8/8/8/8/4K3 w - -", 1, 1, 0, true, true, 0, 0, 0},
      {"setboard 4k3/8/8/8/8/8/8/4K3 w - -", 1, 0, 0, true, true, 0, 0, 0},
      {"result 1-0 {White mates}", 1, 1, 0, true, true, 0, 0, 0},
      {"result 1-0 {White mates}", 1, 0, 0, true, true, 0, 0, 0},
      {"result 1-0 {White mates}", 0, 0, 0, true, false, 0, 0, 0},
      {"newgame", 1, 1, 0, true, false, 0, 0, 0},
  };
  for (const Row& r : rows) {
    // SetUp is run again for each row, so one row's globals cannot leak into the next.
    SetUp();
    searching = r.searching;
    pondering = r.pondering;
    analyze_mode = r.analyze;
    std::string out = Arrive(r.line);
    std::string context = std::string("line [") + r.line + "] searching " +
                          std::to_string(r.searching) + " pondering " +
                          std::to_string(r.pondering) + " analyze " + std::to_string(r.analyze);
    EXPECT_EQ(out, std::string("AddTo Queue [") + r.line + "]\n") << context;
    EXPECT_EQ(Queued(), r.queued ? std::vector<std::string>{r.line} : std::vector<std::string>{})
        << context;
    // 1000 unchanged means nothing was stopped.
    EXPECT_EQ(time_budget, r.stops ? -1 : 1000) << context;
    EXPECT_EQ(force_mode, r.force_after) << context;
    EXPECT_EQ(analyze_mode, r.analyze_after) << context;
    EXPECT_EQ(status_lines, r.status) << context;
  }
}

// "quit" exits the process inside AddToQueue, so each case runs in a child process and must end
// with code 0.
TEST_F(Input, QuitEndsTheProgramAtOnceEvenInASearch) {
  for (int32_t in_search : {0, 1}) {
    searching = in_search;
    EXPECT_EXIT(
        {
          std::snprintf(input_line, LINE_BYTES, "quit");
          AddToQueue();
        },
        ::testing::ExitedWithCode(0), "")
        << "searching " << in_search;
  }
}

TEST_F(Input, VersionPrintsTheBannerAndIsNotQueued) {
  // Standard input is a pipe, not the test runner's terminal, so the banner leaves input_is_pipe
  // at 1 instead of switching to key mode.
  StdinPipe in;
  EXPECT_EQ(Arrive("version"), std::string("AddTo Queue [version]\n") + BANNER);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(input_is_pipe, 1);
}

TEST_F(Input, HelpAndAboutPagesEachWaitForALine) {
  struct Row {
    const char* word;
    std::string pages;
  };
  const std::string about_first =
      "\nTolvar 1.069 QV\n\n"
      "Release date : version 1.069 QV, development release\n"
      "Author : Maskoren\n"
      "Contact : see the notes that come with the program\n"
      "Tolvar is a chess engine for xboard (WinBoard protocol, version 2).\n"
      "It also analyses EPD test suites and builds its opening book from PGN games.\n\n"
      "press enter to continue\n";
  const std::vector<Row> rows = {
      {"help", HELP_PAGES},
      {"about", about_first + ABOUT_PAGES_AFTER_THE_FIRST},
      {"info", about_first + ABOUT_PAGES_AFTER_THE_FIRST},
  };
  for (const Row& r : rows) {
    SetUp();
    // Three lines are waiting: the two page waits take "first" and "second", and "e2e4" stays in
    // the pipe for the poll after.
    StdinPipe in;
    in.Write("first\nsecond\ne2e4\n");
    // Even with a search running, these words do not stop it: time_budget stays at 1000.
    searching = 1;
    EXPECT_EQ(Arrive(r.word), std::string("AddTo Queue [") + r.word + "]\n" + r.pages + BANNER)
        << r.word;
    EXPECT_TRUE(Queued().empty()) << r.word;
    EXPECT_EQ(time_budget, 1000) << r.word;
    // The two waits took the two lines after the word; the third is still there.
    Poll();
    EXPECT_EQ(Queued(), std::vector<std::string>{"e2e4"}) << r.word;
  }
}

// Only one line is there for two waits. Once it is used, the end of input ends the second wait,
// and the rest of the pages and the banner still print.
TEST_F(Input, PageWaitEndsAtTheEndOfInput) {
  StdinPipe in;
  in.Write("only one line\n");
  in.CloseWriter();
  std::string out = Arrive("help");
  EXPECT_EQ(out, std::string("AddTo Queue [help]\n") + HELP_PAGES + BANNER);
}

TEST_F(Input, QueueKeepsSixtyLinesAndDropsTheNextWithAMessage) {
  for (int i = 0; i < QUEUE_LINES; ++i) Arrive("line " + std::to_string(i));
  ASSERT_EQ(command_queue.count, QUEUE_LINES);
  EXPECT_EQ(Arrive("one too many"),
            "AddTo Queue [one too many]\nAddToQueue : queue full, line dropped [one too many]\n");
  EXPECT_EQ(command_queue.count, QUEUE_LINES);
  EXPECT_STREQ(command_queue.lines[QUEUE_LINES - 1], "line 59");
  // A full queue still lets the stop words act.
  searching = 1;
  Arrive("?");
  EXPECT_EQ(time_budget, -1);

  PopQueueLine();
  EXPECT_EQ(command_queue.count, QUEUE_LINES - 1);
  EXPECT_STREQ(command_queue.lines[0], "line 1");
  EXPECT_STREQ(command_queue.lines[QUEUE_LINES - 2], "line 59");
  searching = 0;
  Arrive("fits again");
  EXPECT_STREQ(command_queue.lines[QUEUE_LINES - 1], "fits again");
}

TEST_F(Input, PopQueueLineMovesTheOthersDown) {
  for (const char* line : {"a", "b", "c"}) Arrive(line);
  PopQueueLine();
  EXPECT_EQ(Queued(), (std::vector<std::string>{"b", "c"}));
  PopQueueLine();
  PopQueueLine();
  EXPECT_TRUE(Queued().empty());
  // Popping an empty queue leaves the count at 0, not below.
  PopQueueLine();  // an empty queue stays empty
  EXPECT_EQ(command_queue.count, 0);
}

// partial is input_length after the poll: the characters held until their line ends. CR and LF
// each end a line, so CR LF yields an extra empty line between the two.
TEST_F(Input, PipeLinesAndLineEnds) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> queued;
    int32_t partial;
  };
  const std::vector<Row> rows = {
      {"one line", "e2e4\n", {"e2e4"}, 0},
      {"several lines in one poll", "new\nforce\ne2e4\n", {"new", "force", "e2e4"}, 0},
      {"CR LF makes an empty line", "new\r\nprint\r", {"new", "", "print"}, 0},
      {"a lone line end", "\n", {""}, 0},
      {"the rest waits for its line end", "new\ne2e", {"new"}, 3},
      {"nothing waiting", "", {}, 0},
  };
  for (const Row& r : rows) {
    SetUp();
    StdinPipe in;
    in.Write(r.bytes);
    std::string out = Poll();
    EXPECT_EQ(Queued(), r.queued) << r.name;
    EXPECT_EQ(input_length, r.partial) << r.name;
    std::string echoes;
    for (const std::string& line : r.queued) echoes += "AddTo Queue [" + line + "]\n";
    EXPECT_EQ(out, echoes) << r.name;
  }
}

// A line's characters are kept in the input buffer across polls until its line end arrives.
TEST_F(Input, PipeLineArrivesOverManyPolls) {
  StdinPipe in;
  in.Write("usermo");
  Poll();
  in.Write("ve e2");
  Poll();
  EXPECT_TRUE(Queued().empty());
  in.Write("e4\n");
  Poll();
  EXPECT_EQ(Queued(), std::vector<std::string>{"usermove e2e4"});
}

// Each backspace ends the poll that reads it. Poll 1 stops at the first. Poll 2 reads "e2e3" and
// removes the 3, leaving length 3. Poll 3 completes "e2e4" and stops at the third backspace. Poll
// 4 reads "new".
TEST_F(Input, PipeBackspaceDropsACharacterAndEndsThePoll) {
  StdinPipe in;
  in.Write("\be2e3\b4\n\bnew\n");
  Poll();  // backspace on an empty line changes nothing
  EXPECT_EQ(input_length, 0);
  Poll();
  EXPECT_EQ(input_length, 3);
  EXPECT_TRUE(Queued().empty());
  Poll();
  EXPECT_EQ(Queued(), std::vector<std::string>{"e2e4"});
  Poll();
  EXPECT_EQ(Queued(), (std::vector<std::string>{"e2e4", "new"}));
}

TEST_F(Input, OverlongLineIsDroppedWhole) {
  // 255 characters is the most a line may hold. Lengths of 254 and 255 are queued whole, while 256
  // and 1000 are dropped with a message, and the next line is still read.
  for (size_t length : {254, 255, 256, 1000}) {
    SetUp();
    StdinPipe in;
    std::string line(length, 'a');
    line.replace(0, 4, "e2e4");
    // The part past 255 characters looks like a move: it must not become one.
    if (length > 260) line.replace(256, 4, "e7e5");
    in.Write(line + "\nnew\n");
    std::string out = Poll();
    if (length <= 255) {
      EXPECT_EQ(Queued(), (std::vector<std::string>{line, "new"})) << length;
    } else {
      EXPECT_EQ(Queued(), std::vector<std::string>{"new"}) << length;
      EXPECT_EQ(out, "CheckInput : line longer than 255 characters dropped\nAddTo Queue [new]\n")
          << length;
    }
  }
}

// A new game stops the search it arrives in, and the move or hint that search finds is for no game.
TEST_F(Input, ANewGameMarksTheRunningSearchReplaced) {
  // Each row gives the line, whether a search runs, and the expected game_replaced. Only "new",
  // "setboard" and "result" arriving during a search set the flag. "newgame" and moves never set
  // it.
  const std::vector<std::tuple<const char*, int32_t, int32_t>> rows = {
      {"new", 1, 1}, {"new", 0, 0}, {"setboard 4k3/8/8/8/8/8/8/4K3 w - -", 1, 1}, {"result 0-1", 1, 1},
      {"newgame", 1, 0}, {"e2e4", 1, 0},
  };
  for (const auto& [line, search, replaced] : rows) {
    SetUp();
    searching = search;
    game_replaced = 0;
    Arrive(line);
    EXPECT_EQ(game_replaced, replaced) << line;
  }
  // game_replaced is global, so it is cleared to keep it from reaching the tests after this one.
  game_replaced = 0;
}

// "hint" while the engine ponders is answered on arrival and not queued: the search it would
// wait for runs until the opponent moves. At any other time it waits in the queue.
TEST_F(Input, HintWhilePonderingIsAnsweredAtOnce) {
  // answers is static so that the captureless lambda, which converts to a plain function pointer,
  // can count calls made through seam.print_ponder_hint.
  static int answers;
  SeamEntry<void (*)()> hint(seam.print_ponder_hint, [] { ++answers; });
  // Each row gives searching, pondering, analyze_mode, and whether "hint" is answered at once.
  // Only a ponder search gets an answer at arrival. Nothing stops the search in any row.
  const std::vector<std::tuple<int32_t, int32_t, int32_t, bool>> rows = {
      {1, 1, 0, true}, {1, 0, 0, false}, {1, 0, 1, false}, {0, 0, 0, false}};
  for (const auto& [search, ponder, analyze, at_once] : rows) {
    SetUp();
    answers = 0;
    searching = search;
    pondering = ponder;
    analyze_mode = analyze;
    Arrive("hint");
    std::string context = std::to_string(search) + std::to_string(ponder) + std::to_string(analyze);
    EXPECT_EQ(answers, at_once ? 1 : 0) << context;
    EXPECT_EQ(Queued(), at_once ? std::vector<std::string>{} : std::vector<std::string>{"hint"}) << context;
    EXPECT_EQ(time_budget, 1000) << context;
  }
}

// Run in a child process each: the end of input, once seen, stays for the life of the program.
TEST_F(Input, EndOfInputQueuesTheLastLineAndStopsOnlyAnEndlessSearch) {
  struct Row {
    const char* what;
    int32_t searching, pondering, analyze;
    bool stops;
  };
  const std::vector<Row> rows = {
      {"no search", 0, 0, 0, false},
      {"the engine's own search goes on to its move", 1, 0, 0, false},
      {"a ponder search", 1, 1, 0, true},
      {"an analysis search", 1, 0, 1, true},
  };
  // The first poll queues "print" and keeps "e2e" unfinished. The second sees the end of input and
  // queues "e2e" as a last line. It stops only a ponder or analysis search, which would otherwise
  // never end. The third poll reads nothing. Exit codes 3 to 7 tell which check failed.
  for (const Row& r : rows) {
    EXPECT_EXIT(
        {
          StdinPipe in;
          in.Write("print\ne2e");
          in.CloseWriter();
          searching = r.searching;
          pondering = r.pondering;
          analyze_mode = r.analyze;
          Poll();
          if (InputEnded() || Queued() != std::vector<std::string>{"print"}) std::exit(3);
          Poll();
          if (!InputEnded() || !LinesWaiting()) std::exit(4);
          if (Queued() != std::vector<std::string>{"print", "e2e"}) std::exit(5);
          if ((time_budget == -1) != r.stops) std::exit(6);
          Poll();  // nothing more is read
          std::exit(command_queue.count == 2 ? 0 : 7);
        },
        ::testing::ExitedWithCode(0), "")
        << r.what;
  }
}

// The first poll on /dev/null marks the input ended and queues nothing, all in a child process
// because the ended state lasts.
TEST_F(Input, InputThatCannotCountItsBytesStillEnds) {
  EXPECT_EXIT(
      {
        int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, STDIN_FILENO);
        CheckInput();
        std::exit(InputEnded() && command_queue.count == 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Input, FullQueueLeavesTheLinesInThePipe) {
  StdinPipe in;
  std::string burst;
  for (int i = 0; i < QUEUE_LINES + 10; ++i) burst += "line " + std::to_string(i) + "\n";
  in.Write(burst);
  std::string out = Poll();
  EXPECT_EQ(command_queue.count, QUEUE_LINES);
  EXPECT_STREQ(command_queue.lines[QUEUE_LINES - 1], "line 59");
  // No search runs: nothing to stop. A running one gives way, so the lines behind can come.
  Poll();
  EXPECT_EQ(time_budget, 1000);
  // With a search running, a full queue with more lines behind it stops the search, so the queue
  // can be worked and emptied.
  searching = 1;
  Poll();
  EXPECT_EQ(time_budget, -1);
  for (int i = 0; i < 5; ++i) PopQueueLine();
  out += Poll();
  EXPECT_EQ(command_queue.count, QUEUE_LINES);
  EXPECT_STREQ(command_queue.lines[QUEUE_LINES - 1], "line 64");
  EXPECT_EQ(out.find("dropped"), std::string::npos);
  while (command_queue.count > 0) PopQueueLine();
  Poll();
  EXPECT_EQ(command_queue.count, 5);
  EXPECT_STREQ(command_queue.lines[4], "line 69");
}

// Edit mode reads its lines from the queue up to the one that starts with '.'.
TEST_F(Input, DotClosingAQueuedEditBlockIsQueuedDuringASearch) {
  searching = 1;
  // During a search, "." normally prints a status line. After a queued "edit" that is still open,
  // though, it is queued as the block's end. Trace: the first "." closes the first block and the
  // second prints. ".x" starts with '.', so it closes the second block and the last "." prints,
  // for 2 status lines.
  for (const char* line : {"edit", "Ke1", ".", ".", "edit", ".x", "."}) Arrive(line);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"edit", "Ke1", ".", "edit", ".x"}));
  EXPECT_EQ(status_lines, 2);
}

// The search matches whole lines only: "force " is not "force", and "new" is not "ne".
TEST_F(Input, LineWaitingLooksForTheWholeLine) {
  for (const char* line : {"new", "force ", "go"}) Arrive(line);
  EXPECT_TRUE(LineWaiting("go"));
  EXPECT_FALSE(LineWaiting("force"));
  EXPECT_FALSE(LineWaiting("ne"));
}

TEST_F(Input, HelpReadFromAPipeNeverWaitsForMoreInput) {
  StdinPipe in;
  in.Write("help\nx\ny\nnew\n");
  // If the poll blocked, SIGALRM would end the process after 30 seconds, turning a hang into a
  // failure. The page waits must take "x" and "y" from what is already in the pipe.
  alarm(30);  // a poll that blocked would hang here
  Poll();
  alarm(0);
  EXPECT_EQ(Queued(), std::vector<std::string>{"new"});
}

// In key mode (input_is_pipe 0) each poll reads one character. Poll 1 meets the backspace on an
// empty line, polls 2 and 3 read "g" and "o", and poll 4 reads CR and queues "go". Five polls on
// "ab\bc\n" give "ac".
TEST_F(Input, TerminalReadsOneKeyAPoll) {
  input_is_pipe = 0;
  StdinPipe in;
  in.Write("\bgo\r");
  Poll();  // backspace on an empty line changes nothing
  EXPECT_EQ(input_length, 0);
  Poll(2);
  EXPECT_EQ(input_length, 2);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(Poll(), "AddTo Queue [go]\n");
  EXPECT_EQ(Queued(), std::vector<std::string>{"go"});
  in.Write("ab\bc\n");
  Poll(5);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"go", "ac"}));
  // Nothing typed: nothing happens; a closed input is left to the terminal's hang-up.
  Poll();
  // In key mode, closing the input is not treated as its end: nothing is queued and the count
  // stays 2.
  in.CloseWriter();
  Poll();
  EXPECT_EQ(command_queue.count, 2);
}

// A pseudo-terminal as standard input, as when a person runs the engine.
TEST_F(Input, BannerPutsATerminalIntoKeyModeAndRestoreTerminalPutsItBack) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  int saved = dup(STDIN_FILENO);
  dup2(terminal, STDIN_FILENO);

  termios before;
  ASSERT_EQ(tcgetattr(STDIN_FILENO, &before), 0);
  // A new pseudo-terminal starts in line mode. The test depends on that, so it can see PrintBanner
  // turn line mode off.
  ASSERT_TRUE(before.c_lflag & ICANON);
  // The 20 ms sleep lets these bytes reach the terminal side, so they are truly typed ahead when
  // PrintBanner runs.
  ASSERT_EQ(write(master, "typed ahead\n", 12), 12);
  usleep(20000);

  ::testing::internal::CaptureStdout();
  // For a terminal, PrintBanner leaves pipe mode, turns off line mode and echo, and throws away
  // what was typed before. This is why "typed ahead" never reaches the queue.
  PrintBanner();
  EXPECT_EQ(Output(), BANNER);
  EXPECT_EQ(input_is_pipe, 0);
  termios during;
  ASSERT_EQ(tcgetattr(STDIN_FILENO, &during), 0);
  EXPECT_FALSE(during.c_lflag & ICANON);
  EXPECT_FALSE(during.c_lflag & ECHO);

  // What was typed before is gone; the terminal's erase key is taken as backspace, and
  // Enter ends the line.
  char keys[] = {'e', '2', 'e', '3', static_cast<char>(before.c_cc[VERASE]), '4', '\r'};
  // The terminal's own erase character works as backspace: "e2e3", erase, "4" gives "e2e4", and CR
  // ends the line. Ten polls are more than the seven keys need.
  ASSERT_EQ(write(master, keys, sizeof keys), static_cast<ssize_t>(sizeof keys));
  usleep(20000);
  Poll(10);
  EXPECT_EQ(Queued(), std::vector<std::string>{"e2e4"});

  // RestoreTerminal turns line mode and echo back on, so the terminal is left as it was found.
  RestoreTerminal();
  termios after;
  ASSERT_EQ(tcgetattr(STDIN_FILENO, &after), 0);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);

  // The runner's standard input is put back before the pseudo-terminal's descriptors are closed.
  dup2(saved, STDIN_FILENO);
  close(saved);
  close(terminal);
  close(master);
}

}  // namespace
