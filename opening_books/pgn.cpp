#include "opening_books/pgn.h"

#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "opening_books/tempfile.h"
#include "platform/system.h"

PgnFileState pgn_file;
PgnTagState pgn_tag;
PgnGameState pgn_game;
char pgn_tag_text[PGN_TEXT_SIZE];

namespace {

char first_text_room[PGN_TEXT_SIZE];

}  // namespace

PgnText pgn_text = {first_text_room, PGN_TEXT_SIZE};

PgnText::~PgnText() {
  if (text != first_text_room) free(text);
}

namespace {

constexpr int32_t PGN_LINE_SIZE = 1024;  // a longer line arrives in pieces, each fed in turn
constexpr int32_t TAG_STRING_WARNING = 16300;

// Every game starts with no tags, no text and no word; the tag being read is not the game's
// (a tag can show that it begins the next game only once its name is read).
void StartPgnGame() {
  pgn_game = PgnGameState{};
  pgn_text.text[0] = 0;
}

void StartPgnTag() {
  pgn_tag = PgnTagState{};
  pgn_tag_text[0] = 0;
}

void AppendTagChar(char c) {
  if (pgn_tag.length >= PGN_TEXT_SIZE - 1) return;
  pgn_tag_text[pgn_tag.length++] = c;
  pgn_tag_text[pgn_tag.length] = 0;
}

// Room for `needed` bytes of the main line: twice the room it had, but no more than the words
// it keeps can fill (each move up to the plies asked for and the marker a word's room, and the
// word being read). A main line that finds no memory ends the step, which says so.
bool HasTextRoom(int32_t needed) {
  if (needed <= pgn_text.room) return true;
  if (pgn_file.memory_short_line > 0) return false;
  const int64_t most = (2 * int64_t(pgn_file.max_moves) + 2) * PGN_WORD_SIZE + 2;
  const int64_t room = std::max(int64_t(needed), std::min(2 * int64_t(pgn_text.room), most));
  const bool first = pgn_text.text == first_text_room;
  char* text = static_cast<char*>(first ? malloc(size_t(room)) : realloc(pgn_text.text, size_t(room)));
  if (text == nullptr) {
    pgn_file.memory_short_line = std::max<int64_t>(pgn_game.first_line, 1);
    return false;
  }
  if (first) memcpy(text, first_text_room, size_t(pgn_text.room));
  pgn_text.text = text;
  pgn_text.room = int32_t(room);
  return true;
}

// A word of the main line stays in the text only when the replay reads it: a move up to the
// plies asked for, or the marker; the rest goes as it ends.
void EndTextWord() {
  PgnGameState& game = pgn_game;
  if (game.word_start == game.length) return;
  const char* word = pgn_text.text + game.word_start;
  bool keep = IsTerminationMarker(word);
  if (!keep && game.moves_kept < 2 * pgn_file.max_moves && WordHoldsMove(word)) {
    keep = true;
    game.moves_kept++;
  }
  if (keep && HasTextRoom(game.length + 2)) pgn_text.text[game.length++] = ' ';
  else game.length = game.word_start;
  pgn_text.text[game.length] = 0;
  game.word_start = game.length;
}

// A word longer than a word's room is cut there, as the replay would read it.
void AppendMoveChar(char c) {
  PgnGameState& game = pgn_game;
  if (IsPgnSeparator(c)) {
    EndTextWord();
  } else if (game.length - game.word_start < PGN_WORD_SIZE - 1 && HasTextRoom(game.length + 2)) {
    pgn_text.text[game.length++] = c;
    pgn_text.text[game.length] = 0;
  }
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
  return ResultOf(pgn_game.tag_result);
}

void NoteLine(int64_t line, int32_t kind, const char* variant = "", int64_t move_number = 0) {
  if (pgn_file.note_count < PGN_NOTES) {
    PgnNote& note = pgn_file.notes[pgn_file.note_count];
    note.line = line;
    note.kind = kind;
    snprintf(note.variant, sizeof(note.variant), "%s", variant);
    note.move_number = move_number;
  }
  pgn_file.note_count++;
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
  for (int32_t i = 0; i < pgn_game.tag_name_count; i++)
    if (strcmp(pgn_game.tag_names[i], name) == 0) return true;
  return false;
}

// The game is from the initial position only when no tag gives a position, and of this game
// only when no tag names another. A malformed tag is read as far as it goes: its value runs
// from its first double quote to the line end, less closing brackets and blanks.
void NoteTag(const char* name, const char* name_end) {
  PgnGameState& game = pgn_game;
  if (game.tag_name_count < PGN_TAG_NAMES) strcpy(game.tag_names[game.tag_name_count++], name);
  const char* value = strchr(name_end, '"');
  value = value ? value + 1 : "";
  size_t value_length = strlen(value);
  while (value_length > 0 && (value[value_length - 1] == ']' || IsPgnSeparator(value[value_length - 1])))
    value_length--;
  auto is = [&](const char* tag_name) { return strcmp(tag_name, name) == 0; };
  if (is("FEN") || (is("SetUp") && value_length == 1 && value[0] == '1')) game.set_up = true;
  if (is("Result") && value_length < sizeof(game.tag_result)) {
    memcpy(game.tag_result, value, value_length);
    game.tag_result[value_length] = 0;
  }
  if (is("Variant") && !IsStandardVariant(value, value_length))
    snprintf(game.variant, sizeof(game.variant), "%.*s", int(value_length), value);
}

void CountGame() {
  pgn_file.game_count++;
  if (pgn_file.game_count % 50 == 0) printf("%" PRId64 " so far\n", pgn_file.game_count);
}

void EndGameWithoutMoves() {
  pgn_file.counts.no_moves++;
  NoteLine(pgn_game.first_line, NOTE_NO_MOVES);
  CountGame();
  StartPgnGame();
}

// A tag that is not a bracket, a name, one string and a bracket is named and read as far as
// it goes; a tag still open at its line end ends there. After a blank line, a comment or a
// stray line, a tag the block already has begins the next game (a name is given once a game):
// the block before it is a game without moves.
void EndTag(bool closed) {
  char name[PGN_WORD_SIZE];
  const char* name_end = TagName(pgn_tag_text, name);
  if (pgn_game.tags_parted && BlockHasTag(name)) {
    EndGameWithoutMoves();
    pgn_game.have_tags = true;
    pgn_game.first_line = pgn_file.line;
  }
  pgn_game.tags_parted = false;
  if ((!closed || pgn_tag.flawed || pgn_tag.strings != 1) && pgn_file.malformed_line != pgn_file.line) {
    NoteLine(pgn_file.line, NOTE_MALFORMED_TAG);
    pgn_file.malformed_line = pgn_file.line;  // a line of two such tags is named once
  }
  NoteTag(name, name_end);
  StartPgnTag();
}

void ReadTagChar(char c) {
  if (c == '\n') {
    EndTag(false);
    return;
  }
  AppendTagChar(c);
  if (c == '"') {
    pgn_tag.state = PGN_TAG_STRING;
    if (pgn_tag.strings > 0) pgn_tag.flawed = true;
  } else if (c == '[') {
    pgn_tag.bracket_depth++;
    pgn_tag.flawed = true;
  } else if (c == ']' && --pgn_tag.bracket_depth == 0) {
    EndTag(true);
  } else if (pgn_tag.strings > 0 && !IsPgnSeparator(c)) {
    pgn_tag.flawed = true;
  }
}

void ReadTagStringChar(char c) {
  if (c == '\n') {
    EndTag(false);
    return;
  }
  if (c == '"') {
    pgn_tag.state = PGN_TAG;
    pgn_tag.strings++;
    return;
  }
  if (pgn_tag.length >= TAG_STRING_WARNING && !pgn_tag.reported) {
    printf("buf = {\n%s\n}\n", pgn_tag_text);
    pgn_tag.reported = true;
  }
  AppendTagChar(c);
}

void StartTagText(int32_t state) {
  StartPgnTag();
  AppendTagChar('[');
  pgn_tag.bracket_depth = 1;
  pgn_tag.state = state;
}

// A tag outside the moves is the game's, or the first of a game.
void OpenTag() {
  if (!pgn_game.have_tags) pgn_game.first_line = pgn_file.line;
  pgn_game.have_tags = true;
  pgn_game.variation_depth = 0;
  StartTagText(PGN_TAG);
}

// The game's text before the word being read goes, and with it what it told of the first move.
void DropTextBeforeWord() {
  PgnGameState& game = pgn_game;
  const int32_t length = game.length - game.word_start;
  memmove(pgn_text.text, pgn_text.text + game.word_start, size_t(length) + 1);
  game.length = length;
  game.word_start = 0;
  game.moves_kept = 0;
  game.moves_line = 0;
  game.first_number = -1;
}

// What came after a game's tags gave the replay no move: the rest of a tag broken across lines,
// or a remark. It is passed over, and the tags after it are the same game's.
void DropStrayText() {
  DropTextBeforeWord();  // a bracket has ended the last word: no word is being read
  pgn_game.state = PGN_IDLE;
  pgn_game.variation_depth = 0;
  pgn_game.tags_parted = true;
}

// A tag inside the moves ends the game, unless the game has tags and its text so far gives the
// replay no move: then a tag of a name the game has not had is the same game's.
void OpenTagInMoves() {
  char name[PGN_WORD_SIZE];
  TagName(pgn_tag_text, name);
  if (pgn_game.have_tags && !BlockHasTag(name) && !ReplayReadsAMove(pgn_text.text)) {
    DropStrayText();
  } else {
    EndOfPgnGame();
    pgn_game.have_tags = true;
    pgn_game.first_line = pgn_file.line;
  }
  pgn_tag.state = PGN_TAG;
}

bool IsTagNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A bracket inside the moves opens a tag only where a tag's name and its value follow it: a
// quote, or after a blank anything but the closing bracket (a value in typographic quotes is a
// malformed tag, not text). Any other bracket ([%clk 0:04:55], [x]) is passed over to its
// closing bracket or the line end.
void ReadTagHeadChar(char c) {
  PgnTagState& tag = pgn_tag;
  const bool blank = c != '\n' && c != 0 && IsPgnSeparator(c);
  if (tag.name_length > 0 && (c == '"' || (tag.name_ended && !blank && c != ']' && c != '\n' && c != 0))) {
    OpenTagInMoves();
    ReadTagChar(c);
  } else if (IsTagNameChar(c) && !tag.name_ended) {
    tag.name_length++;
    AppendTagChar(c);
  } else if (blank) {
    tag.name_ended = tag.name_length > 0;
    AppendTagChar(c);
  } else {
    StartPgnTag();
    if (c != ']' && c != '\n') pgn_file.comment = PGN_BRACKET_COMMENT;
  }
}

// What a comment or a variation leaves between two moves: they stay two words.
void PartWords() {
  if (pgn_game.state == PGN_MOVETEXT) AppendMoveChar(' ');
}

// The characters that end a word of the main line.
bool EndsWord(char c) { return IsPgnSeparator(c) || c == '{' || c == ';' || c == '(' || c == ')' || c == '['; }

void AddToWord(char c, bool line_start) {
  PgnGameState& game = pgn_game;
  if (game.word_length == 0) game.word_at_line_start = line_start;
  if (game.word_length >= PGN_WORD_SIZE - 1) return;
  game.word[game.word_length++] = c;
  game.word[game.word_length] = 0;
}

// A line that begins with move 1 where the game's text so far gives the replay no move: that
// text was a stray line after the game's tags (the rest of its last tag broken across lines),
// and its moves begin here.
bool BeginsMovesAnew(const PgnGameState& game) {
  return game.have_tags && game.moves_line > 0 && game.word_at_line_start && MoveNumberOf(game.word) == 1 &&
         !ReplayReadsAMove(pgn_text.text);
}

// A word of the main line has ended: its marker ends the game. Up to the game's first move, the
// move number before it is noted: a game's moves begin at move 1.
void EndMainLineWord() {
  PgnGameState& game = pgn_game;
  if (IsTerminationMarker(game.word)) {
    EndOfPgnGame();  // the next game begins with an empty word
    return;
  }
  if (BeginsMovesAnew(game)) DropTextBeforeWord();
  if (game.moves_line == 0 && game.word[0]) {
    const int64_t number = MoveNumberOf(game.word);
    if (number >= 0) game.first_number = number;
    if (WordHoldsMove(game.word)) game.moves_line = pgn_file.line;
  }
  game.word[0] = 0;
  game.word_length = 0;
}

bool EndsComment(int32_t comment, char c) {
  if (comment == PGN_BRACE_COMMENT) return c == '}';
  if (comment == PGN_BRACKET_COMMENT) return c == ']' || c == '\n';
  return c == '\n';
}

// Comments (in braces, over any lines, or to the line end) and variations (nested to any depth)
// never reach the text. Outside the moves a bracket opens a tag; inside them only where a tag's
// name and the quote of its value follow it.
void ReadPgnChar(char c) {
  const bool line_start = pgn_file.at_line_start;
  pgn_file.at_line_start = c == '\n' || (line_start && IsPgnSeparator(c));
  if (pgn_tag.state == PGN_TAG_HEAD) {
    ReadTagHeadChar(c);
    return;
  }
  if (pgn_tag.state != PGN_IDLE) {
    if (c == 0) pgn_tag.flawed = true;
    if (pgn_tag.state == PGN_TAG) ReadTagChar(c == 0 ? ' ' : c);
    else ReadTagStringChar(c == 0 ? ' ' : c);
    return;
  }
  int32_t& comment = pgn_file.comment;
  if (comment != PGN_NO_COMMENT) {
    if (EndsComment(comment, c)) comment = PGN_NO_COMMENT;
    return;
  }
  if (c == 0) c = ' ';  // the text ends at a zero, the game must not
  PgnGameState& game = pgn_game;
  if (game.state == PGN_MOVETEXT && game.variation_depth == 0 && EndsWord(c)) EndMainLineWord();
  if (c == '[' && game.state != PGN_MOVETEXT) {
    OpenTag();
  } else if (c == '[') {
    PartWords();
    StartTagText(PGN_TAG_HEAD);
  } else if (c == '{' || c == ';' || (c == '%' && line_start)) {
    comment = c == '{' ? PGN_BRACE_COMMENT : PGN_LINE_COMMENT;
    if (c == '{') pgn_file.comment_line = pgn_file.line;
    if (c != '%' && game.state != PGN_MOVETEXT) game.tags_parted = game.have_tags;
    PartWords();
  } else if (c == '(' || c == ')') {
    if (c == '(') game.variation_depth++;
    else if (game.variation_depth > 0) game.variation_depth--;
    PartWords();
  } else if (game.variation_depth > 0) {
    return;
  } else if (game.state == PGN_MOVETEXT) {
    AppendMoveChar(c);
    if (!IsPgnSeparator(c)) AddToWord(c, line_start);
  } else if (!IsPgnSeparator(c)) {
    if (!game.have_tags) game.first_line = pgn_file.line;
    game.state = PGN_MOVETEXT;
    AppendMoveChar(c);
    AddToWord(c, line_start);
  } else if (c == '\n' && line_start) {
    game.tags_parted = game.have_tags;  // a blank line
  }
}

// The end of the file ends the tag, the word, the game and the comment being read.
void EndOfPgnFile() {
  if (pgn_tag.state == PGN_TAG_HEAD) StartPgnTag();  // a bracket that never showed a tag
  if (pgn_tag.state != PGN_IDLE) EndTag(false);
  if (pgn_game.state == PGN_MOVETEXT) EndMainLineWord();
  if (pgn_game.state == PGN_MOVETEXT || pgn_game.have_tags) EndOfPgnGame();
  if (pgn_file.comment == PGN_BRACE_COMMENT) NoteLine(pgn_file.comment_line, NOTE_OPEN_COMMENT);
}

// A backslash before a double quote keeps the quote inside the tag string, unless a closing
// bracket follows the quote; the bytes are looked at as they come, across the pieces of a long
// line. A NUL byte is a byte of the line like any.
void FeedEscaped(char c) {
  int32_t& held = pgn_file.held;
  if (held == 2) {
    PgnTokenizerPutChar('\\');
    PgnTokenizerPutChar(c == ']' ? '"' : 'o');
    held = 0;
  } else if (held == 1) {
    if (c == '"') {
      held = 2;
      return;
    }
    PgnTokenizerPutChar('\\');
    held = 0;
  }
  if (c == '\\') held = 1;
  else PgnTokenizerPutChar(c);
}

void FeedHeldBytes() {
  if (pgn_file.held > 0) PgnTokenizerPutChar('\\');
  if (pgn_file.held == 2) PgnTokenizerPutChar('o');
  pgn_file.held = 0;
}

// A carriage return alone, as older Mac files end their lines, is a line end like a line feed.
void FeedPgnLine(const char* line, int32_t length) {
  const bool lone_return = length > 0 && line[length - 1] == '\r';
  for (int32_t i = 0; i < length; i++) FeedEscaped(lone_return && i == length - 1 ? '\n' : line[i]);
}

bool EndsLine(char c) { return c == '\n' || c == '\r'; }

// The next line of the file, its line end included (a line feed, a carriage return and a line
// feed, or a carriage return alone), or its next piece of at most size - 2 bytes; its length,
// 0 at the end of the file. A piece ends in a carriage return only where that ends the line.
int32_t ReadPgnLine(FILE* pgn, char* line, int32_t size) {
  int32_t length = 0;
  for (int c; length < size - 2 && (c = getc(pgn)) != EOF;) {
    line[length++] = char(c);
    if (c == '\n') break;
    if (c == '\r') {
      const int next = getc(pgn);
      if (next == '\n') line[length++] = '\n';
      else if (next != EOF) ungetc(next, pgn);
      break;
    }
  }
  line[length] = 0;
  return length;
}

void PrintPgnCounts() {
  const PgnCounts& counts = pgn_file.counts;
  printf("%" PRId64 " games read, %" PRId64 " replayed (%" PRId64 " of them up to a move that could not be converted), "
         "%" PRId64 " left out without a result, %" PRId64 " left out from a set-up position\n",
         pgn_file.game_count, counts.replayed, counts.stopped, counts.no_result, counts.set_up);
  if (counts.no_moves > 0) printf("%" PRId64 " left out without moves\n", counts.no_moves);
  if (counts.fragments > 0) printf("%" PRId64 " left out whose moves do not begin at move 1\n", counts.fragments);
  for (int64_t i = 0; i < pgn_file.note_count && i < PGN_NOTES; i++) {
    const PgnNote& note = pgn_file.notes[i];
    printf("Line %" PRId64 ": ", note.line);
    if (note.kind == NOTE_MALFORMED_TAG) printf("a malformed tag, read as far as it goes\n");
    else if (note.kind == NOTE_NO_MOVES) printf("a game without moves, left out\n");
    else if (note.kind == NOTE_VARIANT)
      printf("a game of the variant \"%s\", left out with the set-up games\n", note.variant);
    else if (note.kind == NOTE_FRAGMENT)
      printf("a game whose moves begin at move %" PRId64 ", left out\n", note.move_number);
    else printf("a comment begun here is still open at the end of the file\n");
  }
  if (pgn_file.note_count > PGN_NOTES)
    printf("and %" PRId64 " more lines of these kinds\n", pgn_file.note_count - PGN_NOTES);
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

// Looked at for every word of every main line: most words are told by their first letter.
bool IsTerminationMarker(const char* word) {
  if (word[0] != '0' && word[0] != '1' && word[0] != '*') return false;
  return ResultOf(word) || strcmp(word, "*") == 0;
}

void StartPgnFile(int32_t full_moves) {
  pgn_file = PgnFileState{};
  pgn_file.max_moves = full_moves;
  StartPgnTag();
  StartPgnGame();
}

void PgnTokenizerPutChar(char c) {
  ReadPgnChar(c);
  if (c == '\n') pgn_file.line++;
}

void EndOfPgnGame() {
  if (pgn_game.state != PGN_MOVETEXT) {
    EndGameWithoutMoves();
    return;
  }
  EndTextWord();
  const char* result = FindGameResult(pgn_text.text);
  PgnCounts& counts = pgn_file.counts;
  if (pgn_game.variant[0]) {
    counts.set_up++;
    NoteLine(pgn_game.first_line, NOTE_VARIANT, pgn_game.variant);
  } else if (pgn_game.set_up) {
    counts.set_up++;  // the book's keys are those of games from the initial position
  } else if (pgn_game.first_number >= 0 && pgn_game.first_number != 1) {
    counts.fragments++;  // the game's beginning is lost: its moves are not those of the initial position
    NoteLine(pgn_game.moves_line, NOTE_FRAGMENT, "", pgn_game.first_number);
  } else if (result == nullptr) {
    counts.no_result++;
  } else {
    counts.replayed++;
    if (!ParsePgn(pgn_text.text, pgn_file.max_moves, result)) counts.stopped++;
  }
  CountGame();
  StartPgnGame();
}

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
  bool at_line_start = true;
  for (; length > 0 && !temp_out.write_failed && pgn_file.memory_short_line == 0;
       length = ReadPgnLine(pgn, line, sizeof(line))) {
    fwrite(line, 1, size_t(length), stdout);
    // The byte-order mark that editors put before UTF-8 text, and that files joined together
    // carry at the start of a line, is no text of the file.
    const int32_t mark = at_line_start && length >= 3 && memcmp(line, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    at_line_start = EndsLine(line[length - 1]);
    FeedPgnLine(line + mark, length - mark);
  }
  // A read error is no end of the file: the games after it are missing from the records.
  const bool read_failed = ferror(pgn) != 0;
  fclose(pgn);
  if (read_failed) printf("Cannot read PGN file %s to its end\n", pgn_name);
  else if (!temp_out.write_failed && pgn_file.memory_short_line == 0) {
    FeedHeldBytes();
    EndOfPgnFile();
  }
  const bool whole = !read_failed && pgn_file.memory_short_line == 0;
  if (pgn_file.memory_short_line > 0)
    printf("Not enough memory for the moves of the game at line %" PRId64 ": nothing is written\n",
           pgn_file.memory_short_line);
  const bool written = CloseTempFile(temp_out, whole);
  if (whole && written) PrintPgnCounts();
  return whole && written;
}
