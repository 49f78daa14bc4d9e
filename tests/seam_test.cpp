// The seam through which lower floors call up: start-up fills every entry, and a program that
// forgot to stops at the first call with the entry's name instead of going on without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "front_end/seam.h"
#include "platform/seam.h"

namespace {

// This is the entry count only while every member of Seam is a function pointer of the size of
// void (*)(); Slots relies on the same layout.
constexpr size_t ENTRIES = sizeof(Seam) / sizeof(void (*)());

// Copies a Seam's bytes into one integer per entry, so entries of different function types can be
// compared by address in a single loop.
std::vector<uintptr_t> Slots(const Seam& s) {
  std::vector<uintptr_t> slots(ENTRIES);
  std::memcpy(slots.data(), &s, sizeof(Seam));
  return slots;
}

TEST(Seam, StartUpInstallsEveryEntry) {
  for (SearchInput input : {SearchInput::STANDARD_INPUT, SearchInput::NONE}) {
    InstallSeam(input);
    const std::vector<uintptr_t> installed = Slots(seam), uninstalled = Slots(uninstalled_seam);
    // Every entry must differ from its uninstalled default, under both search inputs.
    for (size_t i = 0; i < ENTRIES; i++) EXPECT_NE(installed[i], uninstalled[i]) << "entry " << i;
  }
  // Ends on the NONE installation, whatever the loop left, for the tests that follow in the same
  // process.
  InstallSeam(SearchInput::NONE);
}

TEST(Seam, AnUninstalledEntryStopsTheProgramWithItsName) {
  const PieceCodeArray empty = {};
  const std::vector<std::pair<const char*, std::function<void()>>> rows = {
      {"clear_search_tables", [] { seam.clear_search_tables(); }},
      {"age_history", [] { seam.age_history(); }},
      {"print_search_path", [] { seam.print_search_path(3); }},
      {"fatal_error", [] { seam.fatal_error("message", "file", 1); }},
      {"poll_input", [] { seam.poll_input(); }},
      {"probe_book", [] { seam.probe_book(1); }},
      {"print_search_status", [] { seam.print_search_status(); }},
      {"print_ponder_hint", [] { seam.print_ponder_hint(); }},
      {"find_king_square", [&] { seam.find_king_square(empty); }},
      {"find_nth_square\\[2\\]", [&] { seam.find_nth_square[2](empty, 1); }},
  };
  for (const auto& [name, call] : rows) {
    // EXPECT_DEATH runs the block in a child process, so overwriting the global seam there leaves
    // this process's seam intact; its message is a regular expression, hence the escaped brackets
    // in the last row.
    EXPECT_DEATH(
        {
          seam = uninstalled_seam;
          call();
        },
        std::string("Seam entry ") + name + " was called but never installed")
        << name;
  }
}

}  // namespace
