// Book building, step 1: a PGN collection read line by line through a small tokenizer that
// parts tags from movetext and drops comments and variations, and each game's first full moves
// of the main line replayed into the temporary file.
#pragma once
#include <cstdint>

constexpr int32_t PGN_TEXT_SIZE = 16640;  // characters of one game's text, the terminator included
constexpr int32_t PGN_TAIL_SIZE = 64;     // latest characters kept when a game's text overflows
constexpr int32_t PGN_WORD_SIZE = 32;     // a longer word is cut to this size less one

enum PgnState : int32_t { PGN_IDLE = 0, PGN_TAG = 1, PGN_TAG_STRING = 2, PGN_MOVETEXT = 3 };
// Text outside the tags that is no part of the main line: a comment in braces, or one to the end
// of the line (';', or a line that starts with '%').
enum PgnComment : int32_t { PGN_NO_COMMENT = 0, PGN_BRACE_COMMENT = 1, PGN_LINE_COMMENT = 2 };

// Blanks and control characters part the words of a game's text. A byte above 127 belongs to
// its word: a figurine (a knight sign before f3, in UTF-8) must not leave a pawn move behind.
inline bool IsPgnSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// False when the PGN file cannot be read, is the temporary file itself, or the temporary file
// is not written whole.
bool PgnToTempFile(const char* pgn_name, const char* temp_name, int32_t full_moves);
void PgnTokenizerPutChar(char c);
// Ends the game being read: its main line replayed, or the game counted as left out.
void EndOfPgnGame();
// Replays the main line from the start position and adds one temporary record per move played;
// false when it stopped at a move that could not be converted.
bool ParsePgn(const char* movetext, int32_t full_moves, const char* result_text);

// Copies the next word of the text into `word` (empty at the end of the text); returns where
// it stops.
const char* NextPgnWord(const char* at, char word[PGN_WORD_SIZE]);
// "1-0", "0-1", "1/2-1/2" or "*": the marker that ends a game's movetext.
bool IsTerminationMarker(const char* word);
