// The opening book at play time: book.bin and index.dat opened once, and the probe that weighs
// each legal move by the master book and by the mover's wins after it, then picks among the
// near-best. The play-state flags it depends on come in as arguments: this floor cannot see
// the front end.
#pragma once
#include <cstdint>

#include "board_and_moves/bitboards.h"
#include "opening_books/masterbook.h"
#include "opening_books/openingbook.h"

// The opening book from the two files, then the master book from learn.txt / learn.bin.
void OpenBooks(const char* book_name, const char* index_name);
void OpenOpeningBook(OpeningBook& book, const char* book_name, const char* index_name);

// The book move for the side to move in `board`, 0 for none. Analysis takes the top move
// instead of a random near-best one; after an edited set-up the master book does not count.
Move ProbeBook(OpeningBook& book, int side, bool analysis, bool edited_position);

// The master-book weights of the legal moves, with the trace of what was found.
void ScoreMoves(const MasterBook& book, const Move* legal, int32_t* weights, int legal_count, const Move* game_moves,
                int game_count);
