// The tables of three to five men that our tablebase access layer knows, numbered once for good:
// the tree that looks a material up, the descriptors with one index function per table, and
// the index itself, six bits a man, which carries all a probe needs to rebuild the position.
#pragma once
#include <cstdint>

// The men of one colour by square: 0 empty, 1 pawn, 2 knight, 3 bishop, 4 rook, 5 queen, 6 king.
using PieceCodeArray = uint32_t[64];

constexpr uint32_t TB_PAWN = 1;
constexpr uint32_t TB_QUEEN = 5;
constexpr int32_t TB_NO_SQUARE = 127;  // the finders' answer for a missing man; no en-passant square
// Every material of three to five men, kings included, counted once for either colour order.
constexpr int32_t TB_TABLE_COUNT = 145;
// Where an index function could not find a man of its table; no probe accepts it.
constexpr uint32_t TB_BAD_INDEX = 0xFFFFFFFF;

// One table: the men besides the king of its first and of its second side, strongest first.
struct TbTable {
  uint8_t men[2][3];
  int32_t count[2];
};
extern TbTable tb_tables[TB_TABLE_COUNT + 1];  // by table id, 1 and up

// Turns a position into the index of one table: the first board's men play the table's first
// side; `swapped` says they are really Black's, so their squares are mirrored rank for rank.
using TbIndexFunction = uint32_t (*)(const PieceCodeArray& first, const PieceCodeArray& second,
                                     int32_t ep_square, int32_t swapped);

struct TbDescriptor {
  bool registered;  // a file of the table was found
  TbIndexFunction index;
};
// By table id and side index (0 the table's first side to move, 1 its second).
extern TbDescriptor tb_descriptors[TB_TABLE_COUNT + 1][2];

// The material tree's ten levels, one a count in the order white pawns, knights, bishops, rooks,
// queens, then the same for Black.
constexpr int TB_TREE_LEVELS = 10;

// Fills the table list, the tree and the index functions; later calls do nothing. Registration
// is left to `TbInitialize`.
void BuildTbCatalogue();

// The table id of a material as the tree gives it; counts in the tree's order.
int32_t TbTableOf(const int32_t counts[TB_TREE_LEVELS]);

// A position read back from an index, in the table's own orientation: squares and piece codes
// of each side's men, the king first, and the en-passant square (TB_NO_SQUARE for none).
struct TbMen {
  int32_t count[2];
  uint32_t square[2][4];
  uint32_t code[2][4];
  uint32_t ep_square;
};

// False for an index that no position of the table with that side to move gives.
bool TbUnpackIndex(int32_t table, int32_t side, uint32_t index, TbMen* men);
