// How the book steps put their files in place, driven through the real binary: a name that is a
// symbolic link has its target replaced and stays a link, a name as long as the system allows is
// taken, and a rename that fails is named with the system's reason.
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "opening_books/bookfile.h"
#include "tests/book_building.h"
#include "tests/book_files.h"
#include "tests/left_names.h"
#include "tests/row_name.h"

namespace {

namespace fs = std::filesystem;

const std::string GAME = PgnGame("1. e4 e5 2. Nf3 Nc6", "1-0");
const std::string OLD = "the old bytes";

// The temporary names of the files a step writes, left in the directory, its real/ or its sub/.
std::vector<std::string> TemporaryNames(const std::string& dir) {
  std::vector<std::string> left;
  for (const std::string& in : {dir, dir + "/real", dir + "/sub"})
    for (const std::string& name :
         NamesStartingWith(in, {"temp.dat.", "book.bin.", "index.dat.", "t.dat.", "b.bin.", "i.dat."}))
      left.push_back(name);
  return left;
}

// The files a step writes, reached through links: each link's name and the text it holds, which
// is read from the link's directory ('@' stands for the scratch directory's absolute path).
struct LinkRow {
  const char* what;
  std::vector<std::pair<std::string, std::string>> links;
  bool book_step;  // step 2 (book.bin, index.dat), else step 1 (temp.dat)
  std::vector<std::string> targets;  // the files that must hold the new data, the links' ends
};

void PrintTo(const LinkRow& row, std::ostream* os) { *os << row.what; }

const std::vector<LinkRow> link_rows = {
    {"a temporary file linked into another directory", {{"temp.dat", "real/t.dat"}}, false, {"real/t.dat"}},
    {"a temporary file linked by an absolute path", {{"temp.dat", "@/real/t.dat"}}, false, {"real/t.dat"}},
    {"a chain of two links", {{"temp.dat", "middle.dat"}, {"middle.dat", "real/t.dat"}}, false, {"real/t.dat"}},
    {"a second link read from its own directory",
     {{"temp.dat", "real/hop.dat"}, {"real/hop.dat", "t.dat"}}, false, {"real/t.dat"}},
    {"a link to a file not there yet", {{"temp.dat", "real/new.dat"}}, false, {"real/new.dat"}},
    {"both book files linked", {{"book.bin", "real/b.bin"}, {"index.dat", "real/i.dat"}}, true,
     {"real/b.bin", "real/i.dat"}},
};

class LinkRows : public testing::TestWithParam<LinkRow> {};

TEST_P(LinkRows, TheLinkStaysAndItsTargetIsReplaced) {
  const LinkRow& row = GetParam();
  ScratchDir dir;
  fs::create_directory(dir.path + "/real");
  WriteBytes(dir.path + "/games.pgn", GAME);
  ASSERT_EQ(RunTolvarIn(dir, {"-pgnsource", "games.pgn", "-tempfile", "plain.dat"}).exit_code, 0);
  const std::string records = ReadBytes(dir.path + "/plain.dat");
  ASSERT_FALSE(records.empty());
  std::string book, index;
  if (row.book_step) {
    fs::copy_file(dir.path + "/plain.dat", dir.path + "/temp.dat");
    ASSERT_EQ(RunTolvarIn(dir, {"-buildbook"}).exit_code, 0);
    book = ReadBytes(dir.path + "/book.bin");
    index = ReadBytes(dir.path + "/index.dat");
    fs::remove(dir.path + "/book.bin");
    fs::remove(dir.path + "/index.dat");
  }
  for (const auto& [link, target] : row.links) {
    const std::string text = target[0] == '@' ? dir.path + target.substr(1) : target;
    fs::create_symlink(text, dir.path + "/" + link);
  }
  for (const std::string& target : row.targets)
    if (target != "real/new.dat") WriteBytes(dir.path + "/" + target, OLD);

  const BinaryResult result = row.book_step ? RunTolvarIn(dir, {"-buildbook"})
                                            : RunTolvarIn(dir, {"-pgnsource", "games.pgn", "-tempfile", "temp.dat"});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  for (const auto& [link, target] : row.links) {
    EXPECT_TRUE(fs::is_symlink(dir.path + "/" + link)) << link << " is no longer a link";
    if (fs::is_symlink(dir.path + "/" + link)) {
      const std::string text = target[0] == '@' ? dir.path + target.substr(1) : target;
      EXPECT_EQ(fs::read_symlink(dir.path + "/" + link).string(), text);
    }
  }
  if (row.book_step) {
    EXPECT_TRUE(ReadBytes(dir.path + "/" + row.targets[0]) == book);
    EXPECT_TRUE(ReadBytes(dir.path + "/" + row.targets[1]) == index);
  } else {
    EXPECT_EQ(ReadBytes(dir.path + "/" + row.targets[0]), records);
  }
  EXPECT_EQ(TemporaryNames(dir.path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ReplacedFiles, LinkRows, testing::ValuesIn(link_rows), RowName<LinkRow>);

// The system takes names of up to 255 bytes; the temporary name beside one so long is cut to fit.
TEST(ReplacedFiles, ATemporaryFileNameAsLongAsTheSystemTakes) {
  ScratchDir dir;
  fs::create_directory(dir.path + "/sub");
  WriteBytes(dir.path + "/games.pgn", GAME);
  ASSERT_EQ(RunTolvarIn(dir, {"-pgnsource", "games.pgn", "-tempfile", "plain.dat"}).exit_code, 0);
  for (size_t length : {250, 255}) {
    SCOPED_TRACE(length);
    const std::string name = "sub/" + std::string(length, 'n');
    const BinaryResult result = RunTolvarIn(dir, {"-pgnsource", "games.pgn", "-tempfile", name});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(ReadBytes(dir.path + "/" + name), ReadBytes(dir.path + "/plain.dat"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path + "/sub"), fs::directory_iterator()), 1)
        << "a temporary name is left in sub";
    fs::remove(dir.path + "/" + name);
  }
  const BinaryResult longer =
      RunTolvarIn(dir, {"-pgnsource", "games.pgn", "-tempfile", "sub/" + std::string(256, 'n')});
  EXPECT_NE(longer.exit_code, 0);
  EXPECT_NE(longer.out.find("Cannot create temp file sub/nnn"), std::string::npos) << longer.out;
  EXPECT_TRUE(fs::is_empty(dir.path + "/sub"));
}

// A link to a device (to /dev/null, say) is written through: moving a file over the link's end
// would replace the device itself. The device is one of the test's own, a copy of /dev/null.
TEST(ReplacedFiles, ALinkToADeviceIsWrittenThroughTheDeviceStays) {
  ScratchDir dir;
  const std::string device = dir.path + "/null";
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no right to make a device here";
  WriteBytes(dir.path + "/games.pgn", GAME);
  ASSERT_EQ(RunTolvarIn(dir, {"-pgnsource", "games.pgn"}).exit_code, 0);
  for (const char* name : {"t.dat", "book.bin", "index.dat"}) fs::create_symlink(device, dir.path + "/" + name);
  const BinaryResult first = RunTolvarIn(dir, {"-pgnsource", "games.pgn", "-tempfile", "t.dat"});
  EXPECT_EQ(first.exit_code, 0) << first.out;
  const BinaryResult second = RunTolvarIn(dir, {"-buildbook"});
  EXPECT_EQ(second.exit_code, 0) << second.out;
  EXPECT_TRUE(fs::is_character_file(device)) << "the device was replaced";
  for (const char* name : {"t.dat", "book.bin", "index.dat"}) EXPECT_TRUE(fs::is_symlink(dir.path + "/" + name));
  EXPECT_EQ(TemporaryNames(dir.path), std::vector<std::string>{});
}

// A file that cannot be replaced even by its owner: the rename onto it fails.
class Immutable {
 public:
  explicit Immutable(const std::string& path) : path_(path) { done_ = Set(FS_IMMUTABLE_FL); }
  ~Immutable() {
    if (done_) Set(0);
  }
  bool done() const { return done_; }

 private:
  bool Set(int flag) {
    const int fd = open(path_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = flag ? flags | flag : flags & ~FS_IMMUTABLE_FL;
    set = set && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return set;
  }
  std::string path_;
  bool done_ = false;
};

// The book's files and the temporary file are renamed into place last: a rename that fails is
// named with its reason, the step fails, the file stays as it was and no temporary name is left.
TEST(ReplacedFiles, ARenameThatFailsIsNamedWithItsReason) {
  struct Row {
    const char* file;
    std::vector<std::string> args;
  };
  for (const Row& row : {Row{"temp.dat", {"-pgnsource", "games.pgn"}}, Row{"index.dat", {"-buildbook"}},
                         Row{"book.bin", {"-buildbook"}}}) {
    SCOPED_TRACE(row.file);
    ScratchDir dir;
    WriteBytes(dir.path + "/games.pgn", GAME);
    ASSERT_EQ(RunTolvarIn(dir, {"-pgnsource", "games.pgn"}).exit_code, 0);
    WriteBytes(dir.path + "/" + row.file, OLD);
    Immutable fixed(dir.path + "/" + row.file);
    if (!fixed.done()) GTEST_SKIP() << "this file system cannot make a file immutable (or we may not)";
    const BinaryResult result = RunTolvarIn(dir, row.args);
    EXPECT_NE(result.exit_code, 0);
    const std::string said = "Cannot rename " + std::string(row.file) + ".";
    const std::vector<std::string> lines = SplitLines(result.out);
    const auto line =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(said, 0) == 0; });
    ASSERT_NE(line, lines.end()) << result.out;
    EXPECT_EQ(line->substr(said.size() + 6), std::string(" to ") + row.file + ": Operation not permitted");
    EXPECT_EQ(result.out.find("Cannot open"), std::string::npos) << result.out;
    EXPECT_EQ(ReadBytes(dir.path + "/" + row.file), OLD);
    EXPECT_EQ(TemporaryNames(dir.path), std::vector<std::string>{});
    if (row.args[0] == "-buildbook") {
      EXPECT_NE(ReadBytes(dir.path + "/stats.txt").find(said), std::string::npos);
    }
  }
}

// True while the process waits to take a lock that another holds (the system's list of locks
// shows it behind an arrow).
bool WaitsForALock(int pid) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream words(line);
    std::string number, arrow, kind, advisory, mode, owner;
    words >> number >> arrow >> kind >> advisory >> mode >> owner;
    if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid)) return true;
  }
  return false;
}

