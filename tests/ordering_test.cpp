/*
 * Tests the move-ordering tables of the search: killer slots per ply with hit counts, two history
 * tables keyed by a move's low 12 bits, their ageing, counter moves guarded by a depth, and each
 * form of the best-move pick. Each test writes the global arrays directly, calls one routine and
 * reads the arrays back, so it depends on nothing but the state it sets. The pick tests run once
 * per form this processor can execute and compare every step with a plain scan. A last test pushes
 * and pops the repetition list of the current hash.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board_and_moves/repetition.h"
#include "search/ordering.h"

namespace {

// Three distinct moves used as killers and history keys.
constexpr Move A = EncodeMove(G1, F3, KNIGHT);
constexpr Move B = EncodeMove(E2, E4, PAWN);
constexpr Move X = EncodeMove(D1, H5, QUEEN);

// Compares all four fields of a killer slot.
bool SameSlot(const KillerSlot& a, const KillerSlot& b) {
  return a.killer1 == b.killer1 && a.count1 == b.count1 && a.killer2 == b.killer2 && a.count2 == b.count2;
}

// A slot holds two killers with hit counts; a count of 0 marks a killer as free to overwrite.
TEST(Killers, UpdateFollowsItsRules) {
  struct Row {
    const char* what;
    KillerSlot before;
    Move move;
    KillerSlot after;
  };
  const std::vector<Row> rows = {
      {"no move changes nothing", {A, 3, B, 2}, 0, {A, 3, B, 2}},
      {"an empty first slot takes the move", {0, 0, 0, 0}, A, {A, 1, 0, 0}},
      {"a reset first slot is overwritten, the second kept", {A, 0, B, 0}, X, {X, 1, B, 0}},
      {"the first killer again only counts up", {A, 3, B, 2}, A, {A, 4, B, 2}},
      {"the second killer swaps up with its own count", {A, 3, B, 2}, B, {B, 2, A, 3}},
      {"a second killer without hits counts as new", {A, 3, B, 0}, B, {B, 1, A, 3}},
      {"a new move pushes the first killer down", {A, 3, B, 2}, X, {X, 1, A, 3}},
  };
  for (const Row& row : rows) {
    // Ply 7 is arbitrary; each row sets the slot whole before the update.
    killers[7] = row.before;
    UpdateKillers(row.move, 7);
    EXPECT_TRUE(SameSlot(killers[7], row.after)) << row.what;
  }
}

// Getters hide a killer whose count is 0 while the slot still keeps it: {A,0,B,0} updated with X
// gives {X,1,B,0}, and GetKiller2 returns 0 while B stays stored.
TEST(Killers, CountOnlyWhileTheirHitsArePositive) {
  killers[3] = {A, 2, B, 1};
  EXPECT_EQ(GetKiller1(3), A);
  EXPECT_EQ(GetKiller2(3), B);
  killers[3].count1 = killers[3].count2 = 0;
  EXPECT_EQ(GetKiller1(3), 0u);
  EXPECT_EQ(GetKiller2(3), 0u);
  UpdateKillers(X, 3);
  EXPECT_EQ(GetKiller1(3), X);
  EXPECT_EQ(GetKiller2(3), 0u);
  EXPECT_EQ(killers[3].killer2, B);
}

TEST(History, RaisesBySquaredDepthAndWraps) {
  ClearHistory();
  // The entry rises by depth squared, 800 × 800 = 640000, in the first table only.
  UpdateHistory(1, 800, A);
  EXPECT_EQ(history[1][A & 4095], 640000u);
  EXPECT_EQ(history[0][A & 4095], 0u);
  // Unsigned arithmetic wraps: 0xFFFFFFF0 is 2^32 − 16, and adding 5 × 5 = 25 gives 9.
  history[0][B & 4095] = 0xFFFFFFF0u;
  UpdateHistory(0, 5, B | (Move(3) << 15));  // only the from-to pair selects the entry
  EXPECT_EQ(history[0][B & 4095], 9u);

  const Move list[3] = {A, B, X};
  int32_t scores[3] = {-1, -1, -1};
  // 0x80000000 read as int32 is INT32_MIN, so ScoreByHistory turns entries into signed scores.
  history[0][X & 4095] = 0x80000000u;
  ScoreByHistory(list, list + 3, scores, 0);
  EXPECT_EQ(scores[0], 0);
  EXPECT_EQ(scores[1], 9);
  EXPECT_EQ(scores[2], INT32_MIN);
}

// AgeHistory takes the largest entry read as int32 and subtracts it from the entries: here 50, so
// 20 becomes −30, −5 becomes −55 and an untouched 0 becomes −50.
TEST(History, AgeingLowersEveryEntryByTheLargest) {
  ClearHistory();
  history[1][100] = 50;
  history[0][7] = 20;
  history[0][8] = uint32_t(-5);
  history[1][9] = 0x90000000u;  // negative as a key: never the largest
  AgeHistory();
  EXPECT_EQ(int32_t(history[1][100]), 0);
  EXPECT_EQ(int32_t(history[0][7]), -30);
  EXPECT_EQ(int32_t(history[0][8]), -55);
  EXPECT_EQ(history[1][9], 0x90000000u - 50);
  EXPECT_EQ(int32_t(history[1][4095]), -50);

  ClearHistory();
  // With no positive entry there is nothing to subtract.
  history[0][1] = uint32_t(-3);
  uint32_t before[2][4096];
  std::memcpy(before, history, sizeof(history));
  AgeHistory();
  EXPECT_EQ(std::memcmp(before, history, sizeof(history)), 0) << "no positive entry: unchanged";
}

// counter_moves keeps two tables, but counter_move_depth has one depth per piece and from-to pair,
// shared by both.
TEST(CounterMoves, RecordedOnlyAtDepthAtLeastTheStoredOne) {
  std::memset(counter_moves, 0, sizeof(counter_moves));
  std::memset(counter_move_depth, 0, sizeof(counter_move_depth));
  const int piece = MovePiece(A), from_to = A & 4095;
  // Stores B at depth 300 in table 0.
  UpdateCounterMove(A, B, 0, 300);
  EXPECT_EQ(counter_moves[0][piece][from_to], B);
  EXPECT_EQ(counter_move_depth[piece][from_to], 300);
  UpdateCounterMove(A, X, 1, 200);
  EXPECT_EQ(counter_moves[1][piece][from_to], 0u) << "shallower than the depth both sides share";
  UpdateCounterMove(A, 0, 0, 200);
  EXPECT_EQ(counter_moves[0][piece][from_to], B) << "a shallower clear does nothing";
  UpdateCounterMove(A, 0, 0, 300);
  EXPECT_EQ(counter_moves[0][piece][from_to], 0u) << "a clear at the same depth clears";
}

// The pick as the search runs it, and each of its two forms on its own: a machine with 512-bit
// vectors runs only that form in the search, so the scalar one is tested by name everywhere.
struct PickForm {
  const char* name;
  void (*pick)(Move* first, Move* end, int32_t* scores);
  // False for the wide form on a processor without 512-bit vectors.
  bool runs_here;
};

// Lets gtest print a form by its name.
void PrintTo(const PickForm& form, std::ostream* os) { *os << form.name; }

// The wide form is listed only on x86-64 builds.
const PickForm kPickForms[] = {
    {"AsChosen", PickBestMove, true},
    {"Scalar", PickBestMoveScalar, true},
#if defined(__x86_64__)
    {"Wide", PickBestMoveWide, WidePickRuns()},
#endif
};

class PickBest : public testing::TestWithParam<PickForm> {
 protected:
  void SetUp() override {
    if (!GetParam().runs_here) GTEST_SKIP() << "this processor has no 512-bit vectors";
  }
  static void Pick(Move* first, Move* end, int32_t* scores) { GetParam().pick(first, end, scores); }
};

// Ties keep the earlier move in front: with scores 2, 2, 9 the first pick swaps X and A, giving X,
// B, A, and the tie between B and A then stays.
TEST_P(PickBest, BringsTheHighestToTheFront) {
  struct Row {
    std::vector<Move> moves;
    std::vector<int32_t> scores;
    std::vector<Move> order;  // after one selection per position
  };
  const std::vector<Row> rows = {
      {{A}, {5}, {A}},
      {{A, B}, {4, 4}, {A, B}},
      {{A, B, X}, {2, 2, 9}, {X, B, A}},
      {{A, B, X}, {-7, -2, -9}, {B, A, X}},
  };
  for (const Row& row : rows) {
    std::vector<Move> moves = row.moves;
    std::vector<int32_t> scores = row.scores;
    Move* first = moves.data();
    Move* end = first + moves.size();
    for (size_t i = 0; i < moves.size(); i++) Pick(first + i, end, scores.data() + i);
    EXPECT_EQ(moves, row.order);
  }
  Move one = A;
  int32_t score = 1;
  Pick(&one, &one + 1, &score);
  EXPECT_EQ(one, A);
}

// Scores travel with their moves; of the two 8s the earlier one, B, is picked and A takes its
// place.
TEST_P(PickBest, MovesScoresWithTheirMoves) {
  Move moves[4] = {A, B, X, 0x123};
  int32_t scores[4] = {1, 8, 3, 8};
  Pick(moves, moves + 4, scores);
  EXPECT_EQ(moves[0], B);
  EXPECT_EQ(scores[0], 8);
  EXPECT_EQ(moves[1], A);
  EXPECT_EQ(scores[1], 1);
}

// Lists of every length up to a few vector widths, scores drawn from a few values (ties
// everywhere) and the extremes, each selected to the end: every step must leave moves and scores
// exactly where the one scan that swaps each later maximum into the front leaves them, and
// nothing beyond the list may change.
TEST_P(PickBest, AgreesWithTheScanOnListsOfEveryLength) {
  // Strict > keeps the first of equal maxima and swaps each larger one to the front, which fixes
  // the exact order expected.
  auto scan = [](Move* first, Move* end, int32_t* scores) {
    for (ptrdiff_t i = 1; i < end - first; i++)
      if (scores[i] > scores[0]) {
        std::swap(first[0], first[i]);
        std::swap(scores[0], scores[i]);
      }
  };
  // Few values make ties common; the extremes test comparisons at the int32 limits.
  const int32_t values[] = {0, 0, 0, 1, 2, 7, -3, INT32_MIN, INT32_MAX, 5000000, -1000000};
  std::mt19937 random(12345);
  for (int length = 1; length <= 70; length++) {
    for (int trial = 0; trial < 20; trial++) {
      // The 16 entries past the list end must stay untouched.
      std::vector<Move> moves(length + 16), expected_moves;
      std::vector<int32_t> scores(length + 16), expected_scores;
      for (int i = 0; i < length + 16; i++) {
        // Distinct moves make any misplaced entry visible.
        moves[i] = Move(i + 1);
        scores[i] = values[random() % std::size(values)];
      }
      expected_moves = moves;
      expected_scores = scores;
      for (int i = 0; i < length; i++) {
        Pick(moves.data() + i, moves.data() + length, scores.data() + i);
        scan(expected_moves.data() + i, expected_moves.data() + length, expected_scores.data() + i);
        ASSERT_EQ(moves, expected_moves) << "length " << length << " trial " << trial << " step " << i;
        ASSERT_EQ(scores, expected_scores) << "length " << length << " trial " << trial << " step " << i;
      }
    }
  }
}

// Test names carry the form's name.
INSTANTIATE_TEST_SUITE_P(Forms, PickBest, testing::ValuesIn(kPickForms),
                         [](const testing::TestParamInfo<PickForm>& info) { return std::string(info.param.name); });

// Two pushes of the same hash add two entries to one list and two pops empty it; the test expects
// that list to be lists[3] and all 16 lists empty afterwards.
TEST(SearchRepetition, PushAndPopLeaveTheListAsBefore) {
  ClearRepetitionTable();
  const uint64_t key = 0x1234567890ABCDE3ull;
  board.hashcode = key;
  PushRepetition();
  PushRepetition();
  const RepetitionList& list = repetition_table.lists[3];
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.keys[1], key);
  PopRepetition();
  PopRepetition();
  EXPECT_EQ(list.count, 0);
  for (int i = 0; i < 16; i++) EXPECT_EQ(repetition_table.lists[i].count, 0);
}

}  // namespace
