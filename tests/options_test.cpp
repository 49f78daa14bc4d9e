// The command-line parser and the job it selects, run in-process on the start-up settings; the
// check of the numbers each job reads, through the real binary.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "front_end/flags.h"
#include "front_end/options.h"
#include "front_end/startup.h"
#include "tests/run_binary.h"

namespace {

// Copy of every global the parser or SelectJob touches in these tests, so each row and test can
// start from the program's start-up values.
struct Settings {
  const char *epd_file_name, *out_file_name, *config_tag, *pgn_source, *temp_file_name, *tb_dir;
  int32_t xboard_mode, epd_analysis, max_time, max_ply, hash_size, build_book_mode, max_book_moves, epd_mode;
};

// Pointers are copied, not the strings, which is enough to put back the same values.
Settings Current() {
  return {epd_file_name, out_file_name, config_tag, pgn_source, temp_file_name, tb_dir, xboard_mode,
          epd_analysis, max_time, max_ply, hash_size, build_book_mode, max_book_moves, epd_mode};
}

// Writes a snapshot back field by field; rows call it between parses because SetUp runs only once
// per test.
void Restore(const Settings& s) {
  epd_file_name = s.epd_file_name;
  out_file_name = s.out_file_name;
  config_tag = s.config_tag;
  pgn_source = s.pgn_source;
  temp_file_name = s.temp_file_name;
  tb_dir = s.tb_dir;
  xboard_mode = s.xboard_mode;
  epd_analysis = s.epd_analysis;
  max_time = s.max_time;
  max_ply = s.max_ply;
  hash_size = s.hash_size;
  build_book_mode = s.build_book_mode;
  max_book_moves = s.max_book_moves;
  epd_mode = s.epd_mode;
}

// A null setting shows as '(none)', so unset and set names compare as strings.
std::string Text(const char* s) { return s ? s : "(none)"; }

// Every test starts from the settings the program starts with and leaves them so.
class Options : public testing::Test {
 protected:
  // Taken before any parse, so saved holds the start-up values.
  void SetUp() override { saved = Current(); }
  // Restoring here keeps later tests in the same process from seeing this test's options.
  void TearDown() override { Restore(saved); }
  // Parses the arguments (argv[0] added) and returns what the parser printed.
  std::string Parse(std::vector<std::string> args) {
    // The parser gets c_str pointers, so the strings are moved into the fixture, which outlives
    // the call and the checks that read the settings.
    storage = std::move(args);
    storage.insert(storage.begin(), "tolvar");
    std::vector<const char*> argv;
    for (const std::string& a : storage) argv.push_back(a.c_str());
    testing::internal::CaptureStdout();
    ParseOptions(int(argv.size()), argv.data());
    // Only what ParseOptions printed is returned; its effect shows in the globals.
    return testing::internal::GetCapturedStdout();
  }
  Settings saved;
  std::vector<std::string> storage;  // the settings point into it
};

// The defaults with no arguments parsed, and XBOARD as the job they select.
TEST_F(Options, StartValues) {
  EXPECT_EQ(Text(epd_file_name), "(none)");
  EXPECT_EQ(Text(out_file_name), "(none)");
  EXPECT_EQ(xboard_mode, 1);
  EXPECT_EQ(epd_analysis, 0);
  // In hundredths of a second, as -maxtime 0.5 giving 50 shows, so 26000 is 260 seconds.
  EXPECT_EQ(max_time, 26000);
  EXPECT_EQ(max_ply, 8);
  EXPECT_EQ(Text(config_tag), "unknown configuration");
  EXPECT_EQ(hash_size, 18);
  EXPECT_EQ(Text(pgn_source), "(none)");
  EXPECT_EQ(Text(temp_file_name), "temp.dat");
  EXPECT_EQ(build_book_mode, 0);
  EXPECT_EQ(max_book_moves, 12);
  EXPECT_EQ(Text(tb_dir), "E:/tbs");
  EXPECT_EQ(SelectJob(), Job::XBOARD);
}

// One row: the arguments, then the one setting that is read back and what it must be.
struct SettingRow {
  std::vector<std::string> args;
  // Reads the setting the row checks and returns it as text, so rows of different types share one
  // table.
  std::string (*read)();
  std::string expected;
};

// Row readers: numeric settings as decimal text, names through Text.
std::string MaxTime() { return std::to_string(max_time); }
std::string MaxPly() { return std::to_string(max_ply); }
std::string HashSize() { return std::to_string(hash_size); }
std::string MaxBookMoves() { return std::to_string(max_book_moves); }
std::string Tag() { return Text(config_tag); }
std::string OutFile() { return Text(out_file_name); }
std::string TempFile() { return Text(temp_file_name); }
std::string TbDir() { return Text(tb_dir); }
std::string EpdFile() { return Text(epd_file_name); }
std::string PgnSource() { return Text(pgn_source); }
std::string EpdMode() { return std::to_string(epd_mode); }
// Both mode flags as 'analysis/xboard', since -analyse and -xboard switch between them.
std::string Modes() { return std::to_string(epd_analysis) + "/" + std::to_string(xboard_mode); }

// The values the parser itself stores, before any job checks their range.
TEST_F(Options, SettingsFromValues) {
  // Worked values: -maxtime multiplies by 100 and drops the fraction, so 1.999 gives 199 and
  // -0.019 gives -1; 1e30 stops at INT32_MAX, and nan or a word gives 0. Integers allow a leading
  // blank and sign and ignore trailing text, while a leading letter gives 0. An option without its
  // value keeps the default, the last repeat wins, and -tag takes the next word even when it
  // starts with '-'.
  const std::vector<SettingRow> rows = {
      {{"-maxtime", "0.5"}, MaxTime, "50"},
      {{"-maxtime", "2.5"}, MaxTime, "250"},
      {{"-maxtime", "abc"}, MaxTime, "0"},
      {{"-maxtime", "1.999"}, MaxTime, "199"},
      {{"-maxtime", "-0.019"}, MaxTime, "-1"},
      {{"-maxtime", "1e30"}, MaxTime, std::to_string(INT32_MAX)},
      {{"-maxtime", "nan"}, MaxTime, "0"},
      {{"-maxtime"}, MaxTime, "26000"},
      {{"-maxply", " +12x"}, MaxPly, "12"},
      {{"-maxply", "-3"}, MaxPly, "-3"},
      {{"-maxply", "x12"}, MaxPly, "0"},
      {{"-maxply", "99999999999"}, MaxPly, std::to_string(INT32_MAX)},
      {{"-hashsize", "22"}, HashSize, "22"},
      {{"-hashsize"}, HashSize, "18"},
      {{"-hashsize", "20", "-hashsize", "19"}, HashSize, "19"},
      {{"-max_book_moves", "30"}, MaxBookMoves, "30"},
      {{"-tag", "-x"}, Tag, "-x"},
      {{"-tagged", "fast"}, Tag, "fast"},
      {{"-outfile", "report.txt"}, OutFile, "report.txt"},
      {{"-tempfile", "t.dat"}, TempFile, "t.dat"},
      {{"-tbdir", "a;b,c"}, TbDir, "a;b,c"},
      {{"-analyse", "tests.epd"}, EpdFile, "tests.epd"},
      {{"-analyse", "tests.epd"}, Modes, "1/0"},
      {{"-analyse", "tests.epd", "-xboard"}, Modes, "0/1"},
      {{"-analyse"}, Modes, "0/1"},
      {{"-pgnsource", "games.pgn"}, PgnSource, "games.pgn"},
      {{"-epdmode"}, EpdMode, "1"},
      {{"bare", "-maxply", "5"}, MaxPly, "5"},
  };
  for (const SettingRow& row : rows) {
    // Every row parses from the start values, not from what the last row left.
    Restore(saved);
    std::string shown;
    for (const std::string& a : row.args) shown += a + " ";
    // Puts the arguments into any failure message of this row.
    SCOPED_TRACE(shown);
    Parse(row.args);
    EXPECT_EQ(row.read(), row.expected);
  }
}

// One line for each unknown option, a lone '-' included; words without '-' pass silently;
// -hashsize reports its value, 18 when none follows and 0 for a word; -tag swallows the -q after
// it, and the spellings near known options print nothing.
TEST_F(Options, Output) {
  struct Row {
    std::vector<std::string> args;
    std::string printed;
  };
  const std::vector<Row> rows = {
      {{"-q"}, "Unknown parameter : -q\n"},
      {{"-q", "word", "-"}, "Unknown parameter : -q\nUnknown parameter : -\n"},
      {{"-hashsize"}, "hashsize : 18\n"},
      {{"-hashsize", "abc"}, "hashsize : 0\n"},
      {{"-tag", "-q", "-hashsize", "21"}, "hashsize : 21\n"},
      {{"--xboard", "-xboardfoo", "-buildbookx"}, ""},
      {{"-tag"}, ""},
  };
  for (const Row& row : rows) {
    Restore(saved);
    EXPECT_EQ(Parse(row.args), row.printed);
  }
}

// The later of -analyse and -xboard decides between them; a PGN source with -analyse selects the
// PGN step, -buildbook wins in either order, and -tempfile alone changes no job.
TEST_F(Options, JobSelection) {
  struct Row {
    std::vector<std::string> args;
    Job job;
  };
  const std::vector<Row> rows = {
      {{}, Job::XBOARD},
      {{"-analyse", "tests.epd", "-xboard"}, Job::XBOARD},
      {{"-xboard", "-analyse", "tests.epd"}, Job::ANALYSE_EPD},
      {{"-analyse", "tests.epd", "-pgnsource", "games.pgn"}, Job::PGN_TO_TEMP_FILE},
      {{"-pgnsource", "games.pgn", "-buildbook"}, Job::BUILD_BOOK},
      {{"-buildbook", "-analyse", "tests.epd"}, Job::BUILD_BOOK},
      {{"-tempfile", "t.dat"}, Job::XBOARD},
  };
  for (const Row& row : rows) {
    Restore(saved);
    Parse(row.args);
    // The argument count tells the rows apart in a failure message.
    EXPECT_EQ(SelectJob(), row.job) << row.args.size();
  }
}

}  // namespace

