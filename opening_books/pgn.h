// Book building, step 1: a PGN collection read line by line through a small tokenizer that
// parts tags from movetext, and each game's first full moves replayed into the temporary file.
#pragma once
#include <cstdint>

constexpr int32_t PGN_TEXT_SIZE = 16640;  // characters of one game's text, the terminator included
constexpr int32_t PGN_TAIL_SIZE = 64;     // latest characters kept when a game's text overflows

enum PgnState : int32_t { PGN_IDLE = 0, PGN_TAG = 1, PGN_TAG_STRING = 2, PGN_MOVETEXT = 3 };

// Blanks, control characters and bytes above 127 part the words of a game's text.
inline bool IsPgnSeparator(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u <= 32 || u >= 128;
}

// False when the PGN file cannot be read or the temporary file is not written whole.
bool PgnToTempFile(const char* pgn_name, const char* temp_name, int32_t full_moves);
void PgnTokenizerPutChar(char c);
void EndOfPgnGame();
// Replays the game from the start position and adds one temporary record per move played.
void ParsePgn(const char* movetext, int32_t full_moves, const char* result_text);