// Step 2 runs into one directory take turns to put their pairs in place: while another program
// has the directory, the step waits with its files whole beside the old ones, then puts both in
// place when its turn comes; ended while it waits, it leaves the old pair.
TEST(ReplacedFiles, Step2WaitsItsTurnToPutTheBookInPlace) {
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "ended while it waits" : "its turn comes");
    ScratchDir dir;
    WriteBytes(dir.path + "/games.pgn", GAME);
    ASSERT_EQ(RunTolvarIn(dir, {"-pgnsource", "games.pgn"}).exit_code, 0);
    const std::string book = dir.path + "/book.bin", index = dir.path + "/index.dat";
    WriteBytes(book, OLD);
    WriteBytes(index, OLD);
    int other = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the step must not hold it too
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    BinaryRun run;
    run.args = {"-buildbook"};
    run.working_dir = dir.path;
    run.send_signal = SIGTERM;
    bool waited = false;
    run.signal_when = [&](int pid) {
      if (waited || !WaitsForALock(pid)) return false;
      waited = true;
      EXPECT_EQ(ReadBytes(book), OLD);
      EXPECT_EQ(ReadBytes(index), OLD);
      EXPECT_EQ(TemporaryNames(dir.path).size(), 2u);
      if (!ended) close(other), other = -1;
      return ended;
    };
    const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
    if (other >= 0) close(other);
    EXPECT_TRUE(waited) << "the step did not wait for its turn";
    if (ended) {
      EXPECT_EQ(result.signal, SIGTERM) << result.out;
      EXPECT_EQ(ReadBytes(book), OLD);
      EXPECT_EQ(ReadBytes(index), OLD);
    } else {
      EXPECT_EQ(result.exit_code, 0) << result.out;
      EXPECT_EQ(ReadBytes(book).size(), 4u * BOOK_RECORD_BYTES);
      EXPECT_EQ(ReadBytes(index).size(), size_t(BOOK_INDEX_BYTES));
    }
    EXPECT_EQ(TemporaryNames(dir.path), std::vector<std::string>{});
  }
}

