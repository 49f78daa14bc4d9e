// Book files made the way a user makes them: a PGN file in a directory, then the two
// book-building jobs of the real binary run there.
#pragma once
#include <string>

// Writes games.pgn into the directory and runs "-pgnsource games.pgn" and "-buildbook" there;
// false when a job fails or book.bin and index.dat are not there afterwards.
bool BuildBookFromPgn(const std::string& dir, const std::string& pgn);

// One game as PGN text: a few tags, the movetext ("1. e4 e5 2. Nf3") and the result.
std::string PgnGame(const std::string& movetext, const std::string& result);
