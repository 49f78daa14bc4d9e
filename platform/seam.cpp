#include "platform/seam.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A call through an entry that start-up did not fill: a program put together without
// InstallSeam. Going on would silently drop what the call was for.
[[noreturn]] void Uninstalled(const char* entry) {
  std::fflush(stdout);
  std::fprintf(stderr, "Seam entry %s was called but never installed: start-up must call InstallSeam\n", entry);
  std::abort();
}

}  // namespace

constexpr Seam uninstalled_seam = {
    [] { Uninstalled("clear_search_tables"); },
    [] { Uninstalled("age_history"); },
    [](int) { Uninstalled("print_search_path"); },
    [](const char*, const char*, int32_t) { Uninstalled("fatal_error"); },
    [] { Uninstalled("poll_input"); },
    [](int) -> uint32_t { Uninstalled("probe_book"); },
    [] { Uninstalled("print_search_status"); },
    [] { Uninstalled("print_ponder_hint"); },
    [](const PieceCodeArray&) -> int32_t { Uninstalled("find_king_square"); },
    {[](const PieceCodeArray&, uint32_t) -> int32_t { Uninstalled("find_nth_square[0]"); },
     [](const PieceCodeArray&, uint32_t) -> int32_t { Uninstalled("find_nth_square[1]"); },
     [](const PieceCodeArray&, uint32_t) -> int32_t { Uninstalled("find_nth_square[2]"); }},
};

Seam seam = uninstalled_seam;
