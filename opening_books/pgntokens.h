// The lowest layer of the PGN reader: the bytes of a file become tokens with their line (a tag
// pair, a move number, a move, a NAG, a result marker, a gap between tags); comments,
// variations and the text in other brackets are passed over. Only this layer knows characters,
// escapes and line ends; it hands each token to the sink it was started with.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int32_t PGN_TEXT_SIZE = 16640;  // characters of one tag's text, the terminator included
constexpr int32_t PGN_WORD_SIZE = 32;     // a longer word is cut to this size less one

enum PgnTokenKind : int32_t {
  PGN_TAG_PAIR,     // `text` the name, `value` its value read as far as it goes
  PGN_MOVE_NUMBER,  // `number`: 12. 12... 12.e4 (the move then a token of its own), 12 alone
  PGN_MOVE,         // `text` the move without its check and annotation marks
  PGN_NAG,          // $1, a mark or an evaluation on its own, an ellipsis
  PGN_RESULT,       // `text` the marker: 1-0, 0-1, 1/2-1/2 or *
  PGN_GAP,          // a blank line or a comment: what may part a game's tags
};

struct PgnToken {
  int32_t kind;
  int32_t dots;           // of a move number: 1 for 12. and 12.e4, 3 for 12... and 12…, 0 for 12
  int64_t line;
  bool line_start;        // the token's word begins its line
  bool variation_behind;  // a move with a variation right behind it, no blank between (bxa8(N))
  bool malformed;         // a tag that is no bracket, name, one string and bracket on its line
  bool string_read;       // a tag that holds a string closed by its quote
  int64_t number;         // of a move number, capped at 2^31 - 1
  char text[PGN_WORD_SIZE];
  const char* value;      // of a tag pair, valid while the sink runs
  int32_t value_length;
  const char* body;       // of a tag pair: all it holds behind its name, valid while the sink runs
  int32_t body_length;
};

using PgnTokenSink = void (*)(const PgnToken& token);

// Text outside the tags that is no part of the main line: a comment in braces, or one to the end
// of the line (';', or a line that starts with '%'), or a bracket inside the moves that opens no
// tag ([%clk 0:04:55]), to its closing bracket or the line end.
enum PgnComment : int32_t { PGN_NO_COMMENT = 0, PGN_BRACE_COMMENT = 1, PGN_LINE_COMMENT = 2, PGN_BRACKET_COMMENT = 3 };
// PGN_TAG_HEAD: a bracket inside the moves, whose name may yet show it to open a tag.
enum PgnTagState : int32_t { PGN_NO_TAG = 0, PGN_TAG = 1, PGN_TAG_STRING = 2, PGN_TAG_HEAD = 3 };

// How the file's bytes are text: as they stand (UTF-8, or a one-byte code page), or UTF-16 of
// either byte order, which its byte-order mark tells and which is read as UTF-8.
enum PgnEncoding : int32_t { PGN_ENCODING_UNKNOWN = 0, PGN_BYTES = 1, PGN_UTF16_LE = 2, PGN_UTF16_BE = 3 };

// Where the reading stands in the file. Lines are counted in 64 bits: a stream may pass 2^31.
struct PgnTokenizer {
  PgnTokenSink sink = nullptr;
  int32_t encoding = PGN_ENCODING_UNKNOWN;
  unsigned char waiting[8] = {};  // bytes read or decoded, not handed on yet
  int32_t waiting_at = 0;
  int32_t waiting_end = 0;
  int32_t unit_ahead = -1;  // a UTF-16 unit read behind a lone surrogate
  int64_t line = 1;  // the line of the character being read
  bool at_line_start = true;
  bool bytes_at_line_start = true;  // the next byte of the file begins a line
  int32_t held = 0;  // a backslash, or a backslash and a quote, not yet fed on
  int32_t comment = PGN_NO_COMMENT;
  int64_t comment_line = 0;  // the line where the brace comment being read began
  int32_t variation_depth = 0;
  bool in_moves = false;  // a word of the main line has come since the last tag or marker
  char word[PGN_WORD_SIZE] = "";
  int32_t word_length = 0;
  bool word_line_start = false;
  unsigned char word_bytes = 0;  // every byte of the word ORed: its top bit tells one above 127
  // The tag being read. A PGN string holds no line end, so a tag ends on its line at the latest.
  int32_t tag = PGN_NO_TAG;
  int32_t tag_length = 0;  // of pgn_tag_text
  int32_t bracket_depth = 0;
  int32_t strings = 0;      // strings closed
  bool flawed = false;      // a NUL byte, no string or more than one, text after the string
  bool reported = false;    // the long tag string has been shown once
  int32_t name_length = 0;  // of a bracket inside the moves, while it may yet open a tag
  bool name_ended = false;
};

extern PgnTokenizer pgn_tokens;
extern char pgn_tag_text[PGN_TEXT_SIZE];

// Blanks and control characters part the words of a game's text. A byte above 127 belongs to
// its word: a figurine (a knight sign before f3, in UTF-8) must not leave a pawn move behind.
inline bool IsPgnSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// A file's reading starts afresh: nothing of an earlier file carries over.
void StartPgnTokens(PgnTokenSink sink);
// The next line of the file, its line end included (a line feed, a carriage return and a line
// feed, or a carriage return alone), or its next piece of at most size - 2 bytes; its length,
// 0 at the end of the file. A piece ends in a carriage return only where that ends the line.
int32_t ReadPgnLine(FILE* pgn, char* line, int32_t size);
// A line or a piece of one as ReadPgnLine gives it: a byte-order mark at its start is passed
// over, a carriage return alone ends the line, and escaped quotes are read.
void PutPgnLine(const char* line, int32_t length);
// One character of the text, after escapes and line ends.
void PgnTokenizerPutChar(char c);
// The end of the file ends the tag and the word being read.
void EndPgnTokens();

// "1-0", "0-1", "1/2-1/2" or "*": the marker that ends a game's movetext.
bool IsTerminationMarker(const char* word);
