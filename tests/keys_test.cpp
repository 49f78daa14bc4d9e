/*
 * Pins the engine's generator and hash keys to fixed values. A fixture starts each test from a
 * fresh seed and restores the global generator afterwards, so later tests draw the same sequence.
 * The checks cover the first draws, index wrap, the tables InitHashKeys fills, and which position
 * fields enter the keys.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "board_and_moves/keys.h"
#include "board_and_moves/setup.h"

namespace {
// Runs a check on a freshly seeded generator and puts the engine's generator state back after.
class FreshGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    // The generator is global: without this save and the restore in TearDown, tests run afterwards
    // would continue from this test's draws.
    std::memcpy(saved_state, random_state, sizeof(random_state));
    saved_j = random_j, saved_k = random_k, saved_unseeded = random_unseeded;
    random_unseeded = 1;
  }
  void TearDown() override {
    std::memcpy(random_state, saved_state, sizeof(random_state));
    random_j = saved_j, random_k = saved_k, random_unseeded = saved_unseeded;
  }
  uint32_t saved_state[55];
  int32_t saved_j, saved_k, saved_unseeded;
};

TEST_F(FreshGenerator, FirstSteps) {
  EXPECT_EQ(Random32(), 0x039b11bfu);
  EXPECT_EQ(Random32(), 0x4890d6a4u);
  EXPECT_EQ(Random32(), 0x37539b8au);
  EXPECT_EQ(Random32(), 0xa7e3a104u);
}

TEST_F(FreshGenerator, FirstRandom64Values) {
  // The expected values match the first two Random32 draws joined, the first draw in the low half.
  EXPECT_EQ(Random64(), 0x4890d6a4039b11bfULL);
  EXPECT_EQ(Random64(), 0xa7e3a10437539b8aULL);
}

TEST_F(FreshGenerator, IndicesWrap) {
  for (int step = 1; step <= 24; step++) Random32();
  // Both indices come back to 54 after wrapping around the 55-word table: j after 24 steps, k
  // after 55.
  EXPECT_EQ(random_j, 54);  // the 25th step reads the word the first step wrote
  for (int step = 25; step <= 55; step++) Random32();
  EXPECT_EQ(random_k, 54);
}

TEST_F(FreshGenerator, KeyTablesBitForBit) {
  InitHashKeys();
  // Fixing the indices and the next draw catches any change in how many draws InitHashKeys makes,
  // or in their order.
  EXPECT_EQ(random_j, 6);
  EXPECT_EQ(random_k, 37);
  EXPECT_EQ(hash_keys[1][6][4], 0xa1cde875f370ae9cULL);
  EXPECT_EQ(wtm_key, 0xe703f2947812720cULL);
  EXPECT_EQ(btm_key, 0x1c771b3edbc22959ULL);
  EXPECT_EQ(side_key, 0xfb74e9aaa3d05b55ULL);
  EXPECT_EQ(pawn_hash_keys[1][12], 0x671baab9d5305665ULL);
  EXPECT_EQ(Random32(), 0xcf387875u);
}

TEST(Keys, SideAndStateFields) {
  SetBoard(board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w");
  uint64_t white = board.hashcode, pawns = board.pawn_hashcode;
  SetBoard(board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b");
  // Changing only the side to move flips the key by side_key and nothing else.
  EXPECT_EQ(white ^ board.hashcode, side_key);
  SetBoard(board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq c6 0 1");
  // Castling rights and an en-passant square leave both keys unchanged, though the square is still
  // recorded.
  EXPECT_EQ(board.hashcode, white);
  EXPECT_EQ(board.pawn_hashcode, pawns);
  EXPECT_NE(board.ep_square, 0);
  SetBoard(board, "4k3/8/8/8/8/8/8/R3K3 w Q -");
  EXPECT_EQ(board.pawn_hashcode, 0u);
  // The full key is the XOR of one key per man plus wtm_key; the queen-side right adds nothing.
  EXPECT_EQ(board.hashcode, hash_keys[1][KING][E1] ^ hash_keys[1][ROOK][A1] ^ hash_keys[0][KING][E8] ^ wtm_key);
}
}  // namespace
