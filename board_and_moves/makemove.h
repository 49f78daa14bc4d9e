// Incremental make and unmake of board moves, and the per-ply state that unmaking restores.
#pragma once
#include "board_and_moves/position.h"

struct PlyState {
  int32_t ep_square;
  int32_t castling;
  uint64_t hashcode;
  uint64_t pawn_hashcode;
  int32_t repetition;
};

constexpr int MAX_PLY = 128;
constexpr int LEGAL_SCRATCH_PLY = 100;  // the slot GenerateLegalMoves uses; never reached inside a search

extern PlyState search_stack[MAX_PLY];

// The four fields that unmaking copies back instead of reversing; `repetition` is the search's.
inline void StorePlyState(PlyState& state, const Position& pos) {
  state.ep_square = pos.ep_square;
  state.castling = pos.castling;
  state.hashcode = pos.hashcode;
  state.pawn_hashcode = pos.pawn_hashcode;
}
inline void RestorePlyState(Position& pos, const PlyState& state) {
  pos.ep_square = state.ep_square;
  pos.castling = state.castling;
  pos.hashcode = state.hashcode;
  pos.pawn_hashcode = state.pawn_hashcode;
}
extern int32_t ep_capture[1024];

void SavePlyState(int ply);
void MakeBoardMove(Position& pos, Move move, int ply, int wtm);
void UnmakeBoardMove(Position& pos, Move move, int ply, int wtm);
// The keys `hashcode` and `pawn_hashcode` will hold once the move is made, without making it.
uint64_t KeyAfterMove(const Position& pos, Move move, int wtm);
uint64_t PawnKeyAfterMove(const Position& pos, Move move, int wtm);
