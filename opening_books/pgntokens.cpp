#include "opening_books/pgntokens.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

PgnTokenizer pgn_tokens;
char pgn_tag_text[PGN_TEXT_SIZE];

namespace {

constexpr int32_t TAG_STRING_WARNING = 16300;

void Emit(PgnToken& token) {
  token.line = pgn_tokens.line;
  pgn_tokens.sink(token);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsMark(char c) { return c == '!' || c == '?' || c == '+' || c == '#'; }

// What some writers put after a move in place of a NAG: an evaluation as text, in ASCII or as
// the UTF-8 signs of printed scoresheets (plus-minus, minus-plus, the slight edges, unclear), or
// the mark of an en-passant capture. The first, "=", is a promotion's mark behind a move.
const char* const TEXT_EVALUATIONS[] = {"=", "+-", "-+", "+/-", "-/+", "+=", "=+", "+/=", "=/+", "~", "e.p.",
                                        "\u00b1", "\u2213", "\u2a72", "\u2a71", "\u221e"};

// Looked at for every word of every main line: a move ends in a digit, a piece letter or a mark,
// and no evaluation does.
bool MayEndEvaluation(char c) {
  return c == '-' || c == '+' || c == '=' || c == '~' || c == '.' || static_cast<unsigned char>(c) > 127;
}

bool IsTextEvaluation(const char* word, size_t length) {
  if (length == 0 || !MayEndEvaluation(word[length - 1])) return false;
  for (const char* text : TEXT_EVALUATIONS)
    if (strcmp(word, text) == 0) return true;
  return false;
}

// The length of the text without an evaluation at its end, other than a lone "=".
size_t LengthWithoutEvaluation(const char* text, size_t length) {
  if (!MayEndEvaluation(text[length - 1])) return length;
  for (const char* evaluation : TEXT_EVALUATIONS) {
    if (evaluation == TEXT_EVALUATIONS[0]) continue;
    const size_t n = strlen(evaluation);
    if (n < length && memcmp(text + length - n, evaluation, n) == 0) return length - n;
  }
  return length;
}

// The length of a move without the check and annotation marks, NAGs and evaluations written
// right behind it (Nf3+, e4!?, O-O$1, O-O+=); a lone "=" stays, as a promotion's mark.
size_t LengthWithoutAnnotations(const char* move, size_t length) {
  for (size_t before = 0; length > 0 && before != length;) {
    before = length;
    while (length > 0 && IsMark(move[length - 1])) length--;
    size_t digits = length;
    while (digits > 0 && IsDigit(move[digits - 1])) digits--;
    if (digits > 1 && digits < length && move[digits - 1] == '$') length = digits - 1;
    if (length > 0) length = LengthWithoutEvaluation(move, length);
  }
  return length;
}

// The word behind its move number (12. 12... 12.e4, 12 alone, ... alone) or the word itself:
// 0-0 is castling.
const char* PastMoveNumber(const char* word) {
  const char* at = word;
  while (IsDigit(*at)) at++;
  if (*at != 0 && *at != '.') return word;
  while (*at == '.') at++;
  return at;
}

// The number of a word that begins with a move number, capped at 2^31 - 1; -1 for any other.
int64_t MoveNumberOf(const char* word) {
  if (!IsDigit(word[0]) || PastMoveNumber(word) == word) return -1;
  int64_t number = 0;
  for (; IsDigit(*word); word++) number = std::min<int64_t>(number * 10 + (*word - '0'), INT32_MAX);
  return number;
}

// A word of the main line has ended: its move number and its move are tokens of their own.
void EndWord(bool variation_behind) {
  PgnTokenizer& t = pgn_tokens;
  if (t.word_length == 0) return;
  PgnToken token = {};
  token.line_start = t.word_line_start;
  const size_t word_length = size_t(t.word_length);
  t.word_length = 0;
  if (IsTerminationMarker(t.word)) {
    t.in_moves = false;
    token.kind = PGN_RESULT;
    strcpy(token.text, t.word);
    Emit(token);
    return;
  }
  token.number = MoveNumberOf(t.word);
  if (token.number >= 0) {
    token.kind = PGN_MOVE_NUMBER;
    Emit(token);
    token.line_start = false;
  }
  const char* rest = PastMoveNumber(t.word);
  size_t length = word_length - size_t(rest - t.word);
  if (length == 0 && token.number >= 0) return;
  token.kind = PGN_NAG;
  if (rest[0] != '$' && !IsTextEvaluation(rest, length)) {
    length = LengthWithoutAnnotations(rest, length);
    memcpy(token.text, rest, length);
    token.text[length] = 0;
    if (length > 0) token.kind = PGN_MOVE;
  }
  token.variation_behind = variation_behind;
  Emit(token);
}

void AddToWord(char c, bool line_start) {
  PgnTokenizer& t = pgn_tokens;
  if (t.word_length == 0) t.word_line_start = line_start;
  t.in_moves = true;
  if (t.word_length >= PGN_WORD_SIZE - 1) return;
  t.word[t.word_length++] = c;
  t.word[t.word_length] = 0;
}

void EmitGap() {
  PgnToken token = {};
  token.kind = PGN_GAP;
  Emit(token);
}

void StartTagText() {
  PgnTokenizer& t = pgn_tokens;
  t.tag = PGN_NO_TAG;
  t.tag_length = 0;
  t.bracket_depth = 0;
  t.strings = 0;
  t.flawed = false;
  t.reported = false;
  t.name_length = 0;
  t.name_ended = false;
  pgn_tag_text[0] = 0;
}

void AppendTagChar(char c) {
  PgnTokenizer& t = pgn_tokens;
  if (t.tag_length >= PGN_TEXT_SIZE - 1) return;
  pgn_tag_text[t.tag_length++] = c;
  pgn_tag_text[t.tag_length] = 0;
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

// A tag that is not a bracket, a name, one string and a bracket is malformed, and read as far
// as it goes: its value runs from its first double quote to the line end, less closing brackets
// and blanks.
void EndTag(bool closed) {
  PgnTokenizer& t = pgn_tokens;
  PgnToken token = {};
  token.kind = PGN_TAG_PAIR;
  const char* name_end = TagName(pgn_tag_text, token.text);
  const char* value = strchr(name_end, '"');
  token.value = value ? value + 1 : "";
  size_t length = strlen(token.value);
  while (length > 0 && (token.value[length - 1] == ']' || IsPgnSeparator(token.value[length - 1]))) length--;
  token.value_length = int32_t(length);
  token.malformed = !closed || t.flawed || t.strings != 1;
  Emit(token);
  StartTagText();
}

void ReadTagChar(char c) {
  PgnTokenizer& t = pgn_tokens;
  if (c == '\n') {
    EndTag(false);
    return;
  }
  AppendTagChar(c);
  if (c == '"') {
    t.tag = PGN_TAG_STRING;
    if (t.strings > 0) t.flawed = true;
  } else if (c == '[') {
    t.bracket_depth++;
    t.flawed = true;
  } else if (c == ']' && --t.bracket_depth == 0) {
    EndTag(true);
  } else if (t.strings > 0 && !IsPgnSeparator(c)) {
    t.flawed = true;
  }
}

void ReadTagStringChar(char c) {
  PgnTokenizer& t = pgn_tokens;
  if (c == '\n') {
    EndTag(false);
    return;
  }
  if (c == '"') {
    t.tag = PGN_TAG;
    t.strings++;
    return;
  }
  if (t.tag_length >= TAG_STRING_WARNING && !t.reported) {
    printf("buf = {\n%s\n}\n", pgn_tag_text);
    t.reported = true;
  }
  AppendTagChar(c);
}

// A tag ends the moves before it and any variation left open there.
void OpenTag(int32_t state) {
  StartTagText();
  AppendTagChar('[');
  pgn_tokens.bracket_depth = 1;
  pgn_tokens.tag = state;
  if (state == PGN_TAG) {
    pgn_tokens.in_moves = false;
    pgn_tokens.variation_depth = 0;
  }
}

bool IsTagNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A bracket inside the moves opens a tag only where a tag's name and its value follow it: a
// quote, or after a blank anything but the closing bracket (a value in typographic quotes is a
// malformed tag, not text). Any other bracket ([%clk 0:04:55], [x]) is passed over to its
// closing bracket or the line end.
void ReadTagHeadChar(char c) {
  PgnTokenizer& t = pgn_tokens;
  const bool blank = c != '\n' && c != 0 && IsPgnSeparator(c);
  if (t.name_length > 0 && (c == '"' || (t.name_ended && !blank && c != ']' && c != '\n' && c != 0))) {
    t.tag = PGN_TAG;
    t.in_moves = false;
    t.variation_depth = 0;
    ReadTagChar(c);
  } else if (IsTagNameChar(c) && !t.name_ended) {
    t.name_length++;
    AppendTagChar(c);
  } else if (blank) {
    t.name_ended = t.name_length > 0;
    AppendTagChar(c);
  } else {
    StartTagText();
    if (c != ']' && c != '\n') t.comment = PGN_BRACKET_COMMENT;
  }
}

// The characters that end a word of the main line.
bool EndsWord(char c) { return IsPgnSeparator(c) || c == '{' || c == ';' || c == '(' || c == ')' || c == '['; }

bool EndsComment(int32_t comment, char c) {
  if (comment == PGN_BRACE_COMMENT) return c == '}';
  if (comment == PGN_BRACKET_COMMENT) return c == ']' || c == '\n';
  return c == '\n';
}

// Comments (in braces, over any lines, or to the line end) and variations (nested to any depth)
// give no token but a gap. Outside the moves a bracket opens a tag; inside them only where a
// tag's name and its value follow it.
void ReadPgnChar(char c) {
  PgnTokenizer& t = pgn_tokens;
  const bool line_start = t.at_line_start;
  t.at_line_start = c == '\n' || (line_start && IsPgnSeparator(c));
  if (t.tag == PGN_TAG_HEAD) {
    ReadTagHeadChar(c);
    return;
  }
  if (t.tag != PGN_NO_TAG) {
    if (c == 0) t.flawed = true;
    if (t.tag == PGN_TAG) ReadTagChar(c == 0 ? ' ' : c);
    else ReadTagStringChar(c == 0 ? ' ' : c);
    return;
  }
  if (t.comment != PGN_NO_COMMENT) {
    if (EndsComment(t.comment, c)) t.comment = PGN_NO_COMMENT;
    return;
  }
  if (c == 0) c = ' ';  // the text ends at a zero, the game must not
  if (t.word_length > 0 && EndsWord(c)) EndWord(c == '(');
  if (c == '[') {
    OpenTag(t.in_moves ? PGN_TAG_HEAD : PGN_TAG);
  } else if (c == '{' || c == ';' || (c == '%' && line_start)) {
    t.comment = c == '{' ? PGN_BRACE_COMMENT : PGN_LINE_COMMENT;
    if (c == '{') t.comment_line = t.line;
    if (c != '%') EmitGap();
  } else if (c == '(') {
    t.variation_depth++;
  } else if (c == ')') {
    if (t.variation_depth > 0) t.variation_depth--;
  } else if (t.variation_depth > 0) {
    return;
  } else if (!IsPgnSeparator(c)) {
    AddToWord(c, line_start);
  } else if (c == '\n' && line_start) {
    EmitGap();  // a blank line
  }
}

// A backslash before a double quote keeps the quote inside the tag string, unless a closing
// bracket follows the quote; the bytes are looked at as they come, across the pieces of a long
// line. A NUL byte is a byte of the line like any.
void FeedEscaped(char c) {
  int32_t& held = pgn_tokens.held;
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

bool EndsLine(char c) { return c == '\n' || c == '\r'; }

}  // namespace

bool IsTerminationMarker(const char* word) {
  // Looked at for every word of every main line: most words are told by their first letter.
  if (word[0] != '0' && word[0] != '1' && word[0] != '*') return false;
  for (const char* marker : {"1-0", "0-1", "1/2-1/2", "*"})
    if (strcmp(word, marker) == 0) return true;
  return false;
}

void StartPgnTokens(PgnTokenSink sink) {
  pgn_tokens = PgnTokenizer{};
  pgn_tokens.sink = sink;
  StartTagText();
}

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

// The byte-order mark that editors put before UTF-8 text, and that files joined together carry
// at the start of a line, is no text of the file. A carriage return alone, as older Mac files
// end their lines, is a line end like a line feed.
void PutPgnLine(const char* line, int32_t length) {
  if (length == 0) return;
  const int32_t mark = pgn_tokens.bytes_at_line_start && length >= 3 && memcmp(line, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  pgn_tokens.bytes_at_line_start = EndsLine(line[length - 1]);
  const bool lone_return = line[length - 1] == '\r';
  for (int32_t i = mark; i < length; i++) FeedEscaped(lone_return && i == length - 1 ? '\n' : line[i]);
}

void PgnTokenizerPutChar(char c) {
  ReadPgnChar(c);
  if (c == '\n') pgn_tokens.line++;
}

void EndPgnTokens() {
  PgnTokenizer& t = pgn_tokens;
  if (t.held > 0) PgnTokenizerPutChar('\\');
  if (t.held == 2) PgnTokenizerPutChar('o');
  t.held = 0;
  if (t.tag == PGN_TAG_HEAD) StartTagText();  // a bracket that never showed a tag
  if (t.tag != PGN_NO_TAG) EndTag(false);
  EndWord(false);
}
