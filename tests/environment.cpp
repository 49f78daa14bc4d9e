// Every test binary run starts with the start-up tables built, as the engine does.
#include <gtest/gtest.h>

#include "board_and_moves/tables.h"

namespace {
struct TablesEnvironment : ::testing::Environment {
  void SetUp() override { InitTables(); }
};
const auto* const tables_environment = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);
}  // namespace
