// The pawn-structure hash: everything the evaluation derives from the pawns alone (structure
// score, pawn files, king shelters, passed pawns), cached by pawn key so that it is computed
// once per pawn placement.
#pragma once
#include <cstdint>

#include "board_and_moves/makemove.h"

#pragma pack(push, 1)
struct PawnHashEntry {
  uint64_t key;
  uint32_t pawn_files;  // bits 0-7 files with a white pawn, 8-15 with a black pawn
  int16_t score;        // White's structure terms minus Black's
  int16_t black_kingside_shelter;
  int16_t white_kingside_shelter;
  int16_t black_queenside_shelter;
  int16_t white_queenside_shelter;
  uint64_t passed_pawns;
};
#pragma pack(pop)
static_assert(sizeof(PawnHashEntry) == 30, "a pawn hash entry is packed into 30 bytes");

constexpr int PAWN_HASH_ENTRIES = 262144;
// Zero at start like any static table; it lies on large pages where the system has them.
extern PawnHashEntry (&pawn_hash_table)[PAWN_HASH_ENTRIES];

// Starts loading the slot of a pawn key into the cache; a packed entry may straddle two lines.
inline void PrefetchPawnEntry(uint64_t pawn_hashcode) {
  const char* slot = reinterpret_cast<const char*>(&pawn_hash_table[pawn_hashcode & (PAWN_HASH_ENTRIES - 1)]);
  __builtin_prefetch(slot);
  __builtin_prefetch(slot + sizeof(PawnHashEntry) - 1);
}

// The same for the position a move of `wtm` will lead to; a move that leaves the pawns as they
// are keeps the entry of the position it starts from.
inline void PrefetchPawnEntryAfter(Move move, int wtm) {
  if (MovePiece(move) == PAWN || MoveCaptured(move) == PAWN) PrefetchPawnEntry(PawnKeyAfterMove(board, move, wtm));
}

// What the running evaluation reads: the slot on a hit, the scratch entry on a miss.
extern PawnHashEntry* pawn_entry;
extern PawnHashEntry pawn_entry_scratch;
extern int32_t white_pawn_files, black_pawn_files;

// Probes the table with the pawn key of `board`, builds and stores the entry on a miss, and
// returns the structure score for White's side.
int32_t EvaluatePawnStructure();
void EvaluatePawnShelter();
void ClearPawnHash();

// The entries in use (a non-zero key or score) and the table's size.
void PawnHashFill(int32_t& used, int32_t& total);
