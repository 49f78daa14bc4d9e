/*
 * Keeps the game's record of plies. MakeMove and MakeMoveCode generate the side's pseudo-legal
 * moves, store the board's ply state in undo_states at the current count, and play the matching
 * move at ply 0, recording the move, the key before it and the en-passant flag. UndoMove reverses
 * these steps: the stored state goes back into the board and into search_stack[0], which the
 * unmake reads, before the move is taken back.
 */
#include "board_and_moves/game.h"

#include <cstdio>

#include "board_and_moves/movegen.h"
#include "platform/seam.h"

GameRecord game_record = {0, {}, {}, {}, 1};
PlyState undo_states[MAX_GAME_PLIES];

namespace {

Move game_move_list[MAX_PSEUDO_MOVES];

bool RecordIsFull(const GameRecord& record) {
  if (HasRoomForMove(record)) return false;
  printf("Make move : game record full, move refused\n");
  return true;
}

// The side's pseudo-legal moves, captures first; returns the end of the list.
Move* GenerateGameMoves(int side) {
  Move* end = GenerateCaptures(board, game_move_list, side);
  return GenerateNonCaptures(board, end, side);
}

// Plays a move found in the list; the undo state of the ply is already stored.
void PlayGameMove(GameRecord& record, Move move) {
  int n = record.count;
  int side = record.side;
  record.moves[n] = move;
  // The key before the move, so keys[n] is the position that moves[n] was played in.
  record.keys[n] = board.hashcode;
  PushRepetition();
  seam.age_history();
  MakeBoardMove(board, move, 0, side);
  // Slot 0 of ep_capture is rewritten by every game move, so the flag is kept per ply for
  // UndoMove.
  record.ep_flags[n] = ep_capture[0];
  record.count = n + 1;
  record.side = 1 - side;
  board.hash_age = (board.hash_age + 1) % 8;
}

}  // namespace

void MakeMove(GameRecord& record, int from, int to, int promotion) {
  if (RecordIsFull(record)) return;
  Move* end = GenerateGameMoves(record.side);
  StorePlyState(undo_states[record.count], board);
  for (Move* m = game_move_list; m < end; m++)
    if (MoveFrom(*m) == from && MoveTo(*m) == to && MovePromotion(*m) == promotion) {
      PlayGameMove(record, *m);
      return;
    }
  printf("Make move : cannot find move %d %d %d\n", from, to, promotion);
}

void MakeMoveCode(GameRecord& record, Move move) {
  if (RecordIsFull(record)) return;
  Move* end = GenerateGameMoves(record.side);
  StorePlyState(undo_states[record.count], board);
  for (Move* m = game_move_list; m < end; m++)
    if (*m == move) {
      PlayGameMove(record, *m);
      return;
    }
}

void RestoreUndoState(int ply) {
  RestorePlyState(board, undo_states[ply]);
  search_stack[0] = undo_states[ply];
}

void UndoMove(GameRecord& record) {
  int n = record.count;
  if (n < 1) {
    printf("UndoMove : cannot undo\n");
    return;
  }
  RestoreUndoState(n - 1);
  record.side = 1 - record.side;
  ep_capture[0] = record.ep_flags[n - 1];
  UnmakeBoardMove(board, record.moves[n - 1], 0, record.side);
  // Adding 7 steps back by one mod 8, so 0 becomes 7.
  board.hash_age = (board.hash_age + 7) % 8;
  record.count = n - 1;
  PopRepetition();
}

void UndoGameMove() { UndoMove(game_record); }

void InitGameRecord(GameRecord& record, int side) {
  ClearRepetitionTable();
  record.count = 0;
  record.side = side;
}

void ResetGameRecord(int side) { InitGameRecord(game_record, side); }
