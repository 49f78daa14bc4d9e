#include "opening_books/pgn.h"

#include <cinttypes>
#include <cstdio>

#include "opening_books/pgngames.h"
#include "opening_books/pgntokens.h"
#include "opening_books/tempfile.h"
#include "platform/system.h"

namespace {

constexpr int32_t PGN_LINE_SIZE = 1024;  // a longer line arrives in pieces, each fed in turn

void PrintPgnCounts() {
  const PgnCounts& counts = pgn_report.counts;
  printf("%" PRId64 " games read, %" PRId64 " replayed (%" PRId64 " of them up to a move that could not be converted), "
         "%" PRId64 " left out without a result, %" PRId64 " left out from a set-up position\n",
         pgn_report.game_count, counts.replayed, counts.stopped, counts.no_result, counts.set_up);
  if (counts.no_moves > 0) printf("%" PRId64 " left out without moves\n", counts.no_moves);
  if (counts.fragments > 0) printf("%" PRId64 " left out whose moves do not begin at move 1\n", counts.fragments);
  if (counts.disagreeing > 0)
    printf("%" PRId64 " left out whose end marker and Result tag disagree\n", counts.disagreeing);
  for (int64_t i = 0; i < pgn_report.note_count && i < PGN_NOTES; i++) {
    const PgnNote& note = pgn_report.notes[i];
    printf("Line %" PRId64 ": ", note.line);
    if (note.kind == NOTE_MALFORMED_TAG) printf("a malformed tag, read as far as it goes\n");
    else if (note.kind == NOTE_NO_MOVES) printf("a game without moves, left out\n");
    else if (note.kind == NOTE_VARIANT)
      printf("a game of the variant \"%s\", left out with the set-up games\n", note.variant);
    else if (note.kind == NOTE_FRAGMENT && note.plies == 0)
      printf("a game whose moves begin at move %" PRId64 ", left out\n", note.move_number);
    else if (note.kind == NOTE_FRAGMENT)
      printf("a game whose first move number, %" PRId64 ", stands after %d moves, left out\n", note.move_number,
             note.plies);
    else if (note.kind == NOTE_RESULTS_DISAGREE)
      printf("a game whose end marker %s disagrees with its Result tag %s, left out\n", note.marker, note.tag);
    else printf("a comment begun here is still open at the end of the file\n");
  }
  if (pgn_report.note_count > PGN_NOTES)
    printf("and %" PRId64 " more lines of these kinds\n", pgn_report.note_count - PGN_NOTES);
}

}  // namespace

// The temporary file is made only once the PGN file has given its first line (a directory or a
// device that cannot be read gives none) and is known to be another file: a file the user
// already has is not replaced by an empty one.
bool PgnToTempFile(const char* pgn_name, const char* temp_name, int32_t full_moves) {
  StartPgnFile(full_moves);
  FILE* pgn = fopen(pgn_name, "r");
  if (!pgn) {
    printf("Cannot open PGN file %s\n", pgn_name);
    return false;
  }
  if (SameFile(pgn_name, temp_name)) {
    printf("The temp file %s is the PGN file %s: nothing is written\n", temp_name, pgn_name);
    fclose(pgn);
    return false;
  }
  char line[PGN_LINE_SIZE];
  int32_t length = ReadPgnLine(pgn, line, sizeof(line));
  if (length == 0 && ferror(pgn)) {
    printf("Cannot read PGN file %s\n", pgn_name);
    fclose(pgn);
    return false;
  }
  if (!OpenTempFile(temp_out, temp_name)) {
    printf("Cannot create temp file %s\n", temp_name);
    fclose(pgn);
    return false;
  }
  for (; length > 0 && !temp_out.write_failed && pgn_report.memory_short_line == 0;
       length = ReadPgnLine(pgn, line, sizeof(line))) {
    fwrite(line, 1, size_t(length), stdout);
    PutPgnLine(line, length);
  }
  // A read error is no end of the file: the games after it are missing from the records.
  const bool read_failed = ferror(pgn) != 0;
  fclose(pgn);
  if (read_failed) printf("Cannot read PGN file %s to its end\n", pgn_name);
  else if (!temp_out.write_failed && pgn_report.memory_short_line == 0) {
    EndPgnTokens();
    EndPgnGames(pgn_tokens.comment == PGN_BRACE_COMMENT ? pgn_tokens.comment_line : 0);
  }
  const bool whole = !read_failed && pgn_report.memory_short_line == 0;
  if (pgn_report.memory_short_line > 0)
    printf("Not enough memory for the moves of the game at line %" PRId64 ": nothing is written\n",
           pgn_report.memory_short_line);
  const bool written = CloseTempFile(temp_out, whole);
  if (whole && written) PrintPgnCounts();
  return whole && written;
}
