#include "opening_books/pgn.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "opening_books/tempfile.h"
#include "platform/system.h"

namespace {

// How the games of the file fared; printed at the end of the step.
struct PgnCounts {
  int32_t replayed;    // games with a result, from the initial position
  int32_t stopped;     // of those, games whose replay stopped at a move that could not be converted
  int32_t no_result;   // games that end in '*' or name no result at all
  int32_t set_up;      // games from a set-up position ([FEN], [SetUp "1"]) or of another variant
  int32_t no_moves;    // games of tags, or of tags and comments, without movetext
};

// What the end of the step names by its line: a flaw passed over, or a game left out for a
// reason the counts do not tell.
enum PgnNoteKind : int32_t { NOTE_MALFORMED_TAG, NOTE_NO_MOVES, NOTE_VARIANT, NOTE_OPEN_COMMENT };
struct PgnNote {
  int32_t line;
  int32_t kind;
  char variant[PGN_WORD_SIZE];  // the variant's name, cut to the room
};
constexpr int32_t PGN_NOTES = 64;  // notes named one by one; the others are counted

char pgn_text[PGN_TEXT_SIZE];
int32_t pgn_length = 0;
int32_t pgn_state = PGN_IDLE;
int32_t pgn_comment = PGN_NO_COMMENT;
int32_t pgn_bracket_depth = 0;
int32_t pgn_variation_depth = 0;
bool pgn_at_line_start = true;
int32_t pgn_line = 1;          // the line of the character being read
int32_t pgn_game_line = 0;     // the line where the game being read began
int32_t pgn_comment_line = 0;  // the line where the brace comment being read began
int32_t pgn_game_count = 0;
int32_t pgn_max_moves = 12;
PgnCounts pgn_counts = {};
PgnNote pgn_notes[PGN_NOTES];
int32_t pgn_note_count = 0;  // notes made, those past the list's room too

// The game's tags. After a comment, a tag begins the next game, and so does a tag the block
// already has after a blank line (a name is given once a game): the block before it is a game
// without moves.
bool pgn_have_tags = false;
bool pgn_tags_closed = false;  // a comment has come after them
bool pgn_tags_spaced = false;  // a blank line has come after them
constexpr int32_t PGN_TAG_NAMES = 32;  // the names of a longer block are not all looked at
char pgn_tag_names[PGN_TAG_NAMES][PGN_WORD_SIZE];
int32_t pgn_tag_name_count = 0;
bool pgn_set_up = false;
char pgn_tag_result[8] = "";
char pgn_variant[PGN_WORD_SIZE] = "";  // empty for the standard game

// The tag being read. A PGN string holds no line end, so a tag ends on its line at the latest.
int32_t pgn_tag_strings = 0;  // strings closed
bool pgn_tag_flawed = false;  // a NUL byte, no string or more than one, text after the string
int32_t pgn_malformed_line = 0;  // the last line named for a malformed tag

// The word of the main line being read: a termination marker ends the game.
char pgn_word[PGN_WORD_SIZE] = "";
int32_t pgn_word_length = 0;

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
  pgn_word_length = 0;
  pgn_word[0] = 0;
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

void NoteLine(int32_t line, int32_t kind, const char* variant = "") {
  if (pgn_note_count < PGN_NOTES) {
    PgnNote& note = pgn_notes[pgn_note_count];
    note.line = line;
    note.kind = kind;
    snprintf(note.variant, sizeof(note.variant), "%s", variant);
  }
  pgn_note_count++;
}

// The names writers give the standard game: "Standard" in server exports, "normal" as xboard
// names it, "chess", or no name at all.
bool IsStandardVariant(const char* name, size_t length) {
  while (length > 0 && IsPgnSeparator(*name)) name++, length--;
  while (length > 0 && IsPgnSeparator(name[length - 1])) length--;
  for (const char* standard : {"", "standard", "chess", "normal"})
    if (strlen(standard) == length && strncasecmp(standard, name, length) == 0) return true;
  return false;
}

// The tag's name, cut to the room of a word; returns where the name ends in the tag.
const char* TagName(const char* tag, char name[PGN_WORD_SIZE]) {
  while (*tag && (*tag == '[' || IsPgnSeparator(*tag))) tag++;
  int32_t n = 0;
  for (; *tag && *tag != '"' && !IsPgnSeparator(*tag); tag++)
    if (n < PGN_WORD_SIZE - 1) name[n++] = *tag;
  name[n] = 0;
  return tag;
}

bool BlockHasTag(const char* name) {
  for (int32_t i = 0; i < pgn_tag_name_count; i++)
    if (strcmp(pgn_tag_names[i], name) == 0) return true;
  return false;
}

// The game is from the initial position only when no tag gives a position, and of this game
// only when no tag names another. A malformed tag is read as far as it goes: its value runs
// from its first double quote to the line end, less closing brackets and blanks.
void NoteTag(const char* name, const char* name_end) {
  if (pgn_tag_name_count < PGN_TAG_NAMES) strcpy(pgn_tag_names[pgn_tag_name_count++], name);
  const char* value = strchr(name_end, '"');
  value = value ? value + 1 : "";
  size_t value_length = strlen(value);
  while (value_length > 0 && (value[value_length - 1] == ']' || IsPgnSeparator(value[value_length - 1])))
    value_length--;
  auto is = [&](const char* tag_name) { return strcmp(tag_name, name) == 0; };
  if (is("FEN") || (is("SetUp") && value_length == 1 && value[0] == '1')) pgn_set_up = true;
  if (is("Result") && value_length < sizeof(pgn_tag_result)) {
    memcpy(pgn_tag_result, value, value_length);
    pgn_tag_result[value_length] = 0;
  }
  if (is("Variant") && !IsStandardVariant(value, value_length))
    snprintf(pgn_variant, sizeof(pgn_variant), "%.*s", int(value_length), value);
}

// Every game's tags and result start empty.
void ForgetTags() {
  pgn_have_tags = pgn_tags_closed = pgn_tags_spaced = pgn_set_up = false;
  pgn_tag_name_count = 0;
  pgn_tag_result[0] = 0;
  pgn_variant[0] = 0;
}

void CountGame() {
  pgn_game_count++;
  if (pgn_game_count % 50 == 0) printf("%d so far\n", pgn_game_count);
}

void EndGameWithoutMoves() {
  pgn_counts.no_moves++;
  NoteLine(pgn_game_line, NOTE_NO_MOVES);
  ForgetTags();
  CountGame();
}

// A tag that is not a bracket, a name, one string and a bracket is named and read as far as
// it goes; a tag still open at its line end ends there.
void EndTag(bool closed) {
  char name[PGN_WORD_SIZE];
  const char* name_end = TagName(pgn_text, name);
  if (pgn_tags_spaced && BlockHasTag(name)) {
    EndGameWithoutMoves();
    pgn_have_tags = true;
    pgn_game_line = pgn_line;
  }
  pgn_tags_spaced = false;
  if ((!closed || pgn_tag_flawed || pgn_tag_strings != 1) && pgn_malformed_line != pgn_line) {
    NoteLine(pgn_line, NOTE_MALFORMED_TAG);
    pgn_malformed_line = pgn_line;  // a line of two such tags is named once
  }
  NoteTag(name, name_end);
  StartPgnText("");
  pgn_state = PGN_IDLE;
}

void ReadTagChar(char c) {
  if (c == '\n') {
    EndTag(false);
    return;
  }
  AppendPgnChar(c);
  if (c == '"') {
    pgn_state = PGN_TAG_STRING;
    if (pgn_tag_strings > 0) pgn_tag_flawed = true;
  } else if (c == '[') {
    pgn_bracket_depth++;
    pgn_tag_flawed = true;
  } else if (c == ']' && --pgn_bracket_depth == 0) {
    EndTag(true);
  } else if (pgn_tag_strings > 0 && !IsPgnSeparator(c)) {
    pgn_tag_flawed = true;
  }
}

void ReadTagStringChar(char c) {
  if (c == '\n') {
    EndTag(false);
    return;
  }
  if (c == '"') {
    pgn_state = PGN_TAG;
    pgn_tag_strings++;
    return;
  }
  if (pgn_length >= TAG_STRING_WARNING && !pgn_tag_reported) {
    printf("buf = {\n%s\n}\n", pgn_text);
    pgn_tag_reported = true;
  }
  AppendPgnChar(c);
}

void OpenTag() {
  if (pgn_state == PGN_MOVETEXT || pgn_tags_closed) EndOfPgnGame();
  if (!pgn_have_tags) pgn_game_line = pgn_line;
  pgn_have_tags = true;
  StartPgnText("[");
  pgn_bracket_depth = 1;
  pgn_variation_depth = 0;
  pgn_tag_reported = false;
  pgn_tag_strings = 0;
  pgn_tag_flawed = false;
  pgn_state = PGN_TAG;
}

// What a comment or a variation leaves between two moves: they stay two words.
void PartWords() {
  if (pgn_state == PGN_MOVETEXT) AppendPgnChar(' ');
}

// The characters that end a word of the main line.
bool EndsWord(char c) { return IsPgnSeparator(c) || c == '{' || c == ';' || c == '(' || c == ')' || c == '['; }

void AddToWord(char c) {
  if (pgn_word_length >= PGN_WORD_SIZE - 1) return;
  pgn_word[pgn_word_length++] = c;
  pgn_word[pgn_word_length] = 0;
}

// Comments (in braces, over any lines, or to the line end) and variations (nested to any depth)
// never reach the text; a bracket outside them opens a tag at the start of a line or once the
// main line has ended with its marker, which ends the game.
void ReadPgnChar(char c) {
  const bool line_start = pgn_at_line_start;
  pgn_at_line_start = c == '\n' || (line_start && IsPgnSeparator(c));
  if (pgn_state == PGN_TAG || pgn_state == PGN_TAG_STRING) {
    if (c == 0) pgn_tag_flawed = true;
    if (pgn_state == PGN_TAG) ReadTagChar(c == 0 ? ' ' : c);
    else ReadTagStringChar(c == 0 ? ' ' : c);
    return;
  }
  if (pgn_comment != PGN_NO_COMMENT) {
    if ((pgn_comment == PGN_BRACE_COMMENT && c == '}') || (pgn_comment == PGN_LINE_COMMENT && c == '\n'))
      pgn_comment = PGN_NO_COMMENT;
    return;
  }
  if (c == 0) c = ' ';  // the text ends at a zero, the game must not
  if (pgn_state == PGN_MOVETEXT && pgn_variation_depth == 0 && EndsWord(c)) {
    if (IsTerminationMarker(pgn_word)) EndOfPgnGame();
    pgn_word_length = 0;
    pgn_word[0] = 0;
  }
  if (c == '[' && (line_start || pgn_state != PGN_MOVETEXT)) {
    OpenTag();
  } else if (c == '{' || c == ';' || (c == '%' && line_start)) {
    pgn_comment = c == '{' ? PGN_BRACE_COMMENT : PGN_LINE_COMMENT;
    if (c == '{') pgn_comment_line = pgn_line;
    if (c != '%' && pgn_state != PGN_MOVETEXT) pgn_tags_closed = pgn_have_tags;
    PartWords();
  } else if (c == '(' || c == ')') {
    if (c == '(') pgn_variation_depth++;
    else if (pgn_variation_depth > 0) pgn_variation_depth--;
    PartWords();
  } else if (pgn_variation_depth > 0) {
    return;
  } else if (pgn_state == PGN_MOVETEXT) {
    AppendPgnChar(c);
    if (!IsPgnSeparator(c)) AddToWord(c);
  } else if (!IsPgnSeparator(c)) {
    if (!pgn_have_tags) pgn_game_line = pgn_line;
    const char first[2] = {c, 0};
    StartPgnText(first);
    AddToWord(c);
    pgn_state = PGN_MOVETEXT;
  } else if (c == '\n' && line_start) {
    pgn_tags_spaced = pgn_have_tags;  // a blank line
  }
}

// The end of the file ends the tag, the game and the comment being read.
void EndOfPgnFile() {
  if (pgn_state == PGN_TAG || pgn_state == PGN_TAG_STRING) EndTag(false);
  if (pgn_state == PGN_MOVETEXT || pgn_have_tags) EndOfPgnGame();
  if (pgn_comment == PGN_BRACE_COMMENT) NoteLine(pgn_comment_line, NOTE_OPEN_COMMENT);
}

// A line holding a backslash before a double quote, which is not itself followed by a closing
// bracket, keeps the quote inside the tag string. A NUL byte is a byte of the line like any.
void FeedPgnLine(char* line, int32_t length) {
  for (int32_t i = 0; i + 1 < length; i++)
    if (line[i] == '\\' && line[i + 1] == '"' && (i + 2 == length || line[i + 2] != ']')) line[i + 1] = 'o';
  for (int32_t i = 0; i < length; i++) PgnTokenizerPutChar(line[i]);
}

// The next line of the file, its line end included, or its next piece of at most size - 1
// bytes; its length, 0 at the end of the file.
int32_t ReadPgnLine(FILE* pgn, char* line, int32_t size) {
  int32_t length = 0;
  for (int c; length < size - 1 && (c = getc(pgn)) != EOF;) {
    line[length++] = char(c);
    if (c == '\n') break;
  }
  line[length] = 0;
  return length;
}

void PrintPgnCounts() {
  printf("%d games read, %d replayed (%d of them up to a move that could not be converted), "
         "%d left out without a result, %d left out from a set-up position\n",
         pgn_game_count, pgn_counts.replayed, pgn_counts.stopped, pgn_counts.no_result, pgn_counts.set_up);
  if (pgn_counts.no_moves > 0) printf("%d left out without moves\n", pgn_counts.no_moves);
  for (int32_t i = 0; i < pgn_note_count && i < PGN_NOTES; i++) {
    const PgnNote& note = pgn_notes[i];
    printf("Line %d: ", note.line);
    if (note.kind == NOTE_MALFORMED_TAG) printf("a malformed tag, read as far as it goes\n");
    else if (note.kind == NOTE_NO_MOVES) printf("a game without moves, left out\n");
    else if (note.kind == NOTE_VARIANT)
      printf("a game of the variant \"%s\", left out with the set-up games\n", note.variant);
    else printf("a comment begun here is still open at the end of the file\n");
  }
  if (pgn_note_count > PGN_NOTES) printf("and %d more lines of these kinds\n", pgn_note_count - PGN_NOTES);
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

void PgnTokenizerPutChar(char c) {
  ReadPgnChar(c);
  if (c == '\n') pgn_line++;
}

void EndOfPgnGame() {
  if (pgn_state != PGN_MOVETEXT) {
    EndGameWithoutMoves();
    return;
  }
  SpliceTail();
  const char* result = FindGameResult(pgn_text);
  if (pgn_variant[0]) {
    pgn_counts.set_up++;
    NoteLine(pgn_game_line, NOTE_VARIANT, pgn_variant);
  } else if (pgn_set_up) {
    pgn_counts.set_up++;  // the book's keys are those of games from the initial position
  } else if (result == nullptr) {
    pgn_counts.no_result++;
  } else {
    pgn_counts.replayed++;
    if (!ParsePgn(pgn_text, pgn_max_moves, result)) pgn_counts.stopped++;
  }
  ForgetTags();
  pgn_state = PGN_IDLE;
  StartPgnText("");
  CountGame();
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
  StartPgnText("");
  pgn_at_line_start = true;
  bool at_line_start = true;
  for (; length > 0 && !temp_out.write_failed; length = ReadPgnLine(pgn, line, sizeof(line))) {
    fwrite(line, 1, size_t(length), stdout);
    // The byte-order mark that editors put before UTF-8 text, and that files joined together
    // carry at the start of a line, is no text of the file.
    const int32_t mark = at_line_start && length >= 3 && memcmp(line, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    at_line_start = line[length - 1] == '\n';
    FeedPgnLine(line + mark, length - mark);
  }
  // A read error is no end of the file: the games after it are missing from the records.
  const bool read_failed = ferror(pgn) != 0;
  fclose(pgn);
  if (read_failed) printf("Cannot read PGN file %s to its end\n", pgn_name);
  else if (!temp_out.write_failed) EndOfPgnFile();
  const bool written = CloseTempFile(temp_out, !read_failed);
  if (!read_failed && written) PrintPgnCounts();
  return !read_failed && written;
}
