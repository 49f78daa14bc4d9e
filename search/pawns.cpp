#include "search/pawns.h"

#include <cstring>

#include "board_and_moves/tables.h"
#include "platform/system.h"
#include "search/stats.h"

namespace {
// Static storage with room to start the table on a large-page boundary, so that large pages
// can cover all of it; the pages before it are never touched.
unsigned char pawn_table_storage[LargePageStorage(sizeof(PawnHashEntry) * PAWN_HASH_ENTRIES)];
}  // namespace

PawnHashEntry (&pawn_hash_table)[PAWN_HASH_ENTRIES] = *static_cast<PawnHashEntry(*)[PAWN_HASH_ENTRIES]>(
    PlaceOnLargePages(pawn_table_storage, sizeof(PawnHashEntry) * PAWN_HASH_ENTRIES));
PawnHashEntry* pawn_entry = pawn_hash_table;
PawnHashEntry pawn_entry_scratch;
int32_t white_pawn_files, black_pawn_files;

namespace {

const int32_t shelter_open_files[4] = {0, 8, 13, 16};
const int32_t shelter_half_open_files[4] = {0, 3, 7, 9};
const int32_t zero_bits[8] = {3, 2, 2, 1, 2, 1, 1, 0};
const int32_t one_bits[8] = {0, 1, 1, 2, 1, 2, 2, 3};

// Bit f set when file f holds one of the pawns.
int32_t FilesOf(Bitboard pawns) {
  pawns |= pawns >> 32;
  pawns |= pawns >> 16;
  pawns |= pawns >> 8;
  return int32_t(pawns & 0xff);
}

// Doubled, isolated and backward pawns and the islands of one side; marks its passed pawns.
int32_t SideStructure(int colour, Bitboard own, Bitboard enemy, int32_t files, Bitboard& passed) {
  // Every pawn beyond the first on a file is a doubled one.
  int32_t score = -85 * (BitCount(own) - BitCount(files));
  const Bitboard* own_attacks = colour ? white_pawn_attacks : black_pawn_attacks;
  for (Bitboard pawns = own; pawns; pawns &= pawns - 1) {
    int s = FirstOne(pawns);
    int front = colour ? s + 8 : s - 8;
    if (!(own & adjacent_files[File(s)])) {
      score -= 100;
    } else if (!(own & support_mask[colour][s]) && !(enemy & file_mask[File(s)]) && front >= 0 && front < 64 &&
               (enemy & own_attacks[front])) {
      score -= 80;
    }
    bool advanced = colour ? s >= 32 : s <= 31;
    if (advanced && !(enemy & passed_mask[colour][s])) passed |= set_mask[s];
  }
  return score + island_score[files];
}

// +100 for the side holding pawns on more files of one wing, -100 for the other.
int32_t WingMajority(int32_t wing_mask) {
  int w = BitCount(white_pawn_files & wing_mask), b = BitCount(black_pawn_files & wing_mask);
  return w > b ? 100 : w < b ? -100 : 0;
}

// How far a file's pawn has left its home square: nothing when the file holds no own pawn or
// the pawn is still at home, `near` when it stands on the third rank, else `far`.
int32_t FileAdvance(Bitboard pawns, int file, int home_rank, int third_rank, int32_t near, int32_t far) {
  if (!(pawns & file_mask[file]) || (pawns & set_mask[8 * home_rank + file])) return 0;
  return (pawns & set_mask[8 * third_rank + file]) ? near : far;
}

// The advance count of one wing: `edge` is the rook's file, `middle` the knight's, `inner` the
// bishop's; the count drops by one when both `drop` files have their pawn on the third rank.
int32_t WingAdvance(Bitboard pawns, int home, int third, int edge, int middle, int inner, int drop1, int drop2) {
  int32_t count = FileAdvance(pawns, edge, home, third, 1, 2) + FileAdvance(pawns, middle, home, third, 2, 3) +
                  FileAdvance(pawns, inner, home, third, 1, 2);
  Bitboard both = set_mask[8 * third + drop1] | set_mask[8 * third + drop2];
  if (count && (pawns & both) == both) count--;
  return count;
}

struct WingShelter {
  int32_t white, black;
};

// Shelter of both kings on the three files of `shift`..`shift`+2: an enemy-only file counts
// fully against a king, an own-only file half.
WingShelter ShelterOfWing(int shift, int32_t white_count, int32_t black_count) {
  int32_t w = (white_pawn_files >> shift) & 7, b = (black_pawn_files >> shift) & 7;
  int32_t open = shelter_open_files[zero_bits[w | b]];
  int32_t black_only = shelter_half_open_files[one_bits[b & ~w]];
  int32_t white_only = shelter_half_open_files[one_bits[w & ~b]];
  return {open + black_only + white_only / 2 + white_count, open + black_only / 2 + white_only + black_count};
}

}  // namespace

void EvaluatePawnShelter() {
  Bitboard w = board.wPawns, b = board.bPawns;
  // The king side drops for f- and g-pawns on the third rank, the queen side for a- and b-pawns.
  WingShelter king_side = ShelterOfWing(5, WingAdvance(w, 1, 2, 7, 6, 5, 5, 6), WingAdvance(b, 6, 5, 7, 6, 5, 5, 6));
  WingShelter queen_side = ShelterOfWing(0, WingAdvance(w, 1, 2, 0, 1, 2, 0, 1), WingAdvance(b, 6, 5, 0, 1, 2, 0, 1));
  pawn_entry->white_kingside_shelter = int16_t(king_side.white);
  pawn_entry->black_kingside_shelter = int16_t(king_side.black);
  pawn_entry->white_queenside_shelter = int16_t(queen_side.white);
  pawn_entry->black_queenside_shelter = int16_t(queen_side.black);
}

int32_t EvaluatePawnStructure() {
  PawnHashEntry& slot = pawn_hash_table[board.pawn_hashcode & (PAWN_HASH_ENTRIES - 1)];
  if (slot.key == board.pawn_hashcode) {
    search_stats.pawn_scores_found++;
    pawn_entry = &slot;
    white_pawn_files = int32_t(slot.pawn_files & 0xff);
    black_pawn_files = int32_t(slot.pawn_files >> 8);
    return slot.score;
  }

  pawn_entry = &pawn_entry_scratch;
  search_stats.pawn_scores_computed++;
  white_pawn_files = FilesOf(board.wPawns);
  black_pawn_files = FilesOf(board.bPawns);
  Bitboard passed = 0;
  int32_t w = SideStructure(1, board.wPawns, board.bPawns, white_pawn_files, passed);
  int32_t b = SideStructure(0, board.bPawns, board.wPawns, black_pawn_files, passed);
  int32_t score = w - b + WingMajority(0x0f) + WingMajority(0xf0);
  pawn_entry->passed_pawns = passed;
  pawn_entry->score = int16_t(score);
  EvaluatePawnShelter();
  pawn_entry->pawn_files = uint32_t(black_pawn_files << 8 | white_pawn_files);

  pawn_entry->key = board.pawn_hashcode;
  if (slot.key || slot.score) search_stats.pawn_hash_replaced++;
  slot = *pawn_entry;
  search_stats.pawn_hash_stores++;
  return score;
}

void PawnHashFill(int32_t& used, int32_t& total) {
  total = PAWN_HASH_ENTRIES;
  used = 0;
  for (const PawnHashEntry& entry : pawn_hash_table)
    if (entry.key != 0 || entry.score != 0) used++;
}

void ClearPawnHash() { std::memset(static_cast<void*>(pawn_hash_table), 0, sizeof(pawn_hash_table)); }
