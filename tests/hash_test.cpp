// The transposition table's layout, its one replacement rule and its probe rule, each edge a
// table row.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "board_and_moves/position.h"
#include "search/hash.h"
#include "search/score.h"
#include "search/stats.h"

// An entry is 16 bytes and a bucket holds exactly two of them. From the way Entry() packs an
// entry, key_age_depth keeps the low 48 key bits, then the age from bit 48, then the depth in the
// 13 bits from bit 51 up. That makes the deepest depth the field can hold 8191.
static_assert(sizeof(HashEntry) == 16 && sizeof(HashBucket) == 32);
static_assert(offsetof(HashEntry, key_age_depth) == 0 && offsetof(HashEntry, move_bound) == 8 &&
              offsetof(HashEntry, score) == 12);
// The depth-preferred entry (E1) comes first and the always entry (E2) second. ProbeRule's
// aggregate assignment {row.e1, row.e2} writes the bucket in this order.
static_assert(offsetof(HashBucket, depth_preferred) == 0 && offsetof(HashBucket, always) == 16);

namespace {

// Three positions that share a bucket in any table size; D differs from A only above bit 47.
constexpr uint64_t A = 0x0000123400000005ULL, B = 0x0000567800000005ULL, C = 0x00009abc00000005ULL;
// Only the low 48 bits of a key are stored, as StoreWritesThePackedFields shows, so D is kept as
// A. A, B and C agree in their low 32 bits, so they fall in one bucket for any mask up to 2^32
// buckets.
constexpr uint64_t D = A | 0xabcd000000000000ULL;

// The table is allocated once at 2^17 entries, with its InitHT line captured so it does not print.
// Every test starts and ends on a cleared table with the global board restored, because Place
// overwrites the board's hashcode and hash_age.
class Hash : public testing::Test {
 protected:
  void SetUp() override {
    saved = board;
    // The allocation survives from test to test. InitHTAllocatesAnEmptyTable frees it and builds a
    // new one in its place.
    if (!hash_table) {
      testing::internal::CaptureStdout();
      InitHT(17);
      testing::internal::GetCapturedStdout();
    }
    ClearHT();
  }
  void TearDown() override {
    board = saved;
    ClearHT();
  }
  Position saved;
};

// StoreHash and ProbeHash take no key argument: they read the global board's hashcode and
// hash_age, so each store or probe is aimed by setting these first.
void Place(uint64_t key, int age) {
  board.hashcode = key;
  board.hash_age = uint8_t(age);
}

// Builds an entry packed as StoreHash packs it: the key cut to 48 bits, the age at bit 48, the
// depth at bit 51, and the bound at bit 21 above the move. ProbeRule can then set up a bucket
// without storing.
HashEntry Entry(uint64_t key, uint32_t age, uint32_t depth, Move move, uint32_t bound, int32_t score) {
  return {(key & HASH_KEY_MASK) | uint64_t(age) << 48 | uint64_t(depth) << 51, move | bound << 21, score};
}

// 2^17 entries at two per bucket give 65536 buckets and the mask 65535. The freed table is
// replaced, so later tests still find one.
TEST_F(Hash, InitHTAllocatesAnEmptyTable) {
  std::free(hash_table);
  hash_table = nullptr;
  testing::internal::CaptureStdout();
  InitHT(17);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "InitHT [17]\n");
  ASSERT_NE(hash_table, nullptr);
  EXPECT_EQ(hash_buckets, 65536);
  EXPECT_EQ(hash_mask, 65535);
  const HashBucket& last = hash_table[hash_buckets - 1];
  EXPECT_TRUE(EntryEmpty(hash_table[0].depth_preferred) && EntryEmpty(last.always));
}