// The engine opens the two book files between the turns of the programs that put pairs in
// place there: while one has the directory, it waits, and then plays from the pair it finds.
TEST(ReplacedFiles, TheEngineOpensTheBookBetweenTheTurnsOfBookBuilding) {
  ScratchDir dir;
  WriteBytes(dir.path + "/games.pgn", GAME);
  ASSERT_EQ(RunTolvarIn(dir, {"-pgnsource", "games.pgn"}).exit_code, 0);
  ASSERT_EQ(RunTolvarIn(dir, {"-buildbook"}).exit_code, 0);
  WriteBytes(dir.path + "/learn.txt", "1. e4!\n");  // so the book, when read, gives the move
  int other = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  BinaryRun run;
  run.working_dir = dir.path;
  run.input = "xboard\nwhite\ngo\nquit\n";
  run.close_input = false;
  run.send_signal = SIGTERM;  // never sent: the look only lets the directory go
  bool waited = false;
  run.signal_when = [&](int pid) {
    if (other < 0 || !WaitsForALock(pid)) return false;
    waited = true;
    close(other), other = -1;
    return false;
  };
  const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  if (other >= 0) close(other);
  EXPECT_TRUE(waited) << "the engine did not wait for the directory";
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(result.out.find("Cannot open"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Best book moves in this position : "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nmove e2e4\n"), std::string::npos) << result.out;
}

}  // namespace
