#include "opening_books/pgn.h"

#include <cstdio>
#include <cstring>

#include "opening_books/tempfile.h"

namespace {

char pgn_text[PGN_TEXT_SIZE];
int32_t pgn_length = 0;
int32_t pgn_state = PGN_IDLE;
int32_t pgn_bracket_depth = 0;
int32_t pgn_game_count = 0;
int32_t pgn_max_moves = 12;

constexpr int32_t PGN_LINE_SIZE = 1024;  // a longer line arrives in pieces, each read as a line
constexpr int32_t TAG_STRING_WARNING = 16300;

// Once the text is full its start stays (the book reads the first moves), and the latest
// characters go round in a short tail, so that the result at the end of the game is still seen.
char pgn_tail[PGN_TAIL_SIZE];
int32_t pgn_tail_count = 0;  // characters in the tail, at most PGN_TAIL_SIZE
int32_t pgn_tail_next = 0;

void StartPgnText(const char* first) {
  pgn_length = int32_t(strlen(first));
  memcpy(pgn_text, first, size_t(pgn_length) + 1);
  pgn_tail_count = pgn_tail_next = 0;
}

void KeepInTail(char c) {
  const int32_t last = (pgn_tail_next + PGN_TAIL_SIZE - 1) % PGN_TAIL_SIZE;
  if (IsPgnSeparator(c) && pgn_tail_count > 0 && IsPgnSeparator(pgn_tail[last])) return;  // a run of blanks is one
  pgn_tail[pgn_tail_next] = c;
  pgn_tail_next = (pgn_tail_next + 1) % PGN_TAIL_SIZE;
  if (pgn_tail_count < PGN_TAIL_SIZE) pgn_tail_count++;
}

void AppendPgnChar(char c) {
  if (pgn_length < PGN_TEXT_SIZE - 1) {
    pgn_text[pgn_length++] = c;
    pgn_text[pgn_length] = 0;
  } else {
    KeepInTail(c);
  }
}

// An overflowed text ends in a blank and the tail in place of its last characters.
void SpliceTail() {
  if (pgn_tail_count <= 0) return;
  int32_t at = PGN_TEXT_SIZE - 2 - pgn_tail_count;
  pgn_text[at++] = ' ';
  const int32_t first = pgn_tail_count < PGN_TAIL_SIZE ? 0 : pgn_tail_next;
  for (int32_t i = 0; i < pgn_tail_count; i++) pgn_text[at++] = pgn_tail[(first + i) % PGN_TAIL_SIZE];
  pgn_text[at] = 0;
  pgn_length = at;
  pgn_tail_count = pgn_tail_next = 0;
}

const char* FindGameResult(const char* text) {
  const char* result = strstr(text, "1/2-1/2");
  if (!result) result = strstr(text, "1-0");
  if (!result) result = strstr(text, "0-1");
  return result;
}

void ReadTagChar(char c) {
  AppendPgnChar(c);
  if (c == '"') {
    pgn_state = PGN_TAG_STRING;
  } else if (c == '[') {
    pgn_bracket_depth++;
  } else if (c == ']' && --pgn_bracket_depth == 0) {
    StartPgnText("");
    pgn_state = PGN_IDLE;
  }
}

void ReadTagStringChar(char c) {
  if (c == '"') {
    pgn_state = PGN_TAG;
    return;
  }
  // Past the full text nothing more is kept, and the text no longer changes.
  if (pgn_length >= TAG_STRING_WARNING && pgn_length < PGN_TEXT_SIZE - 1) printf("buf = {\n%s\n}\n", pgn_text);
  AppendPgnChar(c);
}

// A line holding both brackets is a tag line, whatever else it holds: the tokenizer sees only
// an empty tag in its place.
void FeedPgnLine(char* line) {
  if (strchr(line, '[') && strchr(line, ']')) {
    for (const char* c = "[T]"; *c; c++) PgnTokenizerPutChar(*c);
    return;
  }
  for (char* c = line; *c; c++)
    if (c[0] == '\\' && c[1] == '"' && c[2] != ']') c[1] = 'o';
  for (const char* c = line; *c; c++) PgnTokenizerPutChar(*c);
}

}  // namespace

void PgnTokenizerPutChar(char c) {
  switch (pgn_state) {
    case PGN_IDLE:
      if (c == '[') {
        StartPgnText("[");
        pgn_bracket_depth = 1;
        pgn_state = PGN_TAG;
      } else if (!IsPgnSeparator(c)) {
        const char first[2] = {c, 0};
        StartPgnText(first);
        pgn_state = PGN_MOVETEXT;
      }
      return;
    case PGN_TAG:
      ReadTagChar(c);
      return;
    case PGN_TAG_STRING:
      ReadTagStringChar(c);
      return;
    default:
      if (c != '[') {
        AppendPgnChar(c);
        return;
      }
      pgn_bracket_depth = 1;
      EndOfPgnGame();
      StartPgnText("[");
      pgn_state = PGN_TAG;
  }
}

void EndOfPgnGame() {
  SpliceTail();
  if (const char* result = FindGameResult(pgn_text)) ParsePgn(pgn_text, pgn_max_moves, result);
  pgn_game_count++;
  if (pgn_game_count % 50 == 0) printf("%d so far\n", pgn_game_count);
}

bool PgnToTempFile(const char* pgn_name, const char* temp_name, int32_t full_moves) {
  pgn_max_moves = full_moves;
  if (!OpenTempFile(temp_out, temp_name)) {
    printf("Cannot create temp file %s\n", temp_name);
    return false;
  }
  StartPgnText("");
  FILE* pgn = fopen(pgn_name, "r");
  if (!pgn) {
    // The temporary file stays, empty; a mistyped name must not pass for an empty collection.
    printf("Cannot open PGN file %s\n", pgn_name);
    CloseTempFile(temp_out);
    return false;
  }
  char line[PGN_LINE_SIZE];
  while (!temp_out.write_failed && fgets(line, sizeof(line), pgn)) {
    fputs(line, stdout);
    FeedPgnLine(line);
  }
  if (pgn_state == PGN_MOVETEXT && !temp_out.write_failed) EndOfPgnGame();
  fclose(pgn);
  CloseTempFile(temp_out);
  return !temp_out.write_failed;
}