// With the key 0xfedc123456789abc, the top 16 bits 0xfedc are not kept. BOUND_LOWER is packed as 2
// at bit 21, and 0x1abcde fits the move bits under it. The bucket index is 0x9abc & 65535, which
// is 0x9abc.
TEST_F(Hash, StoreWritesThePackedFields) {
  Place(0xfedc123456789abcULL, 5);
  StoreHash(-4321, BOUND_LOWER, 1234, 0x1abcde);
  const HashEntry& e = BucketOf(board.hashcode).depth_preferred;
  EXPECT_EQ(e.key_age_depth, 0x0000123456789abcULL | uint64_t(5) << 48 | uint64_t(1234) << 51);
  EXPECT_EQ(e.move_bound, 0x1abcdeu | 2u << 21);
  EXPECT_EQ(e.score, -4321);
  EXPECT_EQ(EntryKey(e), 0x0000123456789abcULL);
  EXPECT_EQ(EntryAge(e), 5u);
  EXPECT_EQ(EntryDepth(e), 1234u);
  EXPECT_EQ(EntryMove(e), 0x1abcdeu);
  EXPECT_EQ(EntryBound(e), BOUND_LOWER);
  // The bucket is chosen by the low bits of the whole key.
  EXPECT_EQ(&BucketOf(board.hashcode), &hash_table[0x9abc & hash_mask]);
}

// One StoreHash call. The stored score is move × 10, so a misplaced store would also show a wrong
// score.
struct Store {
  uint64_t key;
  int age;
  uint32_t depth;
  Move move;  // distinct in every row: it names the store
};

struct ReplacementRow {
  const char* what;
  std::vector<Store> stores;
  Move e1, e2;  // the stores found in the two entries afterwards, 0 = empty
};

// As the rows show, a store takes E1 when E1 is empty, holds another age, or is shallower than the
// new depth. E1's old content drops to E2 only when it held another position. Otherwise the store
// goes to E2. For example, A at 300 is followed by B at 500: 500 > 300, so B takes E1 and A moves
// to E2, giving 2, 1. The depth-8191 row expects 9000 to beat the stored 8191 even though both
// keep the field's maximum, so the comparison is made with the depth asked for.
TEST_F(Hash, ReplacementRule) {
  const std::vector<ReplacementRow> rows = {
      {"the first store after a clear goes to E1", {{A, 0, 300, 1}}, 1, 0},
      {"same position, same age, smaller depth goes to E2", {{A, 0, 500, 1}, {A, 0, 300, 2}}, 1, 2},
      {"an equal depth also goes to E2", {{A, 0, 500, 1}, {A, 0, 500, 2}}, 1, 2},
      {"another position, same age, smaller depth goes to E2", {{A, 0, 500, 1}, {B, 0, 300, 2}}, 1, 2},
      {"a deeper store of another position moves E1 to E2", {{A, 0, 300, 1}, {B, 0, 500, 2}}, 2, 1},
      {"a deeper store of the same position overwrites E1 and keeps E2",
       {{A, 0, 300, 1}, {B, 0, 200, 2}, {A, 0, 500, 3}}, 3, 2},
      {"the former E2 is lost when E1 moves down", {{A, 0, 300, 1}, {B, 0, 200, 2}, {C, 0, 400, 3}}, 3, 1},
      {"a new game ply lands in E1 even when shallower", {{A, 0, 900, 1}, {B, 1, 100, 2}}, 2, 1},
      {"a new game ply of the same position overwrites E1", {{A, 0, 900, 1}, {B, 0, 100, 2}, {A, 1, 100, 3}}, 3, 2},
      {"key bits above 48 make no other position", {{A, 0, 300, 1}, {D, 0, 500, 2}}, 2, 0},
      {"a depth beyond the field is kept as the deepest, not wrapped", {{A, 0, 8192 + 100, 1}, {A, 0, 200, 2}}, 1, 2},
      {"a depth beyond the field still counts as deeper", {{A, 0, 8191, 1}, {B, 0, 9000, 2}}, 2, 1},
  };
  for (const ReplacementRow& row : rows) {
    SCOPED_TRACE(row.what);
    ClearHT();
    for (const Store& s : row.stores) {
      Place(s.key, s.age);
      StoreHash(int32_t(s.move) * 10, BOUND_EXACT, s.depth, s.move);
    }
    // All the keys share A's bucket, so this one bucket shows the result of every store in the
    // row.
    const HashBucket& bucket = BucketOf(A);
    EXPECT_EQ(EntryEmpty(bucket.depth_preferred) ? 0 : EntryMove(bucket.depth_preferred), row.e1);
    EXPECT_EQ(EntryEmpty(bucket.always) ? 0 : EntryMove(bucket.always), row.e2);
  }
  // The depth field never wraps: the deepest it can hold.
  ClearHT();
  Place(A, 0);
  StoreHash(0, BOUND_EXACT, 100000, 7);
  // 100000 is clamped to HASH_DEPTH_MAX rather than wrapped into the 13 bits.
  EXPECT_EQ(EntryDepth(BucketOf(A).depth_preferred), HASH_DEPTH_MAX);
}

