#include "platform/tbindex.h"

#include <array>
#include <cstddef>
#include <utility>

#include "platform/seam.h"

TbTable tb_tables[TB_TABLE_COUNT + 1];
TbDescriptor tb_descriptors[TB_TABLE_COUNT + 1][2];

namespace {

constexpr int32_t MEN_BESIDES_KINGS = 3;
constexpr uint32_t KING_CODE = 6;

constexpr int32_t TreeCells(int level, int32_t used) {
  const int32_t bound = MEN_BESIDES_KINGS - used;
  int32_t cells = bound + 2;
  if (level + 1 < TB_TREE_LEVELS)
    for (int32_t c = 0; c <= bound; c++) cells += TreeCells(level + 1, used + c);
  return cells;
}

// One colour's men besides the king, strongest first.
struct SideMen {
  uint8_t men[3];
  int32_t count;
};

bool SameMen(const SideMen& a, const uint8_t* men, int32_t count) {
  if (a.count != count) return false;
  for (int32_t i = 0; i < count; i++)
    if (a.men[i] != men[i]) return false;
  return true;
}

// Each material has one table, kept with the side that has more men, or the stronger men, first.
constexpr bool HasTable(const SideMen& first, const SideMen& second) {
  const int32_t men = first.count + second.count;
  if (men == 0 || men > MEN_BESIDES_KINGS) return false;
  if (first.count != second.count) return first.count > second.count;
  for (int32_t i = 0; i < first.count; i++)
    if (first.men[i] != second.men[i]) return first.men[i] > second.men[i];
  return true;
}

// Every set of up to three men for one side, strongest first.
constexpr int32_t ListSides(SideMen* sides) {
  int32_t n = 0;
  sides[n++] = {{0, 0, 0}, 0};
  for (uint8_t a = TB_QUEEN; a >= TB_PAWN; a--) {
    sides[n++] = {{a, 0, 0}, 1};
    for (uint8_t b = a; b >= TB_PAWN; b--) {
      sides[n++] = {{a, b, 0}, 2};
      for (uint8_t c = b; c >= TB_PAWN; c--) sides[n++] = {{a, b, c}, 3};
    }
  }
  return n;
}

constexpr int32_t MAX_SIDES = 56;  // 1 + 5 + 15 + 35 sets of zero to three men

// Calls `use` for every pair of sides that has a table, in the order of the table ids.
template <typename Use>
constexpr void ForEachTable(Use use) {
  SideMen sides[MAX_SIDES] = {};
  const int32_t side_count = ListSides(sides);
  for (int32_t i = 0; i < side_count; i++)
    for (int32_t j = 0; j < side_count; j++)
      if (HasTable(sides[i], sides[j])) use(sides[i], sides[j]);
}

constexpr int32_t CountTables() {
  int32_t n = 0;
  ForEachTable([&n](const SideMen&, const SideMen&) { n++; });
  return n;
}
static_assert(CountTables() == TB_TABLE_COUNT);

void ListTables() {
  int32_t id = 0;
  ForEachTable([&id](const SideMen& a, const SideMen& b) {
    tb_tables[++id] = {{{a.men[0], a.men[1], a.men[2]}, {b.men[0], b.men[1], b.men[2]}}, {a.count, b.count}};
  });
}

SideMen SideFromCounts(const int32_t* counts) {
  SideMen side = {{0, 0, 0}, 0};
  for (uint32_t code = TB_QUEEN; code >= TB_PAWN; code--)
    for (int32_t n = 0; n < counts[code - 1]; n++) side.men[side.count++] = uint8_t(code);
  return side;
}

int32_t LeafId(const int32_t counts[TB_TREE_LEVELS]) {
  const SideMen white = SideFromCounts(counts);
  const SideMen black = SideFromCounts(counts + 5);
  if (white.count + black.count == 0) return 0;
  for (int32_t id = 1; id <= TB_TABLE_COUNT; id++) {
    const TbTable& t = tb_tables[id];
    if (SameMen(white, t.men[0], t.count[0]) && SameMen(black, t.men[1], t.count[1])) return id;
    if (SameMen(black, t.men[0], t.count[0]) && SameMen(white, t.men[1], t.count[1])) return -id;
  }
  return 0;
}

// A node is its bound followed by one cell for every count 0..bound: the offset of the next
// level's node, or on the last level the table id (0 none, negative for a table stored with the
// colours exchanged). The root node is at offset 0.
int32_t tb_count_tree[TreeCells(0, 0)];
int32_t tree_end = 0;

int32_t BuildNode(int level, int32_t used, int32_t counts[TB_TREE_LEVELS]) {
  const int32_t node = tree_end;
  const int32_t bound = MEN_BESIDES_KINGS - used;
  tb_count_tree[node] = bound;
  tree_end += bound + 2;
  for (int32_t c = 0; c <= bound; c++) {
    counts[level] = c;
    const int32_t child = level + 1 < TB_TREE_LEVELS ? BuildNode(level + 1, used + c, counts) : LeafId(counts);
    tb_count_tree[node + 1 + c] = child;
  }
  counts[level] = 0;
  return node;
}

// Where the pawn that has just stepped twice is kept in the index: on its own side's back rank,
// where no pawn can stand, so the en-passant square costs no bits of its own.
constexpr int32_t EP_PAWN_SHIFT = 24;

int32_t FindNth(const PieceCodeArray& board, const TbTable& t, int32_t side, int32_t i) {
  const uint8_t code = t.men[side][i];
  int32_t nth = 0;
  for (int32_t j = 0; j < i; j++) nth += t.men[side][j] == code;
  return seam.find_nth_square[nth](board, code);
}

uint32_t PackIndex(const TbTable& t, const PieceCodeArray& first, const PieceCodeArray& second, int32_t ep_square,
                   int32_t swapped) {
  const int32_t flip = swapped ? 56 : 0;
  // In the table's orientation: an en-passant square on the sixth rank means the second side's
  // pawn in front of it has just stepped twice, one on the third rank the first side's pawn.
  int32_t ep_side = -1, ep_pawn = TB_NO_SQUARE;
  if (ep_square >= 0 && ep_square < 64) {
    const int32_t ep = ep_square ^ flip;
    if (ep >> 3 == 5) ep_side = 1, ep_pawn = ep - 8;
    if (ep >> 3 == 2) ep_side = 0, ep_pawn = ep + 8;
  }
  uint32_t index = 0;
  int32_t shift = 0;
  for (int32_t side = 0; side < 2; side++) {
    const PieceCodeArray& board = side ? second : first;
    for (int32_t i = -1; i < t.count[side]; i++) {
      int32_t sq = i < 0 ? seam.find_king_square(board) : FindNth(board, t, side, i);
      if (sq < 0 || sq > 63) return TB_BAD_INDEX;
      sq ^= flip;
      if (i >= 0 && t.men[side][i] == TB_PAWN && side == ep_side && sq == ep_pawn)
        sq += side ? EP_PAWN_SHIFT : -EP_PAWN_SHIFT;
      index |= uint32_t(sq) << shift;
      shift += 6;
    }
  }
  return index;
}

template <int32_t Id>
uint32_t IndexTable(const PieceCodeArray& first, const PieceCodeArray& second, int32_t ep_square, int32_t swapped) {
  return PackIndex(tb_tables[Id], first, second, ep_square, swapped);
}

template <size_t... I>
constexpr std::array<TbIndexFunction, sizeof...(I)> IndexFunctions(std::index_sequence<I...>) {
  return {&IndexTable<int32_t(I) + 1>...};
}

constexpr std::array<TbIndexFunction, TB_TABLE_COUNT> index_functions =
    IndexFunctions(std::make_index_sequence<TB_TABLE_COUNT>());

// A pawn read from its side's back rank is the one that has just stepped twice; anywhere on
// the first or last rank else no pawn can be. False when the pawn cannot stand there.
bool ReadPawn(int32_t side, int32_t table_side_to_move, uint32_t* sq, uint32_t* ep_square) {
  const uint32_t rank = *sq >> 3;
  if (rank != 0 && rank != 7) return true;
  const bool on_own_back_rank = side == 0 ? rank == 0 : rank == 7;
  // the other side is to move after the double step, and only one pawn has just made it
  if (!on_own_back_rank || table_side_to_move != 1 - side || *ep_square != uint32_t(TB_NO_SQUARE)) return false;
  *sq = side == 0 ? *sq + EP_PAWN_SHIFT : *sq - EP_PAWN_SHIFT;
  *ep_square = side == 0 ? *sq - 8 : *sq + 8;
  return true;
}

}  // namespace

