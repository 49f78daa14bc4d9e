#include "opening_books/pgn.h"

#include <cstdio>
#include <cstring>

#include "opening_books/tempfile.h"
#include "platform/system.h"

namespace {

// How the games of the file fared; printed at the end of the step.
struct PgnCounts {
  int32_t replayed;    // games with a result, from the initial position
  int32_t stopped;     // of those, games whose replay stopped at a move that could not be converted
  int32_t no_result;   // games that end in '*' or name no result at all
  int32_t set_up;      // games from a set-up position ([FEN], [SetUp "1"])
};

char pgn_text[PGN_TEXT_SIZE];
int32_t pgn_length = 0;
int32_t pgn_state = PGN_IDLE;
int32_t pgn_comment = PGN_NO_COMMENT;
int32_t pgn_bracket_depth = 0;
int32_t pgn_variation_depth = 0;
bool pgn_at_line_start = true;
bool pgn_set_up = false;
char pgn_tag_result[8] = "";
int32_t pgn_game_count = 0;
int32_t pgn_max_moves = 12;
PgnCounts pgn_counts = {};

constexpr int32_t PGN_LINE_SIZE = 1024;  // a longer line arrives in pieces, each fed in turn
constexpr int32_t TAG_STRING_WARNING = 16300;

// Once the text is full its start stays (the book reads the first moves), and the latest
// characters go round in a short tail, so that the result at the end of the game is still seen.
char pgn_tail[PGN_TAIL_SIZE];
int32_t pgn_tail_count = 0;  // characters in the tail, at most PGN_TAIL_SIZE
int32_t pgn_tail_next = 0;
bool pgn_tag_reported = false;  // the long tag string has been shown once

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

const char* const RESULTS[] = {"1-0", "0-1", "1/2-1/2"};

const char* ResultOf(const char* text) {
  for (const char* result : RESULTS)
    if (strcmp(text, result) == 0) return result;
  return nullptr;
}

// The marker that ends the main line, or the [Result] tag when the movetext has none; null for
// a game without a result ('*').
const char* FindGameResult(const char* text) {
  char word[PGN_WORD_SIZE];
  for (text = NextPgnWord(text, word); word[0]; text = NextPgnWord(text, word))
    if (IsTerminationMarker(word)) return ResultOf(word);
  return ResultOf(pgn_tag_result);
}

// The game that follows the tag is from the initial position only when it gives no position.
void NoteTag(const char* tag) {
  while (*tag == '[' || IsPgnSeparator(*tag)) tag++;
  const char* name_end = tag;
  while (*name_end && *name_end != '"' && !IsPgnSeparator(*name_end)) name_end++;
  const size_t name_length = size_t(name_end - tag);
  const char* value = strchr(name_end, '"');
  value = value ? value + 1 : "";
  size_t value_length = strlen(value);
  while (value_length > 0 && (value[value_length - 1] == ']' || IsPgnSeparator(value[value_length - 1])))
    value_length--;
  auto is = [&](const char* name) { return strlen(name) == name_length && strncmp(tag, name, name_length) == 0; };
  if (is("FEN") || (is("SetUp") && value_length == 1 && value[0] == '1')) pgn_set_up = true;
  if (is("Result") && value_length < sizeof(pgn_tag_result)) {
    memcpy(pgn_tag_result, value, value_length);
    pgn_tag_result[value_length] = 0;
  }
}

void ReadTagChar(char c) {
  AppendPgnChar(c);
  if (c == '"') {
    pgn_state = PGN_TAG_STRING;
  } else if (c == '[') {
    pgn_bracket_depth++;
  } else if (c == ']' && --pgn_bracket_depth == 0) {
    NoteTag(pgn_text);
    StartPgnText("");
    pgn_state = PGN_IDLE;
  }
}

void ReadTagStringChar(char c) {
  if (c == '"') {
    pgn_state = PGN_TAG;
    return;
  }
  if (pgn_length >= TAG_STRING_WARNING && !pgn_tag_reported) {
    printf("buf = {\n%s\n}\n", pgn_text);
    pgn_tag_reported = true;
  }
  AppendPgnChar(c);
}

void OpenTag() {
  if (pgn_state == PGN_MOVETEXT) EndOfPgnGame();
  StartPgnText("[");
  pgn_bracket_depth = 1;
  pgn_variation_depth = 0;
  pgn_tag_reported = false;
  pgn_state = PGN_TAG;
}

// Once the main line has ended with its marker, a bracket opens the next game's tags wherever
// it stands.
bool MainLineEnded() {
  if (pgn_state != PGN_MOVETEXT) return true;
  SpliceTail();
  int32_t end = pgn_length;
  while (end > 0 && IsPgnSeparator(pgn_text[end - 1])) end--;
  int32_t start = end;
  while (start > 0 && !IsPgnSeparator(pgn_text[start - 1])) start--;
  char word[PGN_WORD_SIZE];
  NextPgnWord(pgn_text + start, word);
  return IsTerminationMarker(word);
}

// What a comment or a variation leaves between two moves: they stay two words.
void PartWords() {
  if (pgn_state == PGN_MOVETEXT) AppendPgnChar(' ');
}

// A line holding a backslash before a double quote, which is not itself followed by a closing
// bracket, keeps the quote inside the tag string.
void FeedPgnLine(char* line) {
  for (char* c = line; *c; c++)
    if (c[0] == '\\' && c[1] == '"' && c[2] != ']') c[1] = 'o';
  for (const char* c = line; *c; c++) PgnTokenizerPutChar(*c);
}

void PrintPgnCounts() {
  printf("%d games read, %d replayed (%d of them up to a move that could not be converted), "
         "%d left out without a result, %d left out from a set-up position\n",
         pgn_game_count, pgn_counts.replayed, pgn_counts.stopped, pgn_counts.no_result, pgn_counts.set_up);
}

}  // namespace