constexpr HashEntry EMPTY = {0, 0, 0};

// e1 and e2 are written into A's bucket before the probe with key. hit is whether hash_hits grows,
// move is the move handed back, cut is ProbeHash's result, and score is checked only when cut is
// set.
struct ProbeRow {
  const char* what;
  HashEntry e1, e2;
  uint64_t key;
  int32_t alpha, beta, depth, ply;
  bool hit;
  Move move;
  bool cut;
  int32_t score;
};

// From the rows: E2 is read only when E1 holds another position, so an empty E1 misses. A match
// hands back its move even when it is too shallow, but cuts only when the stored depth is at least
// the asked depth. Exact scores are clamped to the window. A lower bound cuts with beta when it
// reaches beta, and an upper bound cuts with alpha when it reaches alpha. A result equal to
// -SCORE_MATE becomes mated + 10 × ply, for example ply 7 gives mated + 70. Other mate scores stay
// as stored.
TEST_F(Hash, ProbeRule) {
  const int32_t inf = SCORE_INFINITE, mated = -SCORE_MATE;
  const std::vector<ProbeRow> rows = {
      {"an empty bucket misses", EMPTY, EMPTY, A, -100, 100, 300, 1, false, 0, false, 0},
      {"an empty E1 misses even when E2 holds the position", EMPTY, Entry(A, 0, 900, 9, BOUND_EXACT, 5), A, -100, 100,
       300, 1, false, 0, false, 0},
      {"E1 holds the position", Entry(A, 0, 300, 1, BOUND_EXACT, 5), EMPTY, A, -100, 100, 300, 1, true, 1, true, 5},
      {"E2 is looked at when E1 holds another position", Entry(B, 0, 300, 1, BOUND_EXACT, 5),
       Entry(A, 0, 300, 2, BOUND_EXACT, 6), A, -100, 100, 300, 1, true, 2, true, 6},
      {"E1 is found before E2", Entry(A, 0, 300, 1, BOUND_EXACT, 5), Entry(A, 0, 900, 2, BOUND_EXACT, 6), A, -100,
       100, 300, 1, true, 1, true, 5},
      {"neither holds the position", Entry(B, 0, 300, 1, BOUND_EXACT, 5), Entry(C, 0, 300, 2, BOUND_EXACT, 6), A,
       -100, 100, 300, 1, false, 0, false, 0},
      {"E1 another, E2 empty", Entry(B, 0, 300, 1, BOUND_EXACT, 5), EMPTY, A, -100, 100, 300, 1, false, 0, false, 0},
      {"too shallow: the move without a cut-off", Entry(A, 0, 299, 3, BOUND_EXACT, 5), EMPTY, A, -100, 100, 300, 1,
       true, 3, false, 0},
      {"deeper than needed cuts", Entry(A, 0, 900, 3, BOUND_EXACT, 5), EMPTY, A, -100, 100, 300, 1, true, 3, true, 5},
      {"a move of 0 is handed on as no move", Entry(A, 0, 300, 0, BOUND_UPPER, -500), EMPTY, A, -100, 100, 300, 1,
       true, 0, true, -100},
      {"exact above the window returns beta", Entry(A, 0, 300, 4, BOUND_EXACT, 700), EMPTY, A, -100, 100, 300, 1,
       true, 4, true, 100},
      {"exact below the window returns alpha", Entry(A, 0, 300, 4, BOUND_EXACT, -700), EMPTY, A, -100, 100, 300, 1,
       true, 4, true, -100},
      {"a lower bound at beta cuts with beta", Entry(A, 0, 300, 4, BOUND_LOWER, 100), EMPTY, A, -100, 100, 300, 1,
       true, 4, true, 100},
      {"a lower bound above beta returns beta", Entry(A, 0, 300, 4, BOUND_LOWER, 900), EMPTY, A, -100, 100, 300, 1,
       true, 4, true, 100},
      {"a lower bound below beta does not cut", Entry(A, 0, 300, 4, BOUND_LOWER, 99), EMPTY, A, -100, 100, 300, 1,
       true, 4, false, 0},
      {"an upper bound at alpha cuts with alpha", Entry(A, 0, 300, 4, BOUND_UPPER, -100), EMPTY, A, -100, 100, 300, 1,
       true, 4, true, -100},
      {"an upper bound below alpha returns alpha", Entry(A, 0, 300, 4, BOUND_UPPER, -900), EMPTY, A, -100, 100, 300,
       1, true, 4, true, -100},
      {"an upper bound above alpha does not cut", Entry(A, 0, 300, 4, BOUND_UPPER, -99), EMPTY, A, -100, 100, 300, 1,
       true, 4, false, 0},
      {"the age plays no part", Entry(A, 6, 300, 4, BOUND_EXACT, 5), EMPTY, A, -100, 100, 300, 1, true, 4, true, 5},
      {"key bits above 48 are not compared", Entry(A, 0, 300, 4, BOUND_EXACT, 5), EMPTY, D, -100, 100, 300, 1, true,
       4, true, 5},
      {"a mated score is moved to the ply", Entry(A, 0, 300, 4, BOUND_EXACT, mated), EMPTY, A, -inf, inf, 300, 7,
       true, 4, true, mated + 70},
      {"alpha at the mated score also becomes the ply's", Entry(A, 0, 300, 4, BOUND_UPPER, mated - 5), EMPTY, A,
       mated, 0, 300, 3, true, 4, true, mated + 30},
      {"other mate scores are returned as stored", Entry(A, 0, 300, 4, BOUND_EXACT, mated + 40), EMPTY, A, -inf, inf,
       300, 7, true, 4, true, mated + 40},
  };
  for (const ProbeRow& row : rows) {
    SCOPED_TRACE(row.what);
    ClearHT();
    Place(A, 0);
    BucketOf(A) = {row.e1, row.e2};
    // A probe with D reads A's bucket too, since both keys share their low bits.
    Place(row.key, 0);
    const SearchStats before = search_stats;
    // 12345 is no expected move, so each row proves that ProbeHash writes the move on every
    // outcome, and writes 0 on a miss.
    Move move = 12345;
    int32_t score = 0;
    EXPECT_EQ(ProbeHash(row.alpha, row.beta, row.depth, row.ply, &move, &score), row.cut);
    EXPECT_EQ(move, row.move);
    if (row.cut) {
      EXPECT_EQ(score, row.score);
    }
    // Every probe counts once, and a hit counts whenever the position is found, with or without a
    // cut-off.
    EXPECT_EQ(search_stats.hash_probes, before.hash_probes + 1);
    EXPECT_EQ(search_stats.hash_hits, before.hash_hits + (row.hit ? 1 : 0));
  }
}

TEST_F(Hash, StoreThenProbe) {
  // A second, shallower store of the same position goes to E2; the probe still finds the deeper E1.
  Place(A, 2);
  // Both stores share age 2. The second, at 300 < 800, is the same position, so it lands in E2 and
  // leaves E1 intact.
  StoreHash(40, BOUND_EXACT, 800, 11);
  StoreHash(-40, BOUND_EXACT, 300, 12);
  Move move = 0;
  int32_t score = 0;
  // An asked depth of 800 equals the stored one, so the exact 40 inside (-100, 100) cuts.
  EXPECT_TRUE(ProbeHash(-100, 100, 800, 1, &move, &score));
  EXPECT_EQ(move, 11u);
  EXPECT_EQ(score, 40);
  // After a clear every probe misses.
  ClearHT();
  EXPECT_FALSE(ProbeHash(-100, 100, 100, 1, &move, &score));
  // A miss resets the move to 0 even though the last probe had set it to 11.
  EXPECT_EQ(move, 0u);
}

}  // namespace
