#include "front_end/seam.h"

#include "front_end/commands.h"
#include "front_end/fatal.h"
#include "front_end/flags.h"
#include "front_end/input.h"
#include "opening_books/book.h"
#include "platform/seam.h"
#include "search/ordering.h"
#include "search/plies.h"
#include "search/root.h"
#include "search/tablebases.h"

namespace {

// The root search's way to the book: the book files opened at the start of the xboard job,
// weighed as the play-state flags say. The other jobs open no book, and it has no move then.
Move ProbeOpeningBook(int side) { return ProbeBook(opening_book, side, analyze_mode != 0, edited_position != 0); }

void ReadNoInput() {}

}  // namespace

void InstallSeam(SearchInput input) {
  seam.clear_search_tables = ClearSearchTables;
  seam.age_history = AgeHistory;
  seam.print_search_path = PrintSearchPath;
  seam.fatal_error = FatalError;
  seam.poll_input = input == SearchInput::STANDARD_INPUT ? CheckInput : ReadNoInput;
  seam.probe_book = ProbeOpeningBook;
  seam.print_search_status = PrintSearchStatus;
  seam.print_ponder_hint = PrintPonderHint;
  seam.find_king_square = FindKingSquare;
  seam.find_nth_square[0] = FindFirstPieceSquare;
  seam.find_nth_square[1] = FindSecondPieceSquare;
  seam.find_nth_square[2] = FindThirdPieceSquare;
}
