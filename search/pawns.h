// The pawn-structure hash: everything the evaluation derives from the pawns alone, cached by
// pawn key so that it is computed once per pawn placement.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct PawnHashEntry {
  uint64_t key;
  uint32_t pawn_files;
  int16_t score;
  int16_t black_kingside_shelter;
  int16_t white_kingside_shelter;
  int16_t black_queenside_shelter;
  int16_t white_queenside_shelter;
  uint64_t passed_pawns;
};
#pragma pack(pop)
static_assert(sizeof(PawnHashEntry) == 30, "a pawn hash entry is packed into 30 bytes");

constexpr int PAWN_HASH_ENTRIES = 262144;
extern PawnHashEntry pawn_hash_table[PAWN_HASH_ENTRIES];

void ClearPawnHash();