void BuildTbCatalogue() {
  if (tree_end != 0) return;
  ListTables();
  int32_t counts[TB_TREE_LEVELS] = {};
  BuildNode(0, 0, counts);
  for (int32_t id = 1; id <= TB_TABLE_COUNT; id++)
    for (int32_t side = 0; side < 2; side++) tb_descriptors[id][side] = {false, index_functions[size_t(id - 1)]};
}

int32_t TbTableOf(const int32_t counts[TB_TREE_LEVELS]) {
  int32_t node = 0;
  for (int level = 0; level < TB_TREE_LEVELS; level++) {
    if (counts[level] < 0 || counts[level] > tb_count_tree[node]) return 0;
    node = tb_count_tree[node + 1 + counts[level]];
  }
  return node;
}

bool TbUnpackIndex(int32_t table, int32_t side, uint32_t index, TbMen* men) {
  if (table < 1 || table > TB_TABLE_COUNT || (side != 0 && side != 1) || index == TB_BAD_INDEX) return false;
  const TbTable& t = tb_tables[table];
  uint64_t taken = 0;
  int32_t shift = 0;
  men->ep_square = TB_NO_SQUARE;
  for (int32_t s = 0; s < 2; s++) {
    men->count[s] = t.count[s] + 1;
    for (int32_t i = 0; i < men->count[s]; i++) {
      uint32_t sq = (index >> shift) & 63;
      shift += 6;
      const uint32_t code = i == 0 ? KING_CODE : t.men[s][i - 1];
      if (code == TB_PAWN && !ReadPawn(s, side, &sq, &men->ep_square)) return false;
      if (taken >> sq & 1) return false;
      taken |= uint64_t(1) << sq;
      men->square[s][i] = sq;
      men->code[s][i] = code;
    }
  }
  if (index >> shift != 0) return false;
  if (men->ep_square != uint32_t(TB_NO_SQUARE)) {
    // the pawn passed over the en-passant square and left the square behind it
    const uint32_t start = men->ep_square >> 3 == 2 ? men->ep_square - 8 : men->ep_square + 8;
    if ((taken >> men->ep_square & 1) || (taken >> start & 1)) return false;
  }
  return true;
}
