// Moves that get the side to move out of check, generated directly; and the pin test.
#pragma once
#include "board_and_moves/movegen.h"

Move* GenerateEvasions(Position& pos, Move* list, int side);
int IsPinned(int side, int square);

// IsPinned for a side known when compiling: the man on s stands on a line with its own king,
// nothing between, and the first man beyond it is an enemy slider of that line.
template <int side>
inline bool PinnedTo(const Position& pos, int s) {
  const int k = KingSquare(pos, side);
  const Bitboard other = side ? pos.black_pieces : pos.white_pieces;
  Bitboard line, sliders;
  switch (directions[s][k]) {
    case 1: case -1: line = RankAttacks(s), sliders = pos.rooks_queens; break;
    case 8: case -8: line = FileAttacks(s), sliders = pos.rooks_queens; break;
    case 7: case -7: line = DiagH1Attacks(s), sliders = pos.bishops_queens; break;
    case 9: case -9: line = DiagA1Attacks(s), sliders = pos.bishops_queens; break;
    default: return false;
  }
  return (line & set_mask[k]) && (line & other & sliders);
}
