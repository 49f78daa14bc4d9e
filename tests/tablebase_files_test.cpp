// Odd things where the engine looks for tables at start-up, driven through the real binary: a
// pipe or a directory named like a table, a head that claims four gigabytes of block list, a
// temporary folder that cannot be written, and the links' folders that killed runs left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/book_files.h"
#include "tests/gaviota_tables.h"
#include "tests/left_names.h"
#include "tests/row_name.h"
#include "tests/run_binary.h"

namespace {

namespace fs = std::filesystem;

// The head of a table that claims a block list reaching to 4 GB, the list's first offset right,
// and nothing after it but the zeros of a sparse 8 GB file.
void WriteCraftedHead(const std::string& path) {
  std::string head(8, '\0');
  AppendLittleEndian(head, 32768, 8);  // block size
  head += std::string(16, '\0');
  AppendLittleEndian(head, 0xFFFFFFF0u, 4);  // where the blocks begin
  AppendLittleEndian(head, 0, 4);
  AppendLittleEndian(head, 0xFFFFFFF0u, 4);  // the first block's offset
  WriteBytes(path, head);
  fs::resize_file(path, uintmax_t(8) << 30);
}

struct OddTableRow {
  const char* what;
  void (*make)(const std::string& path);  // makes kqk.gtb.cp4 at the path
  const char* said;
  unsigned long long memory_mb = 0;  // a memory limit for the run, 0: none
};

void PrintTo(const OddTableRow& row, std::ostream* os) { *os << row.what; }

const std::vector<OddTableRow> odd_table_rows = {
    {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
     "Tablebase file tb/kqk.gtb.cp4 is not a regular file and not used"},
    {"a directory", [](const std::string& path) { fs::create_directory(path); },
     "Tablebase file tb/kqk.gtb.cp4 is not a regular file and not used"},
    {"a head claiming four gigabytes of block list", WriteCraftedHead,
     "Tablebase file tb/kqk.gtb.cp4 is damaged and not used", 256},
};

class OddTableRows : public testing::TestWithParam<OddTableRow> {};

// The odd file is named and left out; the whole table beside it is used, and the engine starts
// at once.
TEST_P(OddTableRows, IsNamedAndLeftOut) {
  if (!HaveGaviotaTables()) GTEST_SKIP() << NO_TABLES;
  const OddTableRow& row = GetParam();
  ScratchDir dir;
  fs::create_directory(dir.path + "/tb");
  fs::copy_file(GAVIOTA_DIR + "/krk.gtb.cp4", dir.path + "/tb/krk.gtb.cp4");
  row.make(dir.path + "/tb/kqk.gtb.cp4");
  BinaryRun run;
  run.args = {"-tbdir", "tb"};
  run.input = "quit\n";
  run.working_dir = dir.path;
  run.timeout_seconds = 60;
  if (row.memory_mb) LimitMemory(run, row.memory_mb);
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  const std::vector<std::string> lines = SplitLines(result.out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), row.said), 1) << result.out;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initialized tablebases : 3"), 1) << result.out;
}

INSTANTIATE_TEST_SUITE_P(TablebaseFiles, OddTableRows, testing::ValuesIn(odd_table_rows), RowName<OddTableRow>);

// The links to the whole tables need a folder of their own; where the temporary folder cannot
// take it, the working directory does, and the folder goes at the end.
TEST(TablebaseFiles, AnUnwritableTemporaryFolderIsNamedAndTheWorkingDirectoryServes) {
  if (!HaveGaviotaTables()) GTEST_SKIP() << NO_TABLES;
  ScratchDir dir;
  fs::create_directory(dir.path + "/tb");
  fs::copy_file(GAVIOTA_DIR + "/krk.gtb.cp4", dir.path + "/tb/krk.gtb.cp4");
  WriteBytes(dir.path + "/tb/kqk.gtb.cp4", "not a table");
  WriteBytes(dir.path + "/krk.epd", "8/8/8/4k3/8/8/8/3RK3 w - - bm Rd4;\n");
  BinaryRun run;
  run.args = {"-tbdir", "tb", "-analyse", "krk.epd", "-maxply", "3", "-outfile", "out.epd", "-epdmode"};
  run.working_dir = dir.path;
  run.env = {"TMPDIR=/nonexistent"};
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  const std::vector<std::string> lines = SplitLines(result.out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Cannot make the folder for the tablebase links in /nonexistent (No such file or directory): "
                       "it is made in the working directory"),
            1)
      << result.out;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initialized tablebases : 3"), 1) << result.out;
  // a rook ending scored as a mate only the table can see at three plies
  const std::string report = ReadBytes(dir.path + "/out.epd");
  const size_t score = report.find("; ce ");
  ASSERT_NE(score, std::string::npos) << report;
  EXPECT_GT(std::stoi(report.substr(score + 5)), 30000) << report;
  EXPECT_EQ(LinksFolders(dir.path), std::vector<std::string>{});
}

// A process id that no process has: a child's that has ended and been waited for.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Links' folders that runs killed outright left, in the temporary folder and in the working
// directory, are swept at the next start: the links in them go and then the folders. A folder
// of a running process stays, and so does one that holds anything but links.
TEST(TablebaseFiles, LinksFoldersOfEndedRunsAreSwept) {
  ScratchDir dir;
  const std::string temporary = dir.path + "/tmp", work = dir.path + "/work";
  fs::create_directory(temporary);
  fs::create_directory(work);
  WriteBytes(dir.path + "/table", "a table");
  const std::string ended = std::to_string(EndedProcess()), running = std::to_string(getpid());
  struct Folder {
    std::string path;
    bool holds_a_file;
    bool swept;
  };
  const std::vector<Folder> folders = {
      {temporary + "/tolvar-tables-" + ended + "-a1b2c3", false, true},
      {work + "/tolvar-tables-" + ended + "-d4e5f6", false, true},
      {temporary + "/tolvar-tables-" + running + "-g7h8i9", false, false},
      {temporary + "/tolvar-tables-" + ended + "-j1k2l3", true, false},
      {temporary + "/tolvar-tables-" + ended + "-toolong", false, false},
  };
  for (const Folder& folder : folders) {
    fs::create_directory(folder.path);
    fs::create_symlink(dir.path + "/table", folder.path + "/kqk.gtb.cp4");
    if (folder.holds_a_file) WriteBytes(folder.path + "/notes", "mine");
  }
  BinaryRun run;
  run.args = {"-tbdir", "tb"};
  run.input = "quit\n";
  run.working_dir = work;
  run.env = {"TMPDIR=" + temporary};
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  for (const Folder& folder : folders) {
    EXPECT_EQ(fs::exists(folder.path), !folder.swept) << folder.path;
    if (folder.holds_a_file) { EXPECT_EQ(ReadBytes(folder.path + "/notes"), "mine"); }
  }
  EXPECT_EQ(ReadBytes(dir.path + "/table"), "a table") << "a link's target is never touched";
}

}  // namespace
