// The files the engine reads from its working directory at start-up (book.bin, index.dat,
// learn.txt, learn.bin), each in turn a pipe that no one writes: the real binary names it,
// leaves it out, and starts and plays as a chess interface expects, never waiting for a writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "opening_books/bookfile.h"
#include "tests/book_files.h"
#include "tests/engine_session.h"
#include "tests/row_name.h"

namespace {

struct PipeRow {
  const char* what;
  const char* pipe;  // the name that is a pipe
  std::vector<std::pair<const char*, std::string>> files;  // regular files beside it
  int text_age = 0;  // seconds learn.txt is older than now (negative: the pipe is the older)
  const char* said;  // the line that names the pipe
  const char* also;  // another line of the start, "" for none
};

void PrintTo(const PipeRow& row, std::ostream* os) { *os << row.what; }

const std::string EMPTY_INDEX(BOOK_INDEX_BYTES, '\0');
const std::string LEARN_TEXT = "e4! e5\n";

const std::vector<PipeRow> pipe_rows = {
    {"index.dat", "index.dat", {{"book.bin", ""}}, 0, "Cannot open index.dat: not a regular file", ""},
    {"book.bin", "book.bin", {{"index.dat", EMPTY_INDEX}}, 0, "Cannot open book.bin: not a regular file", ""},
    {"learn.txt", "learn.txt", {}, 0, "Cannot open learn.txt: not a regular file", ""},
    // newer than the text, so the tree is read
    {"learn.bin newer than learn.txt", "learn.bin", {{"learn.txt", LEARN_TEXT}}, 100,
     "Cannot open learn.bin: not a regular file", "1 nodes"},
    // older than the text, so the text is read and the tree would be written again
    {"learn.bin older than learn.txt", "learn.bin", {{"learn.txt", LEARN_TEXT}}, -100,
     "Cannot write learn.bin: not a regular file", "2 nodes"},
};

void SetAge(const std::string& path, int seconds) {
  const time_t when = time(nullptr) - seconds;
  const utimbuf times = {when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

class PipeRows : public testing::TestWithParam<PipeRow> {};

TEST_P(PipeRows, IsNamedAndLeftOutAndTheEngineStartsAndPlays) {
  const PipeRow& row = GetParam();
  ScratchDir dir;
  const std::string pipe = dir.path + "/" + row.pipe;
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  for (const auto& [name, bytes] : row.files) WriteBytes(dir.path + "/" + name, bytes);
  if (row.text_age > 0) SetAge(dir.path + "/learn.txt", row.text_age);
  if (row.text_age < 0) SetAge(pipe, -row.text_age);
  EngineSession engine({}, dir.path);
  ASSERT_TRUE(engine.Started());
  engine.SendLines({"xboard", "protover 2"});
  ASSERT_TRUE(engine.WaitFor("feature done=1", 30)) << engine.Output();
  engine.SendLines({"new", "st 1", "go"});
  EXPECT_TRUE(engine.WaitFor("\nmove ", 60)) << engine.Output();
  engine.Send("quit");
  EXPECT_EQ(engine.Finish(), 0);
  const std::vector<std::string> lines = SplitLines(engine.Output());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), row.said), 1) << engine.Output();
  if (*row.also) {
    EXPECT_EQ(std::count(lines.begin(), lines.end(), row.also), 1) << engine.Output();
  }
  struct stat status;
  ASSERT_EQ(stat(pipe.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe was replaced";
}

INSTANTIATE_TEST_SUITE_P(StartUpFiles, PipeRows, testing::ValuesIn(pipe_rows), RowName<PipeRow>);

}  // namespace
