// The master-book tree: lines sharing their first moves, and the weights it gives the legal
// moves of the position a game has reached.
#include "opening_books/masterbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_and_moves/attacks.h"
#include "board_and_moves/game.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "opening_books/learntext.h"
#include "tests/move_lists.h"

namespace {

// Each test starts from an empty global tree; every line gets a trailing newline before it is
// parsed.
void BuildMasterBook(const std::vector<std::string>& lines) {
  ClearMasterBook(master_book);
  for (const std::string& line : lines) ParseMasterBookLine((line + "\n").c_str());
}

// The game's moves played from the start position, with their codes.
std::vector<Move> PlayGame(const std::vector<std::string>& sans) {
  SetStartPosition();
  ResetGameRecord(WHITE);
  std::vector<Move> moves;
  // Anything printed while the moves are read and made is captured and dropped, so it stays out of
  // the test output.
  testing::internal::CaptureStdout();
  for (const std::string& san : sans) {
    moves.push_back(TestMove(san.c_str(), game_record.side));
    MakeMoveCode(game_record, moves.back());
  }
  testing::internal::GetCapturedStdout();
  return moves;
}

// The result of scoring one position: which legal moves the book weighed, and what the scorer
// printed on the way.
struct Scored {
  std::vector<std::pair<std::string, int32_t>> weights;  // each legal move that weighs, in list order
  // The nodes the scorer printed, each followed by a blank, in the order it reached them.
  std::string trace;
};

// Scores the legal moves of the position after `game`, passing the whole game so the tree is
// matched from its root. Moves left at weight 0 are dropped, so a move weighed to zero cannot be
// told from one the book never reached.
Scored ScoreAfter(const std::vector<std::string>& game) {
  std::vector<Move> moves = PlayGame(game);
  Move legal[MAX_LEGAL_MOVES];
  const int n = int(GenerateLegalMoves(board, legal, game_record.side) - legal);
  int32_t weights[MAX_LEGAL_MOVES] = {};
  testing::internal::CaptureStdout();
  ScoreMasterBookMoves(&master_book.root, moves.data(), int(moves.size()), legal, weights, n);
  Scored scored;
  scored.trace = testing::internal::GetCapturedStdout();
  for (int i = 0; i < n; i++)
    if (weights[i]) scored.weights.push_back({MoveText(legal[i]), weights[i]});
  return scored;
}

using Weights = std::vector<std::pair<std::string, int32_t>>;
constexpr int32_t W = MASTER_ANNOTATION_WEIGHT;

TEST(MasterBook, OneLineIsOneChildPath) {
  BuildMasterBook({"1. e4 e5 Nf3 Nc6 Bb5!"});
  // Five moves make five nodes, since the move number "1." adds none; the root holds e4 itself.
  EXPECT_EQ(CountMasterBookNodes(&master_book.root), 5);
  const MasterBookNode* node = &master_book.root;
  for (int depth = 0; depth < 4; depth++) {
    EXPECT_EQ(node->next_sibling, nullptr);
    ASSERT_NE(node->first_child, nullptr);
    node = node->first_child;
  }
  EXPECT_EQ(node->first_child, nullptr);
  const Scored scored = ScoreAfter({"e4", "e5", "Nf3", "Nc6"});
  EXPECT_EQ(scored.weights, (Weights{{"f1b5", 2 * W}}));
  EXPECT_EQ(scored.trace, "Bb5! ");
}

TEST(MasterBook, SharedFirstMovesShareNodes) {
  BuildMasterBook({"e4 e5 Nf3", "e4 e5 Bc4", "e4 c5", "d4"});
  // e4, e5, Nf3, Bc4, c5 and d4 make six nodes; d4 becomes the root's sibling.
  EXPECT_EQ(CountMasterBookNodes(&master_book.root), 6);
  ASSERT_NE(master_book.root.next_sibling, nullptr);
  EXPECT_EQ(master_book.root.next_sibling->record.to, D4);
}

TEST(MasterBook, DifferentMarksAreSiblingsAndBothAreFollowed) {
  BuildMasterBook({"e4! e5!", "e4 c5!?"});
  ASSERT_NE(master_book.root.next_sibling, nullptr);
  // The same move with another mark gets its own sibling node. At the root, the unmarked e4 leaves
  // the 2 * W of e4! standing.
  EXPECT_EQ(master_book.root.next_sibling->record.annotation, 0);
  EXPECT_EQ(ScoreAfter({"e4"}).weights, (Weights{{"c7c5", 1 * W}, {"e7e5", 2 * W}}));
  EXPECT_EQ(ScoreAfter({}).weights, (Weights{{"e2e4", 2 * W}}));
}

TEST(MasterBook, AWildcardMatchesAnyMoveAndWeighsNone) {
  BuildMasterBook({"* c5!"});
  // With no move played, the wildcard matches nothing yet and gives no weight of its own.
  for (const char* first : {"e4", "Nf3", "h3"}) EXPECT_EQ(ScoreAfter({first}).weights, (Weights{{"c7c5", 2 * W}}));
  EXPECT_TRUE(ScoreAfter({}).weights.empty());
}

TEST(MasterBook, HintsAndPromotionsMustMatch) {
  // The line's check sign and the "b" in Nbd7 still match game moves written without them.
  BuildMasterBook({"d4 Nf6 c4 e6 Nc3 Bb4 Qc2 d5 a3 Bxc3+ Qxc3 O-O Nf3 b6 Bg5 Nbd7?"});
  EXPECT_EQ(ScoreAfter({"d4", "Nf6", "c4", "e6", "Nc3", "Bb4", "Qc2", "d5", "a3", "Bxc3", "Qxc3", "O-O", "Nf3",
                        "b6", "Bg5"})
                .weights,
            (Weights{{"b8d7", -2 * W}}));
}

TEST(MasterBook, LaterMatchesOverwriteEarlierOnes) {
  BuildMasterBook({"e4!", "e4?"});
  EXPECT_EQ(ScoreAfter({}).weights, (Weights{{"e2e4", -2 * W}}));
}

// Each branch is followed to its end before the next alternative of any of its moves, in the
// tree's order (a line joins the branch it shares its first moves with): where lines meet, the
// mark found last sets the weight.
TEST(MasterBook, LaterLinesOverwriteEarlierOnesThroughEveryMove) {
  struct Row {
    std::vector<std::string> lines;
    int32_t weight;  // of e7e5 after 1. e4 Nc6 2. Nf3
    const char* trace;
  };
  const Row rows[] = {
      {{"e4 Nc6 Nf3 e5!", "e4 Nc6 * e5??", "* * Nf3 e5?!"}, -1 * W, "e5! e5?? e5?! "},
      {{"* * Nf3 e5?!", "e4 Nc6 Nf3 e5!", "e4 Nc6 * e5??"}, -3 * W, "e5?! e5! e5?? "},
      {{"e4 Nc6 * e5??", "* * Nf3 e5?!", "e4 Nc6 Nf3 e5!"}, -1 * W, "e5?? e5! e5?! "},
  };
  for (const Row& row : rows) {
    BuildMasterBook(row.lines);
    const Scored scored = ScoreAfter({"e4", "Nc6", "Nf3"});
    EXPECT_EQ(scored.weights, (Weights{{"e7e5", row.weight}})) << row.lines[0];
    EXPECT_EQ(scored.trace, row.trace) << row.lines[0];
  }
}

// A line far longer than any game is followed to its end without a call for every move, which
// would run out of stack.
TEST(MasterBook, AVeryLongLineIsFollowedToItsEnd) {
  constexpr int plies = 300000;
  // 300000 wildcards, then e4 marked "!?", so e2e4 gets 1 * W.
  std::vector<MasterBookRecord> line(plies + 1, MasterBookRecord{0, 0, 0, MASTER_ANY_MOVE, 0, 0});
  line.back() = {0, 0, E4, PAWN, 1, 0};
  ClearMasterBook(master_book);
  AddMasterBookLine(&master_book.root, int(line.size()), line.data());
  SetStartPosition();
  Move legal[MAX_LEGAL_MOVES];
  const int n = int(GenerateLegalMoves(board, legal, WHITE) - legal);
  int32_t weights[MAX_LEGAL_MOVES] = {};
  // The game repeats one move that cannot be played; only the wildcards have to match it.
  const std::vector<Move> game(plies, EncodeMove(G1, F3, KNIGHT));
  testing::internal::CaptureStdout();
  ScoreMasterBookMoves(&master_book.root, game.data(), plies, legal, weights, n);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "e4!? ");
  for (int i = 0; i < n; i++) EXPECT_EQ(weights[i], legal[i] == EncodeMove(E2, E4, PAWN) ? W : 0) << MoveText(legal[i]);
  // Frees the very long line so no later test finds it.
  ClearMasterBook(master_book);
}

TEST(MasterBook, NodesPrintThemselves) {
  struct Case {
    MasterBookRecord record;
    const char* text;
  };
  // Each node prints as a move, its mark and a blank. A wildcard prints "*", and piece type 9 is
  // reported as wrong.
  const Case cases[] = {
      {{0, 0, B5, BISHOP, 2, 0}, "Bb5! "},   {{0, 5, D5, PAWN, 0, 0}, "d5 "},
      {{0, 0, E8, PAWN, 3, QUEEN}, "e8=Q!! "}, {{0, 0, A1, PAWN, -1, KNIGHT}, "a1=N?! "},
      {{0, 0, G1, KING, -3, 0}, "Kg1?? "},    {{0, 0, 0, MASTER_ANY_MOVE, 0, 0}, "* "},
      {{0, 0, E4, 9, 0, 0}, "wrong piece type "},
  };
  for (const Case& c : cases) {
    MasterBookNode node;
    node.record = c.record;
    testing::internal::CaptureStdout();
    PrintMasterBookNode(&node);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
  }
}

}  // namespace
