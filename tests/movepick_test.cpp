// The move picker on real positions: the heuristic state a node finds (hash, IID, counter and
// killer moves, history) in, the exact sequence of moves with the stage of each out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board_and_moves/attacks.h"
#include "search/movepick.h"
#include "search/ordering.h"
#include "search/score.h"
#include "tests/move_lists.h"
#include "tests/position_helpers.h"
#include "tests/row_name.h"
#include "tests/search_setup.h"

namespace {

constexpr int PLY = 3;
// The move that led to the node: only its piece and squares matter, as the key of the counter move.
constexpr Move PREVIOUS = EncodeMove(H7, H6, PAWN);

const char* StageName(PickStage stage) {
  switch (stage) {
    case PICK_HASH: return "hash";
    case PICK_IID: return "iid";
    case PICK_COUNTER: return "counter";
    case PICK_WINNING_CAPTURES: return "win";
    case PICK_KILLER1: return "k1";
    case PICK_KILLER2: return "k2";
    case PICK_REST: return "rest";
    case PICK_EVASIONS: return "evasion";
    case PICK_CAPTURES: return "capture";
    case PICK_IN_ORDER: return "in-order";
    default: return "?";
  }
}

// A move of the side to move in coordinates, 0 for "", or (with a leading '!') the raw code of
// a move that cannot be played here: a queen from a1 to the named square.
Move MoveOf(const std::string& text) {
  if (text.empty()) return 0;
  if (text[0] == '!') return EncodeMove(A1, SquareOf(text[1], text[2]), QUEEN);
  Move m = LegalMove(text.c_str());
  EXPECT_NE(m, 0u) << text << " is no legal move here";
  return m;
}

struct NodeRow {
  const char* what;
  const char* fen;
  const char* hash;
  const char* iid;
  const char* counter;
  const char* killer1;
  const char* killer2;
  const char* history;  // "e2e4=500 d2d4=30": history of the side to move by from-to pair
  const char* expected;
};

// Sets up the row's position and state as a node at PLY finds them.
void SetUpNode(const NodeRow& row) {
  SetUpPosition(row.fen);
  ClearHistory();
  ClearKillers();
  ClearCounterMoves();
  const int wtm = board.wtm;
  std::istringstream entries(row.history);
  for (std::string entry; entries >> entry;) {
    size_t eq = entry.find('=');
    history[wtm][MoveFromTo(MoveOf(entry.substr(0, eq)))] = uint32_t(std::stoi(entry.substr(eq + 1)));
  }
  killers[PLY] = {MoveOf(row.killer1), row.killer1[0] ? 1 : 0, MoveOf(row.killer2), row.killer2[0] ? 1 : 0};
  killers[PLY + 1] = {PREVIOUS, 5, PREVIOUS, 5};
  current_move[PLY - 1] = PREVIOUS;
  counter_moves[wtm][MovePiece(PREVIOUS)][MoveFromTo(PREVIOUS)] = MoveOf(row.counter);
  last_move_index[PLY - 1] = 99;
}

// Every move the picker hands out, as "stage:move"; in check the evasions are listed once the
// moves before them are out, as the search does.
std::string PickedText(MovePicker& p) {
  std::string text;
  for (;;) {
    while (Move m = NextMove(p)) text += std::string(text.empty() ? "" : " ") + StageName(p.stage) + ":" + MoveText(m);
    if (p.stage != PICK_EVASIONS_DUE) return text;
    ListEvasions(p);
  }
}

class NodeOrder : public testing::TestWithParam<NodeRow> {};

TEST_P(NodeOrder, HandsOutTheMovesStageByStage) {
  const NodeRow& row = GetParam();
  SetUpNode(row);
  MovePicker picker;
  StartMovePicker(picker, PLY, board.wtm, IsAttacked(KingSquare(board, board.wtm), 1 - board.wtm));
  SetFirstMoves(picker, MoveOf(row.hash), MoveOf(row.iid));
  EXPECT_EQ(PickedText(picker), row.expected);
}

// White's pawn takes a knight (2000 after the recapture) or a pawn (1000), the knight takes
// the pawn at a loss; ten quiet moves, each with its own history.
constexpr char P1[] = "7k/8/4p3/3p1n2/4P3/2N5/8/K7 w - - 0 1";
constexpr char H[] = "e4e5=900 c3b5=800 c3e2=700 a1b2=600 c3a4=500 c3d1=400 a1a2=300 c3b1=200 c3a2=100 a1b1=50";
// White in check from the rook: the bishop takes it, or the king, knight or bishop parries.
constexpr char P2[] = "r6k/8/8/3B4/8/2N5/8/K7 w - - 0 1";
const NodeRow node_rows[] = {
    {"nothing known", P1, "", "", "", "", "", H,
     "win:e4f5 win:e4d5 rest:e4e5 rest:c3b5 rest:c3e2 rest:a1b2 rest:c3a4 rest:c3d1 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1 rest:c3d5"},
    {"every move known", P1, "c3e2", "", "a1b2", "e4e5", "c3b5", H,
     "hash:c3e2 counter:a1b2 win:e4f5 win:e4d5 k1:e4e5 k2:c3b5 rest:c3a4 rest:c3d1 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1 rest:c3d5"},
    {"an IID move", P1, "", "c3d1", "", "", "", H,
     "iid:c3d1 win:e4f5 win:e4d5 rest:e4e5 rest:c3b5 rest:c3e2 rest:a1b2 rest:c3a4 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1 rest:c3d5"},
    {"counter move equal to the hash move", P1, "c3e2", "", "c3e2", "", "", H,
     "hash:c3e2 win:e4f5 win:e4d5 rest:e4e5 rest:c3b5 rest:a1b2 rest:c3a4 rest:c3d1 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1 rest:c3d5"},
    {"second killer equal to the first", P1, "", "", "", "e4e5", "e4e5", H,
     "win:e4f5 win:e4d5 k1:e4e5 rest:c3b5 rest:c3e2 rest:a1b2 rest:c3a4 rest:c3d1 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1 rest:c3d5"},
    {"killers equal to the hash and counter moves", P1, "c3e2", "", "a1b2", "c3e2", "a1b2", H,
     "hash:c3e2 counter:a1b2 win:e4f5 win:e4d5 rest:e4e5 rest:c3b5 rest:c3a4 rest:c3d1 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1 rest:c3d5"},
    {"the hash move among the winning captures", P1, "e4d5", "", "", "", "", H,
     "hash:e4d5 win:e4f5 rest:e4e5 rest:c3b5 rest:c3e2 rest:a1b2 rest:c3a4 rest:c3d1 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1 rest:c3d5"},
    {"a killer among the winning captures", P1, "", "", "", "e4f5", "", H,
     "win:e4f5 win:e4d5 k1:e4f5 rest:e4e5 rest:c3b5 rest:c3e2 rest:a1b2 rest:c3a4 rest:c3d1 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1 rest:c3d5"},
    {"moves that cannot be played here", P1, "!h8", "!g7", "!f6", "!e5", "!d4", H,
     "win:e4f5 win:e4d5 rest:e4e5 rest:c3b5 rest:c3e2 rest:a1b2 rest:c3a4 rest:c3d1 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1 rest:c3d5"},
    {"history lifts a losing capture", P1, "", "", "", "", "",
     "c3d5=5000000 e4e5=900 c3b5=800 c3e2=700 a1b2=600 c3a4=500 c3d1=400 a1a2=300 c3b1=200 c3a2=100 a1b1=50",
     "win:c3d5 win:e4f5 win:e4d5 rest:e4e5 rest:c3b5 rest:c3e2 rest:a1b2 rest:c3a4 rest:c3d1 rest:a1a2 rest:c3b1 rest:c3a2 rest:a1b1"},
    {"in check", P2, "a1b2", "", "c3a4", "c3a2", "d5a2", "a1b1=100 c3a2=7",
     "hash:a1b2 counter:c3a4 evasion:d5a8 evasion:c3a2 evasion:d5a2 evasion:a1b1"},
    {"in check, the killers are no moves of their own", P2, "", "", "", "a1b1", "a1b2", "c3a2=100 d5a2=50",
     "evasion:d5a8 evasion:a1b1 evasion:a1b2 evasion:c3a2 evasion:d5a2 evasion:c3a4"},
};

INSTANTIATE_TEST_SUITE_P(MovePicker, NodeOrder, testing::ValuesIn(node_rows), RowName<NodeRow>);


TEST(MovePicker, MarksItsListsAndStartsTheKillersBelowAfresh) {
  SetUpNode(node_rows[1]);  // every move known
  MovePicker picker;
  StartMovePicker(picker, PLY, board.wtm, false);
  SetFirstMoves(picker, MoveOf("c3e2"), 0);
  EXPECT_EQ(last_move_index[PLY], 100) << "an empty list, so that the null move's lists start behind it";
  struct Step {
    const char* move;
    int32_t hits_below;  // of the killers one ply down
    int32_t mark;
  };
  const std::vector<Step> steps = {
      {"c3e2", 5, 100}, {"a1b2", 5, 100}, {"e4f5", 5, 102}, {"e4d5", 5, 102},
      {"e4e5", 0, 102}, {"c3b5", 0, 102}, {"c3a4", 0, 112},
  };
  for (const auto& [move, hits, mark] : steps) {
    EXPECT_EQ(MoveText(NextMove(picker)), move);
    EXPECT_EQ(killers[PLY + 1].count1, hits) << move;
    EXPECT_EQ(killers[PLY + 1].count2, hits) << move;
    EXPECT_EQ(last_move_index[PLY], mark) << move << ": the mark stands on the last move listed";
  }
  EXPECT_EQ(killers[PLY + 1].killer1, PREVIOUS) << "the killers stay stored, they only stop counting";

  SetUpNode(node_rows[10]);  // in check
  StartMovePicker(picker, PLY, board.wtm, true);
  while (NextMove(picker)) {
  }
  EXPECT_EQ(picker.stage, PICK_EVASIONS_DUE);
  EXPECT_EQ(ListEvasions(picker), 6);
  EXPECT_EQ(last_move_index[PLY], 106) << "the evasions are marked past their last";
}

TEST(MovePicker, TheStageTellsHowAMoveIsTried) {
  struct Row {
    PickStage stage;
    Move move;
    bool comes_legal, learns;
  };
  const Move quiet = EncodeMove(E2, E4, PAWN), capture = EncodeMove(E4, D5, PAWN, KNIGHT);
  const std::vector<Row> rows = {
      {PICK_HASH, quiet, false, false},      {PICK_IID, quiet, false, false},
      {PICK_COUNTER, quiet, false, false},   {PICK_WINNING_CAPTURES, capture, false, false},
      {PICK_KILLER1, quiet, false, false},   {PICK_KILLER2, quiet, false, false},
      {PICK_REST, quiet, false, true},       {PICK_REST, capture, false, true},
      {PICK_EVASIONS, quiet, true, true},    {PICK_EVASIONS, capture, true, false},
      {PICK_CAPTURES, capture, false, false}, {PICK_IN_ORDER, quiet, true, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ComesLegal(row.stage), row.comes_legal) << StageName(row.stage) << " " << MoveText(row.move);
    EXPECT_EQ(LearnsFromCutOff(row.stage, row.move), row.learns) << StageName(row.stage) << " " << MoveText(row.move);
  }
}

TEST(MovePicker, QuiescenceTakesTheCapturesThatCanStillMatter) {
  struct Row {
    const char* what;
    const char* fen;
    int32_t eval, alpha, alpha_when_picking;
    const char* expected;  // "king" when a king can be taken
  };
  // A pawn takes an undefended knight (key 3000 - 1), the knight takes it too (by its exchange
  // value, 3000 - 2), the pawn takes a pawn (1000 - 1); the knight's capture of a defended pawn
  // loses.
  const char* p3 = "7k/8/p7/1p1n1p2/4P3/2N5/8/K7 w - - 0 1";
  const std::vector<Row> rows = {
      {"by victim or exchange value", p3, 0, -SCORE_INFINITE, -SCORE_INFINITE, "e4d5 c3d5 e4f5"},
      {"a man that cannot bring the score near alpha is dropped", p3, 0, 1900, 1900, "e4d5 c3d5"},
      {"the pick stops when the best key left cannot reach alpha", p3, 0, 0, 3799, "e4d5"},
      {"nothing when even the best cannot", p3, 0, 0, 3800, ""},
      // A knight takes a pawn (1000 - 2), a rook, a second rook (5000 - 2 each) and the queen
      // (9000 - 2), in that order of generation.
      {"equal keys: the one nearest the front of what is left first",
       "7k/8/8/8/3N4/1r3q2/2ppr3/K7 w - - 0 1", 0, -SCORE_INFINITE, -SCORE_INFINITE, "d4f3 d4e2 d4b3 d4c2"},
      {"a king can be taken", "k7/1Q6/8/8/8/8/2p5/K7 w - - 0 1", 0, -SCORE_INFINITE, -SCORE_INFINITE, "king"},
  };
  for (const Row& row : rows) {
    SetUpPosition(row.fen);
    last_move_index[PLY - 1] = 99;
    MovePicker picker;
    std::vector<Move> picked;
    if (!StartCapturePicker(picker, PLY, board.wtm, row.eval, row.alpha)) {
      EXPECT_STREQ("king", row.expected) << row.what;
      continue;
    }
    EXPECT_EQ(last_move_index[PLY], 100 + int(Generated(GenerateCaptures, board.wtm).size())) << row.what;
    while (Move m = NextCapture(picker, row.alpha_when_picking)) {
      EXPECT_EQ(picker.stage, PICK_CAPTURES);
      picked.push_back(m);
    }
    EXPECT_EQ(ListText(picked), row.expected) << row.what;
  }
}

TEST(MovePicker, QuiescenceInCheckTriesTheEvasionsAsGenerated) {
  SetUpPosition("r6k/8/8/3B4/8/2N5/8/K7 w - - 0 1");
  last_move_index[PLY - 1] = 99;
  std::vector<Move> generated = Generated(GenerateEvasions, board.wtm);
  MovePicker picker;
  EXPECT_EQ(ListEvasionsInOrder(picker, PLY, board.wtm), int(generated.size()));
  EXPECT_EQ(last_move_index[PLY], 100 + int(generated.size()));
  std::vector<Move> picked;
  while (Move m = NextInOrder(picker)) picked.push_back(m);
  EXPECT_EQ(ListText(picked), ListText(generated));
  EXPECT_EQ(picker.stage, PICK_IN_ORDER);
}

}  // namespace
