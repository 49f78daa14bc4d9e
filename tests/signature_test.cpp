// The search's signature: the node counts of the bench search at a small depth. Any change to
// move order, pruning, extensions or the evaluation moves them; a change meant only for speed or
// shape must not. When a change is meant to alter the search, record the new counts here and
// give the old and new totals in its commit message.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/run_binary.h"

namespace {

constexpr int SIGNATURE_DEPTH = 6;
constexpr uint64_t SIGNATURE_TOTAL = 1150309;
const uint64_t signature_by_position[] = {
    13814, 61539, 49804, 45724, 29816, 79951, 71563, 46204, 39117, 42235, 26351, 99244, 63787, 85287, 41537,
    72976, 29216, 111379, 19316, 45365, 3969,  2977,  2771,  1081,  1387,  1596,  11167, 36027, 911,   14198};

// The number that follows the word " nodes " in a line, or -1.
long long NodesField(const std::string& line) {
  const size_t at = line.find("nodes ");
  if (at == std::string::npos) return -1;
  return std::strtoll(line.c_str() + at + 6, nullptr, 10);
}

TEST(SearchSignature, BenchSearchVisitsTheRecordedNodes) {
  BinaryRun run;
  run.args = {"search", std::to_string(SIGNATURE_DEPTH)};
  run.timeout_seconds = 120;
  const BinaryResult result = RunBinary(TOLVAR_BENCH_BINARY, run);
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  long long total = -1;
  size_t position = 0;
  for (const std::string& line : SplitLines(result.out)) {
    if (line.rfind("nodes ", 0) == 0) {
      total = NodesField(line);
    } else if (NodesField(line) >= 0 && position < std::size(signature_by_position)) {
      EXPECT_EQ(uint64_t(NodesField(line)), signature_by_position[position])
          << "bench position " << position + 1 << " moved: " << line;
      position++;
    }
  }
  EXPECT_EQ(position, std::size(signature_by_position)) << result.out;
  EXPECT_EQ(total, (long long)SIGNATURE_TOTAL)
      << "search signature moved: recorded " << SIGNATURE_TOTAL << " nodes, now " << total;
}

}  // namespace
