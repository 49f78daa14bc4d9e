// Book building, step 1: a PGN collection read line by line, in three layers (tokens, games, a
// checked replay), and each game's first full moves of the main line replayed into the
// temporary file.
#pragma once
#include <cstdint>

// False when the PGN file cannot be read, is the temporary file itself, or the temporary file
// is not written whole.
bool PgnToTempFile(const char* pgn_name, const char* temp_name, int32_t full_moves);
