// Every test binary run starts with the start-up tables built and the seam installed, as the
// engine does; the searches of the tests read no input.
#include <gtest/gtest.h>

#include "board_and_moves/tables.h"
#include "front_end/seam.h"

namespace {
struct TablesEnvironment : ::testing::Environment {
  void SetUp() override {
    InitTables();
    InstallSeam(SearchInput::NONE);
  }
};
const auto* const tables_environment = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);
}  // namespace
