#include "opening_books/pgntokens.h"

#include <algorithm>
#include <array>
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

// ASCII letters and digits: looked up, not compared, for the first and last byte of every word
// of the main line, where a move may begin with either case.
constexpr std::array<bool, 256> LETTERS_AND_DIGITS = [] {
  std::array<bool, 256> table = {};
  for (int c = 0; c < 256; c++) table[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return table;
}();

bool IsLetterOrDigit(char c) { return LETTERS_AND_DIGITS[static_cast<unsigned char>(c)]; }

// The character at text[i] and, in `bytes`, its length: UTF-8 where its bytes are; else one byte
// of a one-byte code page, its code the byte's value as in Latin-1. A sequence cut short is one
// character of the bytes it has.
uint32_t CharAt(const char* text, size_t length, size_t i, size_t& bytes) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  uint32_t code = expected == 1 ? lead : lead & (0x3F >> (expected - 1));
  for (bytes = 1; bytes < expected; bytes++) {
    const unsigned char next = i + bytes < length ? static_cast<unsigned char>(text[i + bytes]) : 0;
    if ((next & 0xC0) != 0x80) return lead;
    code = code << 6 | (next & 0x3F);
  }
  return code;
}

// A character that names no move: ASCII punctuation; the signs of Latin-1 (±, ½, a no-break
// space, × and ÷); general punctuation, arrows, mathematical and technical signs, shapes and
// dingbats; CJK punctuation, variation selectors and pictographs. Letters of any script are
// none, and neither are the chess figurines (U+2654 to U+265F, U+1FA00 to U+1FA6F): they name
// a piece.
bool IsSign(uint32_t code) {
  if (code < 0x80) return !LETTERS_AND_DIGITS[code];
  if (code <= 0xBF || code == 0xD7 || code == 0xF7) return true;
  if (code >= 0x2654 && code <= 0x265F) return false;
  if (code >= 0x1FA00 && code <= 0x1FA6F) return false;
  return (code >= 0x2000 && code <= 0x2BFF) || (code >= 0x3000 && code <= 0x303F) ||
         (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0x1F000 && code <= 0x1FBFF);
}

// Where the text ends once the signs behind its last other character are cut off; 0 for a
// text of signs alone.
size_t EndBeforeSigns(const char* text, size_t length) {
  size_t end = 0;
  for (size_t i = 0, bytes = 0; i < length; i += bytes)
    if (!IsSign(CharAt(text, length, i, bytes))) end = i + bytes;
  return end;
}

// A word of signs that name no move (=∞, →, □, +− with the minus sign); most words are told by
// their first or last byte.
bool IsAnnotationSign(const char* word, size_t length) {
  if (length == 0 || IsLetterOrDigit(word[0]) || IsLetterOrDigit(word[length - 1])) return false;
  return EndBeforeSigns(word, length) == 0;
}

// The length of a move without the signs behind it (Nf3=∞, Nf3→), other than a promotion's
// lone "=": a figurine is no sign, so e8♘ is no pawn move to e8.
size_t LengthWithoutSigns(const char* move, size_t length) {
  if (length == 0 || IsLetterOrDigit(move[length - 1])) return length;
  const size_t end = EndBeforeSigns(move, length);
  if (end == 0 || (length - end == 1 && move[end] == '=')) return length;
  return end;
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
  return LengthWithoutSigns(move, length);
}

// The word behind its move number (12. 12... 12.e4, 12 alone, ... alone) or the word itself
// (0-0 is castling). `number` is the move number, capped at 2^31 - 1, or -1 where the word does
// not begin with one; `dots` its dots: 12. stands before White's move, 12... before Black's.
const char* PastMoveNumber(const char* word, int64_t& number, int32_t& dots) {
  const char* at = word;
  int64_t n = 0;
  for (; IsDigit(*at); at++) n = std::min<int64_t>(n * 10 + (*at - '0'), INT32_MAX);
  number = -1;
  dots = 0;
  if (*at != 0 && *at != '.') return word;
  if (at > word) number = n;
  for (; *at == '.'; at++) dots++;
  return at;
}

