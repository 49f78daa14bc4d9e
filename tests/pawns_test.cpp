/*
 * Tests the pawn-structure evaluation and its hash table. Each case sets up a FEN, calls
 * EvaluatePawnStructure, and reads the result through the global pawn_entry pointer it leaves
 * behind. Score rows are run on the position and on its colour-flipped mirror, which must give the
 * negated score. The hash tests plant foreign keys in table slots to force replacement, and they
 * compare search_stats counters before and after a call to tell a computed entry from a found one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "search/pawns.h"
#include "search/stats.h"
#include "tests/position_helpers.h"

namespace {

// Returns a copy because pawn_entry points at shared storage, either the scratch entry or a table
// slot, and the next evaluation may overwrite it.
PawnHashEntry EntryOf(const std::string& fen) {
  SetUpPosition(fen);
  EvaluatePawnStructure();
  return *pawn_entry;
}

// Sets bit s for each square index given; a repeated square changes nothing because the bits are
// ORed.
Bitboard Squares(std::initializer_list<int> squares) {
  Bitboard b = 0;
  for (int s : squares) b |= Bitboard(1) << s;
  return b;
}

// Each expected score is built from the per-term values named in the row's comment, and it must
// hold with its sign flipped for the mirrored position.
TEST(PawnStructure, ScoresFollowTheTerms) {
  struct Row {
    const char* what;
    const char* fen;
    int score;
  };
  const std::vector<Row> rows = {
      {"home rows balance", "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -", 0},
      // White: doubled 85, two isolated 200, one island +50; Black: isolated 100, +50;
      // the wing majorities cancel.
      {"doubled and isolated", "4k3/7p/8/8/8/P7/P7/4K3 w - -", -235 + 50},
      // Two white a-pawns against one black b-pawn: one file each, an even queen side.
      {"wing majority counts files", "4k3/1p6/8/8/8/P7/P7/4K3 w - -", -235 + 50},
      // e3 is backward (no support, no black e-pawn, f5 hits e4): -80 +50; Black f5 isolated
      // -100 +50; White's d-file wins the queen side.
      {"backward pawn", "4k3/8/8/5p2/3P4/4P3/8/4K3 w - -", -30 + 50 + 100},
      // With a black pawn on e6 the e3 pawn is no longer backward; Black now holds more
      // king-side files.
      {"an enemy pawn on the file stops backwardness", "4k3/8/4p3/5p2/3P4/4P3/8/4K3 w - -", 0},
      // Three islands each for White (a, c, e-f) against one black island.
      {"islands", "4k3/8/8/pppp4/8/8/P1P1PP2/4K3 w - -", (-100 - 100 - 50) - (50) + 0},
  };
  for (const Row& row : rows) {
    PawnHashEntry e = EntryOf(row.fen);
    EXPECT_EQ(e.score, row.score) << row.what;
    // Mirroring the position must negate the score, so every term has to weigh both colours the
    // same way.
    EXPECT_EQ(EntryOf(FlipFen(row.fen)).score, -row.score) << row.what << " (mirrored)";
  }
}

// Each side's passed pawns are marked only from its own fifth rank on, so a black pawn on c4
// counts while a white pawn on e4 does not.
TEST(PawnStructure, PassedPawnsFromTheFifthRankOn) {
  struct Row {
    const char* what;
    const char* fen;
    Bitboard passed;
  };
  const std::vector<Row> rows = {
      {"a free pawn on rank 4 is not marked", "4k3/8/8/8/4P3/8/8/4K3 w - -", 0},
      {"a free pawn on rank 5 is", "4k3/8/8/4P3/8/8/8/4K3 w - -", Squares({E5})},
      {"a pawn on an attacked square ahead is still passed", "4k3/8/3p4/4P3/8/8/8/4K3 w - -", Squares({E5})},
      {"a pawn on the file ahead stops it", "4k3/4p3/8/4P3/8/8/8/4K3 w - -", 0},
      {"black from its fifth rank", "4k3/8/8/3p4/2p5/8/8/4K3 w - -", Squares({C4})},
      {"both colours", "4k3/8/8/P7/7p/8/8/4K3 w - -", Squares({A5, H4})},
  };
  for (const Row& row : rows) EXPECT_EQ(uint64_t(EntryOf(row.fen).passed_pawns), row.passed) << row.what;
}

// In these rows a wing with no pawns of either colour scores 16, and an open file costs more than
// a half-open one: compare 13 with 3 and 1.
TEST(PawnStructure, ShelterValues) {
  struct Row {
    const char* what;
    const char* fen;
    int white_kingside, black_kingside, white_queenside, black_queenside;
  };
  const std::vector<Row> rows = {
      {"f3 and g3", "4k3/5ppp/8/8/8/5PP1/7P/4K3 w - -", 2, 0, 16, 16},
      {"g3 and h3", "4k3/5ppp/8/8/8/6PP/5P2/4K3 w - -", 3, 0, 16, 16},
      {"a3 and b3 drop on the queen side", "4k3/ppp5/8/8/8/PP6/2P5/4K3 w - -", 16, 16, 2, 0},
      {"b3 and c3 do not", "4k3/ppp5/8/8/8/1PP5/P7/4K3 w - -", 16, 16, 3, 0},
      {"black f6 and g6", "4k3/7p/5pp1/8/8/8/5PPP/4K3 w - -", 0, 2, 16, 16},
      {"pawns far up count fully", "4k3/5ppp/8/8/5PPP/8/8/4K3 w - -", 7, 0, 16, 16},
      // Only White holds the g-file: half of 3 against White's king, all of it against Black's.
      {"a file with only a white pawn", "4k3/5p1p/8/8/8/8/5PPP/4K3 w - -", 1, 3, 16, 16},
      {"a file with only a black pawn", "4k3/5ppp/8/8/8/8/5P1P/4K3 w - -", 3, 1, 16, 16},
      {"two open files", "4k3/7p/8/8/8/8/7P/4K3 w - -", 13, 13, 16, 16},
  };
  for (const Row& row : rows) {
    PawnHashEntry e = EntryOf(row.fen);
    EXPECT_EQ(e.white_kingside_shelter, row.white_kingside) << row.what;
    EXPECT_EQ(e.black_kingside_shelter, row.black_kingside) << row.what;
    EXPECT_EQ(e.white_queenside_shelter, row.white_queenside) << row.what;
    EXPECT_EQ(e.black_queenside_shelter, row.black_queenside) << row.what;
  }
}

// The first call computes into pawn_entry_scratch and stores the result in its slot. The second
// call finds it there and points pawn_entry at the slot, so there is one compute, one find and one
// store.
TEST(PawnHash, HitGivesTheEntryThatWasBuilt) {
  SetUpPosition("r1bqkb1r/pp3ppp/2n1pn2/2pp4/3P4/2PBPN2/PP3PPP/RNBQK2R w KQkq -");
  SearchStats before = search_stats;
  int32_t built = EvaluatePawnStructure();
  PawnHashEntry first = *pawn_entry;
  int32_t white_files = white_pawn_files, black_files = black_pawn_files;
  EXPECT_EQ(pawn_entry, &pawn_entry_scratch);
  EXPECT_EQ(EvaluatePawnStructure(), built);
  // The slot index is the low 18 bits of the pawn key.
  const PawnHashEntry& slot = pawn_hash_table[board.pawn_hashcode & 0x3ffff];
  EXPECT_EQ(pawn_entry, &slot);
  EXPECT_EQ(uint64_t(slot.key), board.pawn_hashcode);
  EXPECT_EQ(std::memcmp(&first, &slot, sizeof slot), 0);
  EXPECT_EQ(white_pawn_files, white_files);
  EXPECT_EQ(black_pawn_files, black_files);
  // Both sides have a pawn on every file here, so each file mask has all 8 bits set.
  EXPECT_EQ(white_files, 0xff);
  EXPECT_EQ(black_files, 0xff);
  EXPECT_EQ(search_stats.pawn_scores_computed - before.pawn_scores_computed, 1);
  EXPECT_EQ(search_stats.pawn_scores_found - before.pawn_scores_found, 1);
  EXPECT_EQ(search_stats.pawn_hash_stores - before.pawn_hash_stores, 1);
  EXPECT_EQ(search_stats.pawn_hash_replaced - before.pawn_hash_replaced, 0);
}

TEST(PawnHash, PlacementsSharingASlotReplaceEachOther) {
  SetUpPosition("4k3/pp6/8/8/8/8/6PP/4K3 w - -");
  PawnHashEntry& slot = pawn_hash_table[board.pawn_hashcode & 0x3ffff];
  // Flipping bit 40 leaves the low 18 bits alone, so the slot stays the same while the key
  // differs, and the lookup must count a miss and replace the entry.
  slot.key = board.pawn_hashcode ^ (uint64_t(1) << 40);  // another placement in the same slot
  slot.score = 0;
  SearchStats before = search_stats;
  EvaluatePawnStructure();
  EXPECT_EQ(search_stats.pawn_scores_computed - before.pawn_scores_computed, 1);
  EXPECT_EQ(search_stats.pawn_hash_replaced - before.pawn_hash_replaced, 1);
  EXPECT_EQ(uint64_t(slot.key), board.pawn_hashcode);
  EvaluatePawnStructure();
  EXPECT_EQ(search_stats.pawn_scores_found - before.pawn_scores_found, 1);
}

// The pawnless key is 0, so it indexes slot 0. A cleared slot 0 has key 0, so the lookup hits an
// all-zero entry with shelter 0 rather than the computed 16.
TEST(PawnHash, PawnlessPlacementUsesSlotZero) {
  SetUpPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
  ASSERT_EQ(board.pawn_hashcode, 0u);
  SearchStats before = search_stats;
  // A cleared slot 0 holds key 0, so the pawnless placement is found there, all zero.
  EXPECT_EQ(EvaluatePawnStructure(), 0);
  EXPECT_EQ(pawn_entry, &pawn_hash_table[0]);
  EXPECT_EQ(pawn_entry->white_kingside_shelter, 0);
  EXPECT_EQ(search_stats.pawn_scores_found - before.pawn_scores_found, 1);

  // 1<<18 still maps to slot 0 but is not key 0, which forces a recompute. The fresh pawnless
  // entry has score 0, empty masks and shelter 16 on every wing.
  pawn_hash_table[0].key = uint64_t(1) << 18;  // slot 0 taken by another placement
  pawn_hash_table[0].score = 40;
  EXPECT_EQ(EvaluatePawnStructure(), 0);
  EXPECT_EQ(search_stats.pawn_scores_computed - before.pawn_scores_computed, 1);
  EXPECT_EQ(search_stats.pawn_hash_replaced - before.pawn_hash_replaced, 1);
  const PawnHashEntry& slot = pawn_hash_table[0];
  EXPECT_EQ(uint64_t(slot.key), 0u);
  EXPECT_EQ(slot.score, 0);
  EXPECT_EQ(uint32_t(slot.pawn_files), 0u);
  EXPECT_EQ(uint64_t(slot.passed_pawns), 0u);
  EXPECT_EQ(slot.white_kingside_shelter, 16);
  EXPECT_EQ(slot.black_kingside_shelter, 16);
  EXPECT_EQ(slot.white_queenside_shelter, 16);
  EXPECT_EQ(slot.black_queenside_shelter, 16);
}

TEST(PawnHash, ClearedByClearPawnHash) {
  SetUpPosition("4k3/pp6/8/8/8/8/6PP/4K3 w - -");
  EvaluatePawnStructure();
  ClearPawnHash();
  // Only the key and score of each slot are checked after clearing.
  for (const PawnHashEntry& e : pawn_hash_table) ASSERT_TRUE(e.key == 0 && e.score == 0);
}

}  // namespace
