#include "search/pawns.h"

#include <cstring>

PawnHashEntry pawn_hash_table[PAWN_HASH_ENTRIES];

void ClearPawnHash() { std::memset(static_cast<void*>(pawn_hash_table), 0, sizeof(pawn_hash_table)); }
