// The position files lie in the repository with all their positions, and a file that is
// missing or empty fails the test that reads it instead of leaving that test without cases.
#include "tests/data_files.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/run_binary.h"

namespace {

TEST(DataFiles, EverySuiteHoldsItsPositions) {
  struct Row {
    const char* file;
    long positions;  // lines with a ';': the records, each with its counts or best moves
  };
  const Row rows[] = {{"perft.epd", 128}, {"mate2.epd", 166}, {"mate3.epd", 375}, {"bratko-kopec.epd", 24}};
  for (const Row& row : rows) {
    const std::vector<std::string> lines = DataFileLines(row.file);
    auto record = [](const std::string& line) { return line.find(';') != std::string::npos; };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), record), row.positions) << row.file;
  }
}

TEST(DataFiles, AMissingOrEmptyFileFailsTheTest) {
  ScratchDir dir;
  static std::string missing, empty;  // the failure checks below may not name local variables
  missing = dir.path + "/missing.epd";
  empty = dir.path + "/empty.epd";
  std::ofstream{empty};
  EXPECT_NONFATAL_FAILURE(LinesOfFile(missing), "cannot read the test data file " + missing);
  EXPECT_NONFATAL_FAILURE(LinesOfFile(empty), "the test data file " + empty + " is empty");
  EXPECT_NONFATAL_FAILURE(DataFileText("no-such-suite.epd"), "no-such-suite.epd");
}

}  // namespace