namespace {

// The files a user has in the directory where a job runs: a PGN collection and the files of
// both book steps, an EPD suite with a report and the missed positions of an earlier run.
const std::map<std::string, std::string> user_files = {
    {"games.pgn", "[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n"},
    {"temp.dat", "the temp file of an earlier step"},
    {"book.bin", "an earlier book"},
    {"index.dat", "an earlier index"},
    {"stats.txt", "earlier statistics"},
    {"suite.epd", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm Ra8; id \"a\";\n"},
    {"report.txt", "an earlier report"},
    {"notfound.epd", "k7/8/1K6/8/8/8/8/7R w - - bm Rh2; id \"b\";\n"},
};

// A value that is not a number in the range of its setting is refused by the job that reads the
// setting, before the job opens any file: every file there was stays as it was and none is added.
// The edges of each range are taken.
TEST(OptionValues, ANumberOutsideItsRangeIsRefusedBeforeAnyFileIsTouched) {
  struct Row {
    std::vector<std::string> args;
    std::string message;  // empty: the value is taken
    // 1 for a refusal, 255 where the xboard mode's fatal report ends the program, 0 when the job
    // runs.
    int exit_code;
  };
  // The PGN step, which reads -max_book_moves.
  const std::vector<std::string> step_1 = {"-pgnsource", "games.pgn"};
  // The EPD analysis with a report file, which reads -maxtime, -maxply and -hashsize.
  const std::vector<std::string> runner = {"-analyse", "suite.epd", "-outfile", "report.txt"};
  std::vector<Row> rows;
  // Builds one refusal row: the job's arguments with option and value appended, and the exact
  // message naming the range.
  auto add = [&rows](std::vector<std::string> args, const std::string& option, const std::string& value,
                     const std::string& range, int exit_code = 1) {
    args.insert(args.end(), {option, value});
    rows.push_back({args, option + " must be " + range + ", not \"" + value + "\"\n", exit_code});
  };
  // Refused above 1000000 (1000001 and values near the int32 limit), at 0 and below, and for
  // words, trailing text or nothing at all.
  for (const char* value : {"1073741824", "2147483648", "0", "-1", "abc", "12x", "", "1000001"})
    add(step_1, "-max_book_moves", value, "a whole number from 1 to 1000000");
  // The top of the range, 21474836 seconds, is 2147483600 hundredths, below INT32_MAX; 21474837
  // would be 2147483700, above it, and 0.001 lies under the 0.01 floor; nan, inf and a trailing s
  // are refused too.
  for (const char* value : {"abc", "0", "-1", "nan", "inf", "1e30", "0.001", "21474837", "2.5s"})
    add(runner, "-maxtime", value, "a number of seconds from 0.01 to 21474836");
  for (const char* value : {"0", "-1", "abc", "1000001", "4.5", "99999999999"})
    add(runner, "-maxply", value, "a whole number from 1 to 1000000");
  // 17 and 25 are the edges; 16 and 26 fall outside.
  for (const char* value : {"16", "26", "abc", "18x", ""})
    add(runner, "-hashsize", value, "a whole number from 17 to 25");
  // The xboard mode ends a bad table size through its fatal report, as it always has.
  for (const char* value : {"18x", "abc"}) add({}, "-hashsize", value, "a whole number from 17 to 25", 255);
  // Accepted book-move values, including blanks around the number.
  for (const char* value : {"1", "1000000", " 12 "})
    rows.push_back({{"-pgnsource", "games.pgn", "-max_book_moves", value}, "", 0});
  // The lower and upper edges of each analysis range are taken, as is a leading plus sign.
  rows.push_back({{"-analyse", "suite.epd", "-maxtime", "0.01", "-maxply", "1", "-hashsize", "17"}, "", 0});
  rows.push_back({{"-analyse", "suite.epd", "-maxtime", "21474836", "-maxply", "3", "-hashsize", "+18"}, "", 0});
  rows.push_back({{"-analyse", "suite.epd", "-maxtime", "0.3", "-maxply", "1000000"}, "", 0});

  for (const Row& row : rows) {
    std::string shown;
    for (const std::string& a : row.args) shown += "[" + a + "] ";
    SCOPED_TRACE(shown);
    // A fresh directory per row, filled with the user's files, so any file written, removed or
    // changed shows in its contents.
    ScratchDir dir;
    for (const auto& [name, bytes] : user_files) std::ofstream(dir.path + "/" + name, std::ios::binary) << bytes;
    BinaryRun run;
    run.args = row.args;
    run.working_dir = dir.path;
    // The real program runs in that directory with the row's arguments.
    BinaryResult r = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(r.exit_code, row.exit_code) << r.out << r.err;
    if (row.message.empty()) {
      EXPECT_EQ(r.out.find(" must be "), std::string::npos) << r.out;
      // A taken value lets the job run, and the job changes the directory.
      EXPECT_NE(DirectoryContents(dir.path), user_files) << "the job ran";
      continue;
    }
    // The refusal starts a line of its own.
    EXPECT_NE(r.out.find("\n" + row.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("InitHT ["), std::string::npos) << r.out;
    // Nothing added, removed or changed.
    EXPECT_EQ(DirectoryContents(dir.path), user_files);
    // In the xboard mode the fatal report follows the refusal directly.
    if (row.exit_code == 255) {
      const std::string fatal_report = "Error in file hash in line 28 \nInvalid hash table size\n";
      EXPECT_NE(r.out.find(row.message + fatal_report), std::string::npos) << r.out;
    }
  }
}

}  // namespace