// The ellipsis character, as word processors and web pages write Black's move numbers, is the
// three dots it stands for: in UTF-8, and as byte 0x85 of a file saved in the Windows code page
// (where it is no byte of a UTF-8 character). The word is cut to its room.
size_t ReadEllipses(char* word, size_t length) {
  char read[PGN_WORD_SIZE];
  size_t n = 0;
  bool changed = false;
  for (size_t i = 0, bytes = 0; i < length && n < PGN_WORD_SIZE - 1;) {
    const uint32_t code = CharAt(word, length, i, bytes);
    const bool ellipsis = code == 0x2026 || (bytes == 1 && code == 0x85);
    if (ellipsis) {
      for (int dot = 0; dot < 3 && n < PGN_WORD_SIZE - 1; dot++) read[n++] = '.';
      changed = true;
    } else {
      for (size_t k = 0; k < bytes && n < PGN_WORD_SIZE - 1; k++) read[n++] = word[i + k];
    }
    i += bytes;
  }
  if (!changed) return length;
  memcpy(word, read, n);
  word[n] = 0;
  return n;
}

// The token of a word, its text empty. Its fields are set one by one: a token zeroed whole costs
// a call for every word of every main line.
PgnToken WordToken(bool line_start) {
  PgnToken token;
  token.kind = PGN_NAG;
  token.dots = 0;
  token.line = 0;
  token.line_start = line_start;
  token.variation_behind = false;
  token.malformed = false;
  token.string_read = false;
  token.number = -1;
  token.text[0] = 0;
  token.value = nullptr;
  token.value_length = 0;
  token.body = nullptr;
  token.body_length = 0;
  return token;
}

