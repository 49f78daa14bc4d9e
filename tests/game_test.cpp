/*
 * Tests the game record. MakeMove takes squares and MakeMoveCode takes a move code; each plays the
 * move, stores it with the hash key from before it, pushes that key onto one of 16 repetition
 * lists chosen by its low four bits, and advances hash_age. UndoGameMove must reverse all of this.
 * Snapshot copies the board, the record's count and side, the list counts and the history table,
 * so a test can compare before and after with memcmp. The tests also show that refused moves
 * change nothing, that lowered history entries stay lowered after an undo, and that a full record
 * refuses the next move.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board_and_moves/attacks.h"
#include "board_and_moves/game.h"
#include "board_and_moves/setup.h"
#include "search/ordering.h"
#include "tests/invariants.h"

namespace {

const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Everything a game move touches, to compare before and after.
struct Snapshot {
  Position position;
  int32_t count, side;
  int32_t list_counts[16];
  uint32_t history[2][4096];
  int32_t ep_capture0;

  static Snapshot Take(const GameRecord& record) {
    Snapshot s;
    // Zeroing the whole struct first leaves no stray bytes in the members that are compared.
    std::memset(&s, 0, sizeof(s));
    // A bytewise copy, so SamePosition compares every byte of the global board.
    std::memcpy(&s.position, &board, sizeof(board));
    s.count = record.count;
    s.side = record.side;
    // Only the list counts are kept; CheckRepetitionLists checks their contents.
    for (int i = 0; i < 16; i++) s.list_counts[i] = repetition_table.lists[i].count;
    std::memcpy(s.history, ::history, sizeof(s.history));
    s.ep_capture0 = ep_capture[0];
    return s;
  }
  bool SamePosition(const Snapshot& other) const {
    return std::memcmp(&position, &other.position, sizeof(position)) == 0;
  }
  bool SameLists(const Snapshot& other) const {
    return std::memcmp(list_counts, other.list_counts, sizeof(list_counts)) == 0;
  }
  bool SameHistory(const Snapshot& other) const {
    return std::memcmp(history, other.history, sizeof(history)) == 0;
  }
};

void NewGame(const char* fen) {
  SetBoard(board, fen);
  // Starts an empty record whose side comes from the FEN.
  InitGameRecord(game_record, board.wtm);
}

std::string Printed(void (*play)()) {
  testing::internal::CaptureStdout();
  play();
  return testing::internal::GetCapturedStdout();
}

// The repetition lists hold exactly the keys before the game's moves, in order within a list.
std::string CheckRepetitionLists(const GameRecord& record) {
  // seen[i] walks list i in step with the record, so each list's keys must appear in the same
  // order as their plies.
  int seen[16] = {};
  for (int ply = 0; ply < record.count; ply++) {
    const uint64_t key = record.keys[ply];
    const RepetitionList& list = repetition_table.lists[key & 15];
    if (seen[key & 15] >= list.count || list.keys[seen[key & 15]] != key)
      return "key of ply " + std::to_string(ply) + " missing from its list";
    seen[key & 15]++;
  }
  // A list holding more keys than the record put there fails.
  for (int i = 0; i < 16; i++)
    if (seen[i] != repetition_table.lists[i].count) return "list " + std::to_string(i) + " holds extra keys";
  return "";
}

TEST(GameRecord, MoveIsPlayedAndRecorded) {
  NewGame(start_fen);
  const uint64_t key = board.hashcode;
  MakeMove(game_record, E2, E4, 0);
  EXPECT_EQ(game_record.count, 1);
  EXPECT_EQ(game_record.side, BLACK);
  EXPECT_EQ(game_record.moves[0], EncodeMove(E2, E4, PAWN));
  // The stored key is the position's hash from before the move; undo state 0 also keeps that hash
  // and the castling value at set-up.
  EXPECT_EQ(game_record.keys[0], key);
  EXPECT_EQ(board.hash_age, 1);
  EXPECT_EQ(board.ep_square, E3);
  EXPECT_EQ(undo_states[0].hashcode, key);
  EXPECT_EQ(undo_states[0].castling, 15);
  EXPECT_EQ(CheckInvariants(board, BLACK), "");
  EXPECT_EQ(CheckRepetitionLists(game_record), "");
  EXPECT_EQ(repetition_table.lists[key & 15].count, 1);
}

TEST(GameRecord, CastlingSentAsTheKingsMoveTakesTheRook) {
  NewGame("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  // The king's two-square move also brings the rook across, and the last check confirms that both
  // castled flags are set.
  MakeMove(game_record, E1, G1, 0);
  EXPECT_EQ(board.sq[G1], KING);
  EXPECT_EQ(board.sq[F1], ROOK);
  EXPECT_EQ(board.sq[H1], 0);
  MakeMove(game_record, E8, C8, 0);
  EXPECT_EQ(board.sq[C8], -KING);
  EXPECT_EQ(board.sq[D8], -ROOK);
  EXPECT_EQ(board.castling, WHITE_CASTLED | BLACK_CASTLED);
  EXPECT_EQ(CheckInvariants(board, WHITE), "");
}

TEST(GameRecord, UnknownMoveChangesNothing) {
  struct Row {
    const char* fen;
    int from, to, promotion;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"4k3/P7/8/8/8/8/8/4K3 w - -", A7, A8, 0, "Make move : cannot find move 48 56 0\n"},
      {start_fen, E2, E5, 0, "Make move : cannot find move 12 36 0\n"},
      {start_fen, E7, E5, 0, "Make move : cannot find move 52 36 0\n"},
      {start_fen, G1, F3, QUEEN, "Make move : cannot find move 6 21 5\n"},
  };
  for (const Row& row : rows) {
    NewGame(row.fen);
    // A non-zero entry, so that any change to the history would show in SameHistory.
    history[1][100] = 70;
    const Snapshot before = Snapshot::Take(game_record);
    testing::internal::CaptureStdout();
    MakeMove(game_record, row.from, row.to, row.promotion);
    // The message gives from, to and promotion as numbers.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.message);
    const Snapshot after = Snapshot::Take(game_record);
    EXPECT_TRUE(after.SamePosition(before) && after.SameLists(before) && after.SameHistory(before));
    EXPECT_EQ(after.count, 0);
    EXPECT_EQ(after.side, before.side);

    testing::internal::CaptureStdout();
    // The same move as a code is refused as well, but without printing.
    MakeMoveCode(game_record, EncodeMove(row.from, row.to, PAWN, 0, row.promotion));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the engine's own move fails silently";
    EXPECT_TRUE(Snapshot::Take(game_record).SamePosition(before));
    EXPECT_EQ(game_record.count, 0);
  }
}

TEST(GameRecord, UndoRestoresAllButTheLoweredHistory) {
  struct Row {
    const char* fen;
    std::vector<Move> moves;  // the last is the one undone
  };
  const std::vector<Row> rows = {
      {start_fen, {EncodeMove(G1, F3, KNIGHT)}},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -",
       {EncodeMove(E4, E5, PAWN), EncodeMove(D7, D5, PAWN), EncodeMove(E5, D6, PAWN, PAWN)}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", {EncodeMove(E1, C1, KING)}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", {EncodeMove(A1, A8, ROOK, ROOK)}},
      {"3r3k/4P3/8/8/8/8/8/K7 w - -", {EncodeMove(E7, D8, PAWN, ROOK, QUEEN)}},
      {"3r3k/4P3/8/8/8/8/8/K7 w - -", {EncodeMove(E7, E8, PAWN, 0, KNIGHT)}},
  };
  for (const Row& row : rows) {
    NewGame(row.fen);
    for (size_t i = 0; i + 1 < row.moves.size(); i++) MakeMoveCode(game_record, row.moves[i]);
    // Set after the leading moves, so only the last move and its undo act on them: 900 ends at 0
    // and 100 at -800, and the undo does not bring them back.
    history[0][200] = 900;
    history[1][300] = 100;
    const Snapshot before = Snapshot::Take(game_record);
    const Position* p = &before.position;
    MakeMoveCode(game_record, row.moves.back());
    ASSERT_EQ(game_record.count, before.count + 1) << row.fen;
    EXPECT_EQ(game_record.moves[before.count], row.moves.back());
    UndoGameMove();
    const Snapshot after = Snapshot::Take(game_record);
    EXPECT_TRUE(after.SamePosition(before)) << row.fen;
    EXPECT_TRUE(after.SameLists(before)) << row.fen;
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.side, before.side);
    EXPECT_EQ(board.hash_age, p->hash_age);
    // The undo also writes the restored hash into search_stack[0].
    EXPECT_EQ(search_stack[0].hashcode, p->hashcode);
    EXPECT_EQ(history[0][200], 0u) << "the history stays lowered";
    EXPECT_EQ(int32_t(history[1][300]), -800);
    EXPECT_EQ(CheckInvariants(board, before.side), "");
  }
}

TEST(GameRecord, EnPassantUndoPutsThePawnBack) {
  NewGame("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
  MakeMoveCode(game_record, EncodeMove(E5, D6, PAWN, PAWN));
  // ep_flags marks ply 0 as an en-passant capture and ply 1 as not, and the two undos put the d5
  // pawn and the d6 ep square back.
  EXPECT_EQ(game_record.ep_flags[0], 1);
  EXPECT_EQ(board.sq[D5], 0);
  MakeMove(game_record, E8, E7, 0);
  EXPECT_EQ(game_record.ep_flags[1], 0);
  UndoGameMove();
  UndoGameMove();
  EXPECT_EQ(board.sq[D5], -PAWN);
  EXPECT_EQ(board.sq[E5], PAWN);
  EXPECT_EQ(board.sq[D6], 0);
  EXPECT_EQ(board.ep_square, D6);
  EXPECT_EQ(CheckInvariants(board, WHITE), "");
}

TEST(GameRecord, HashAgeCountsPliesModuloEight) {
  NewGame(start_fen);
  history[0][5] = 40;
  const Move shuffle[4] = {EncodeMove(G1, F3, KNIGHT), EncodeMove(G8, F6, KNIGHT), EncodeMove(F3, G1, KNIGHT),
                           EncodeMove(F6, G8, KNIGHT)};
  for (int i = 0; i < 8; i++) MakeMoveCode(game_record, shuffle[i % 4]);
  EXPECT_EQ(game_record.count, 8);
  // After eight plies hash_age wraps to 0, and one undo brings it back to 7.
  EXPECT_EQ(board.hash_age, 0);
  UndoGameMove();
  EXPECT_EQ(board.hash_age, 7);
  // the start position came back after four plies: both keys share a list, in order
  EXPECT_EQ(game_record.keys[0], game_record.keys[4]);
  const RepetitionList& list = repetition_table.lists[game_record.keys[0] & 15];
  EXPECT_GE(list.count, 2);
  EXPECT_EQ(CheckRepetitionLists(game_record), "");
}

TEST(GameRecord, NoPositiveHistoryIsLeftAlone) {
  NewGame(start_fen);
  // A negative entry and one with only the top bit set: a move must leave both unchanged.
  history[0][9] = uint32_t(-12);
  history[1][10] = 0x80000000u;
  const Snapshot before = Snapshot::Take(game_record);
  MakeMove(game_record, E2, E4, 0);
  EXPECT_TRUE(Snapshot::Take(game_record).SameHistory(before));
}

TEST(GameRecord, UndoOfAnEmptyGameSaysSo) {
  NewGame(start_fen);
  const Snapshot before = Snapshot::Take(game_record);
  // Undoing with no moves prints a message and changes nothing.
  EXPECT_EQ(Printed(UndoGameMove), "UndoMove : cannot undo\n");
  const Snapshot after = Snapshot::Take(game_record);
  EXPECT_TRUE(after.SamePosition(before) && after.SameLists(before));
  EXPECT_EQ(after.count, 0);
}

TEST(GameRecord, ResetEmptiesRecordAndRepetitionTable) {
  NewGame(start_fen);
  MakeMove(game_record, E2, E4, 0);
  ResetGameRecord(BLACK);
  EXPECT_EQ(game_record.count, 0);
  EXPECT_EQ(game_record.side, BLACK);
  // Reset also empties every repetition list, not only the record.
  for (const RepetitionList& list : repetition_table.lists) EXPECT_EQ(list.count, 0);
}

TEST(GameRecord, RestoreUndoStateFillsPositionAndPlyZero) {
  NewGame(start_fen);
  // The fields are given in order as ep square, castling, hash and pawn hash.
  undo_states[5] = {D3, 9, 0x1111, 0x2222, 0};
  search_stack[0].repetition = 1;
  RestoreUndoState(5);
  EXPECT_EQ(board.ep_square, D3);
  EXPECT_EQ(board.castling, 9);
  EXPECT_EQ(board.hashcode, 0x1111u);
  EXPECT_EQ(board.pawn_hashcode, 0x2222u);
  EXPECT_EQ(search_stack[0].hashcode, 0x1111u);
  // The whole search_stack[0] entry is replaced, so its repetition field drops back to 0.
  EXPECT_EQ(search_stack[0].repetition, 0) << "the whole record is copied";
}

// Plays random legal moves until the game has `plies` plies or a side has no move.
void PlayRandomGame(std::mt19937& random, int plies) {
  while (game_record.count < plies) {
    Move legal[256];
    Move* end = GenerateLegalMoves(board, legal, game_record.side);
    // No legal move: the game is over, so stop short of `plies`.
    if (end == legal) return;
    MakeMoveCode(game_record, legal[random() % (end - legal)]);
  }
}

TEST(GameRecord, LongGameUndoneMoveByMoveComesBackExactly) {
  const int plies = 300;
  std::mt19937 random(7);
  std::vector<Snapshot> before;
  // Each attempt continues the same random stream, giving up to 20 different games a chance to
  // reach 300 plies.
  for (int attempt = 0; attempt < 20; attempt++) {
    NewGame(start_fen);
    PlayRandomGame(random, plies);
    if (game_record.count == plies) break;
  }
  ASSERT_EQ(game_record.count, plies) << "no random game lasted long enough";
  const std::vector<Move> moves(game_record.moves, game_record.moves + plies);

  // The game is replayed from the start, with a snapshot before each move, so the undos can be
  // compared ply by ply.
  NewGame(start_fen);
  for (Move move : moves) {
    before.push_back(Snapshot::Take(game_record));
    MakeMoveCode(game_record, move);
    ASSERT_EQ(CheckInvariants(board, game_record.side), "") << "after ply " << game_record.count;
    ASSERT_EQ(CheckRepetitionLists(game_record), "") << "after ply " << game_record.count;
  }
  ASSERT_EQ(game_record.count, plies);
  for (int ply = plies - 1; ply >= 0; ply--) {
    UndoGameMove();
    const Snapshot now = Snapshot::Take(game_record);
    ASSERT_TRUE(now.SamePosition(before[ply])) << "after undoing ply " << ply;
    ASSERT_TRUE(now.SameLists(before[ply])) << "after undoing ply " << ply;
    ASSERT_EQ(now.count, ply);
    ASSERT_EQ(now.side, before[ply].side);
  }
}

TEST(GameRecord, FullRecordRefusesTheNextMove) {
  NewGame(start_fen);
  const Snapshot start = Snapshot::Take(game_record);
  const int shuffle[4][2] = {{G1, F3}, {G8, F6}, {F3, G1}, {F6, G8}};
  // Knights shuffling out and back fill the record with the same four positions.
  for (int i = 0; i < MAX_GAME_PLIES; i++) MakeMove(game_record, shuffle[i % 4][0], shuffle[i % 4][1], 0);
  ASSERT_EQ(game_record.count, MAX_GAME_PLIES);
  // four positions repeat 256 times each: their lists hold far more than a search path
  EXPECT_EQ(CheckRepetitionLists(game_record), "");

  const Snapshot full = Snapshot::Take(game_record);
  testing::internal::CaptureStdout();
  MakeMove(game_record, E2, E4, 0);
  // Both entry points refuse and print, so the message appears twice.
  MakeMoveCode(game_record, EncodeMove(E2, E4, PAWN));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Make move : game record full, move refused\nMake move : game record full, move refused\n");
  const Snapshot after = Snapshot::Take(game_record);
  EXPECT_TRUE(after.SamePosition(full) && after.SameLists(full) && after.SameHistory(full));
  EXPECT_EQ(after.count, MAX_GAME_PLIES);
  EXPECT_EQ(after.side, full.side);

  // Undoing every ply must return the start position and empty lists.
  for (int i = 0; i < MAX_GAME_PLIES; i++) UndoGameMove();
  const Snapshot undone = Snapshot::Take(game_record);
  EXPECT_TRUE(undone.SamePosition(start));
  EXPECT_TRUE(undone.SameLists(start));
  EXPECT_EQ(undone.count, 0);
}

TEST(RepetitionTable, OneListHoldsAWholeGameAndTheDeepestPath) {
  const Position saved = board;
  for (uint64_t list : {3u, 15u}) {
    ClearRepetitionTable();
    // The low four bits choose the list, so every push lands in the same one; the saved board is
    // restored afterwards because the hash is overwritten here.
    board.hashcode = 0xABCDEF0000000000ull | list;
    // One list must hold the whole game plus a full search path, MAX_GAME_PLIES + MAX_PLY keys.
    for (int i = 0; i < MAX_GAME_PLIES + MAX_PLY; i++) PushRepetition();
    const RepetitionList& full = repetition_table.lists[list];
    EXPECT_EQ(full.count, MAX_GAME_PLIES + MAX_PLY);
    EXPECT_EQ(full.keys[MAX_GAME_PLIES + MAX_PLY - 1], board.hashcode);
    for (int i = 0; i < 16; i++)
      EXPECT_EQ(repetition_table.lists[i].count, uint64_t(i) == list ? full.count : 0) << "list " << i;
    for (int i = 0; i < MAX_GAME_PLIES + MAX_PLY; i++) PopRepetition();
    EXPECT_EQ(full.count, 0);
  }
  board = saved;
}

}  // namespace