const char* NextPgnWord(const char* at, char word[PGN_WORD_SIZE]) {
  while (*at && IsPgnSeparator(*at)) at++;
  int32_t n = 0;
  for (; *at && !IsPgnSeparator(*at); at++)
    if (n < PGN_WORD_SIZE - 1) word[n++] = *at;
  word[n] = 0;
  return at;
}

bool IsTerminationMarker(const char* word) { return ResultOf(word) || strcmp(word, "*") == 0; }

// Comments (in braces, over any lines, or to the line end) and variations (nested to any depth)
// never reach the text; a bracket outside them opens a tag at the start of a line.
void PgnTokenizerPutChar(char c) {
  const bool line_start = pgn_at_line_start;
  pgn_at_line_start = c == '\n' || (line_start && IsPgnSeparator(c));
  if (pgn_state == PGN_TAG) {
    ReadTagChar(c);
    return;
  }
  if (pgn_state == PGN_TAG_STRING) {
    ReadTagStringChar(c);
    return;
  }
  if (pgn_comment != PGN_NO_COMMENT) {
    if ((pgn_comment == PGN_BRACE_COMMENT && c == '}') || (pgn_comment == PGN_LINE_COMMENT && c == '\n'))
      pgn_comment = PGN_NO_COMMENT;
    return;
  }
  if (c == '[' && (line_start || MainLineEnded())) {
    OpenTag();
  } else if (c == '{' || c == ';' || (c == '%' && line_start)) {
    pgn_comment = c == '{' ? PGN_BRACE_COMMENT : PGN_LINE_COMMENT;
    PartWords();
  } else if (c == '(' || c == ')') {
    if (c == '(') pgn_variation_depth++;
    else if (pgn_variation_depth > 0) pgn_variation_depth--;
    PartWords();
  } else if (pgn_variation_depth > 0) {
    return;
  } else if (pgn_state == PGN_MOVETEXT) {
    AppendPgnChar(c);
  } else if (!IsPgnSeparator(c)) {
    const char first[2] = {c, 0};
    StartPgnText(first);
    pgn_state = PGN_MOVETEXT;
  }
}

void EndOfPgnGame() {
  SpliceTail();
  pgn_game_count++;
  const char* result = FindGameResult(pgn_text);
  if (pgn_set_up) {
    pgn_counts.set_up++;  // the book's keys are those of games from the initial position
  } else if (result == nullptr) {
    pgn_counts.no_result++;
  } else {
    pgn_counts.replayed++;
    if (!ParsePgn(pgn_text, pgn_max_moves, result)) pgn_counts.stopped++;
  }
  pgn_set_up = false;
  pgn_tag_result[0] = 0;
  if (pgn_game_count % 50 == 0) printf("%d so far\n", pgn_game_count);
}

// The temporary file is made only once the PGN file has given its first line (a directory or a
// device that cannot be read gives none) and is known to be another file: a file the user
// already has is not replaced by an empty one.
bool PgnToTempFile(const char* pgn_name, const char* temp_name, int32_t full_moves) {
  pgn_max_moves = full_moves;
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
  bool have_line = fgets(line, sizeof(line), pgn) != nullptr;
  if (!have_line && ferror(pgn)) {
    printf("Cannot read PGN file %s\n", pgn_name);
    fclose(pgn);
    return false;
  }
  if (!OpenTempFile(temp_out, temp_name)) {
    printf("Cannot create temp file %s\n", temp_name);
    fclose(pgn);
    return false;
  }
  StartPgnText("");
  pgn_at_line_start = true;
  for (; have_line && !temp_out.write_failed; have_line = fgets(line, sizeof(line), pgn) != nullptr) {
    fputs(line, stdout);
    FeedPgnLine(line);
  }
  // A read error is no end of the file: the games after it are missing from the records.
  const bool read_failed = ferror(pgn) != 0;
  fclose(pgn);
  if (read_failed) {
    printf("Cannot read PGN file %s to its end\n", pgn_name);
  } else if (pgn_state == PGN_MOVETEXT && !temp_out.write_failed) {
    EndOfPgnGame();
  }
  const bool written = CloseTempFile(temp_out, !read_failed);
  if (!read_failed && written) PrintPgnCounts();
  return !read_failed && written;
}