// A word of the main line has ended: its move number and its move are tokens of their own.
void EndWord(bool variation_behind) {
  PgnTokenizer& t = pgn_tokens;
  if (t.word_length == 0) return;
  PgnToken token = WordToken(t.word_line_start);
  size_t word_length = size_t(t.word_length);
  t.word_length = 0;
  if (t.word_bytes > 127) word_length = ReadEllipses(t.word, word_length);
  if (IsTerminationMarker(t.word)) {
    t.in_moves = false;
    token.kind = PGN_RESULT;
    strcpy(token.text, t.word);
    Emit(token);
    return;
  }
  const char* rest = PastMoveNumber(t.word, token.number, token.dots);
  if (token.number >= 0) {
    token.kind = PGN_MOVE_NUMBER;
    Emit(token);
    token.line_start = false;
    token.dots = 0;
  }
  size_t length = word_length - size_t(rest - t.word);
  if (length == 0 && token.number >= 0) return;
  if (rest[0] == '-' && rest[1] == '-' && rest[2] == 0) {
    // A null move is read as 0000 is, as the number 0: the moves behind it are not those of
    // the game's position, and the replay ends there.
    token.kind = PGN_MOVE_NUMBER;
    token.number = 0;
    Emit(token);
    return;
  }
  token.kind = PGN_NAG;
  if (rest[0] != '$' && !IsTextEvaluation(rest, length) && !IsAnnotationSign(rest, length)) {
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
  if (t.word_length == 0) {
    t.word_line_start = line_start;
    t.word_bytes = 0;
  }
  t.in_moves = true;
  if (t.word_length >= PGN_WORD_SIZE - 1) return;
  t.word_bytes |= static_cast<unsigned char>(c);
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

// The length of a tag's text without the closing brackets and blanks at its end.
int32_t LengthWithoutEnd(const char* text) {
  size_t length = strlen(text);
  while (length > 0 && (text[length - 1] == ']' || IsPgnSeparator(text[length - 1]))) length--;
  return int32_t(length);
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
  token.value_length = LengthWithoutEnd(token.value);
  while (*name_end && IsPgnSeparator(*name_end)) name_end++;
  token.body = name_end;
  token.body_length = LengthWithoutEnd(name_end);
  token.malformed = !closed || t.flawed || t.strings != 1;
  token.string_read = t.strings > 0;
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

// The bytes handed on next, from the end of the waiting room: one byte may still be put back
// in front of them.
int HandOnWaiting(const unsigned char* bytes, int32_t count) {
  PgnTokenizer& t = pgn_tokens;
  t.waiting_end = int32_t(sizeof(t.waiting));
  t.waiting_at = t.waiting_end - count;
  memcpy(t.waiting + t.waiting_at, bytes, size_t(count));
  return t.waiting[t.waiting_at++];
}

// One unit of UTF-16 in the file's byte order; -1 at the end of the file (an odd byte there
// is dropped).
int32_t ReadUtf16Unit(FILE* pgn) {
  const int first = getc_unlocked(pgn);
  if (first == EOF) return -1;
  const int second = getc_unlocked(pgn);
  if (second == EOF) return -1;
  return pgn_tokens.encoding == PGN_UTF16_LE ? first | second << 8 : first << 8 | second;
}

// The next character of a UTF-16 file as the bytes of its UTF-8 form; a surrogate without its
// partner is the replacement character.
int ReadUtf16Char(FILE* pgn) {
  PgnTokenizer& t = pgn_tokens;
  int32_t unit = t.unit_ahead >= 0 ? t.unit_ahead : ReadUtf16Unit(pgn);
  t.unit_ahead = -1;
  if (unit < 0) return EOF;
  uint32_t code = uint32_t(unit);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    const int32_t low = ReadUtf16Unit(pgn);
    if (low >= 0xDC00 && low <= 0xDFFF) code = 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (uint32_t(low) - 0xDC00);
    else code = 0xFFFD, t.unit_ahead = low;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    code = 0xFFFD;
  }
  unsigned char bytes[4];
  int32_t count = 0;
  if (code < 0x80) return int(code);
  if (code < 0x800) {
    bytes[count++] = static_cast<unsigned char>(0xC0 | code >> 6);
  } else if (code < 0x10000) {
    bytes[count++] = static_cast<unsigned char>(0xE0 | code >> 12);
    bytes[count++] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
  } else {
    bytes[count++] = static_cast<unsigned char>(0xF0 | code >> 18);
    bytes[count++] = static_cast<unsigned char>(0x80 | (code >> 12 & 0x3F));
    bytes[count++] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
  }
  bytes[count++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  return HandOnWaiting(bytes, count);
}

// The file's first bytes tell its encoding: a UTF-16 byte-order mark is read and dropped; any
// other bytes are the text as it stands, NUL bytes and all.
int ReadFirstByte(FILE* pgn) {
  PgnTokenizer& t = pgn_tokens;
  t.encoding = PGN_BYTES;
  const int first = getc(pgn);
  if (first != 0xFF && first != 0xFE) return first;
  const int second = getc(pgn);
  if (first == 0xFF && second == 0xFE) t.encoding = PGN_UTF16_LE;
  if (first == 0xFE && second == 0xFF) t.encoding = PGN_UTF16_BE;
  if (t.encoding != PGN_BYTES) return ReadUtf16Char(pgn);
  if (second == EOF) return first;
  const unsigned char bytes[2] = {static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
  return HandOnWaiting(bytes, 2);
}

// A byte read too far goes in front of those waiting.
void PutBackPgnByte(int c) {
  PgnTokenizer& t = pgn_tokens;
  if (t.waiting_at == t.waiting_end) t.waiting_at = t.waiting_end = int32_t(sizeof(t.waiting));
  t.waiting[--t.waiting_at] = static_cast<unsigned char>(c);
}

// The next byte of the file's text in UTF-8 or as it stands; EOF at its end.
int ReadPgnByte(FILE* pgn) {
  PgnTokenizer& t = pgn_tokens;
  if (t.waiting_at < t.waiting_end) return t.waiting[t.waiting_at++];
  if (t.encoding == PGN_BYTES) return getc_unlocked(pgn);  // one thread reads the file
  if (t.encoding == PGN_ENCODING_UNKNOWN) return ReadFirstByte(pgn);
  return ReadUtf16Char(pgn);
}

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
  for (int c; length < size - 2 && (c = ReadPgnByte(pgn)) != EOF;) {
    line[length++] = char(c);
    if (c == '\n') break;
    if (c == '\r') {
      const int next = ReadPgnByte(pgn);
      if (next == '\n') line[length++] = '\n';
      else if (next != EOF) PutBackPgnByte(next);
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
