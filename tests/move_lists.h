// Moves and move lists as coordinate text ("e7e8q", joined by blanks) for the tests of the
// generators, and the lists themselves taken from the position `board`.
#pragma once
#include <string>
#include <vector>

#include "board_and_moves/evasions.h"
#include "board_and_moves/movegen.h"
#include "board_and_moves/notation.h"

// One move code in one position, for tables of cases.
struct PositionMove {
  const char* fen;
  int side;
  Move move;
};

inline std::string MoveText(Move m) {
  char text[8];
  MoveToCoordinates(m, text);
  return text;
}

inline std::string ListText(const std::vector<Move>& moves) {
  std::string text;
  for (Move m : moves) text += (text.empty() ? "" : " ") + MoveText(m);
  return text;
}

using Generator = Move* (*)(Position&, Move*, int);

inline std::vector<Move> Generated(Generator generate, int side) {
  Move moves[MAX_PSEUDO_MOVES];
  return std::vector<Move>(moves, generate(board, moves, side));
}

// Captures and then quiet moves, as every combined list is built.
inline std::vector<Move> PseudoLegalMoves(int side) {
  std::vector<Move> moves = Generated(GenerateCaptures, side);
  for (Move m : Generated(GenerateNonCaptures, side)) moves.push_back(m);
  return moves;
}
