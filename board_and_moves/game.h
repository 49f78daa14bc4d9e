// The game being played: its moves, the key before each and how to take each back. Every
// game move also puts its key on the repetition table, steps hash_age and ages the history.
#pragma once
#include "board_and_moves/makemove.h"
#include "board_and_moves/repetition.h"

struct GameRecord {
  int32_t count;
  Move moves[MAX_GAME_PLIES];
  uint64_t keys[MAX_GAME_PLIES];
  int32_t ep_flags[MAX_GAME_PLIES];
  int32_t side;
};

extern GameRecord game_record;

// Whether the record takes one more ply; a full record refuses every move.
inline bool HasRoomForMove(const GameRecord& record) { return record.count < MAX_GAME_PLIES; }

// The state before each game ply's move: every ply the record holds can be taken back.
extern PlyState undo_states[MAX_GAME_PLIES];

void MakeMove(GameRecord& record, int from, int to, int promotion);
void MakeMoveCode(GameRecord& record, Move move);
void UndoMove(GameRecord& record);
void UndoGameMove();
void RestoreUndoState(int ply);
void InitGameRecord(GameRecord& record, int side);
void ResetGameRecord(int side);
