// The one way a lower floor calls a higher one. Folders reach downward only (front_end ->
// search -> board_and_moves, opening_books -> board_and_moves, platform from anywhere); where
// the engine's design has a lower floor call up, it calls an entry of `seam`, and start-up
// fills every entry in one place (InstallSeam, front_end/seam.h). An entry nobody installed
// stops the program with its name. Inside the search only the input poll (every 2048 nodes)
// and, with five men or fewer, the tablebase finders are called.
#pragma once
#include <cstdint>

#include "platform/tbindex.h"

struct Seam {
  // Set-up of a position (board_and_moves): the search forgets its tables and history.
  void (*clear_search_tables)();
  // A game move (board_and_moves): the search's history ages.
  void (*age_history)();
  // After "Captured king !" (board_and_moves): the search's moves down to the ply.
  void (*print_search_path)(int ply);
  // The one fatal report (search, opening_books); it does not return.
  void (*fatal_error)(const char* message, const char* file, int32_t line);
  // The search's budget check, every 2048 nodes: pending input is read.
  void (*poll_input)();
  // The root search asks the opening book: the move for the side to move, 0 for none.
  uint32_t (*probe_book)(int side);
  // "." during a search (the input layer): the command handler's status line. Both lie in
  // front_end, but the command handler reaches the input layer (its hint searches through the
  // engine's move, which looks at the queue), so a direct call back would close a loop.
  void (*print_search_status)();
  // "hint" during a ponder search (the input layer, as the status line): the move pondered on.
  void (*print_ponder_hint)();
  // The tablebase index functions (platform) find the men through the search's finders:
  // the king, and the first, second and third man of a kind; 127 for a missing man.
  int32_t (*find_king_square)(const PieceCodeArray& board);
  int32_t (*find_nth_square[3])(const PieceCodeArray& board, uint32_t code);
};

extern Seam seam;

// Every entry as it is before start-up: each stops the program with its name.
extern const Seam uninstalled_seam;
