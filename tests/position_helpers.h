// Small helpers for tests that set up positions: setting up a FEN with a chosen game length,
// the placement field of men laid out by square, and the colour-flipped mirror of a FEN.
#pragma once
#include <cctype>
#include <string>

#include "board_and_moves/game.h"
#include "board_and_moves/setup.h"

// `plies` is the game record's length at set-up, which switches the opening terms on or off.
inline void SetUpPosition(const std::string& fen, int plies = 0) {
  game_record.count = plies;
  SetBoard(board, fen.c_str());
}

// The FEN placement of 64 squares (a1 first) holding FEN letters, 0 for an empty square.
inline std::string PlacementOf(const char squares[64]) {
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      char man = squares[8 * rank + file];
      if (!man) {
        empty++;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += man;
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  return fen;
}

// Ranks mirrored, colours and side to move exchanged, castling rights and en-passant square
// mirrored: the same position seen from the other side.
inline std::string FlipFen(const std::string& fen) {
  std::string fields[4];
  size_t at = 0;
  for (int f = 0; f < 4 && at < fen.size(); f++) {
    size_t end = fen.find(' ', at);
    if (end == std::string::npos) end = fen.size();
    fields[f] = fen.substr(at, end - at);
    at = end + 1;
  }
  auto swap_case = [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : char(std::toupper(c));
  };
  std::string ranks[8];
  int r = 0;
  for (char c : fields[0]) {
    if (c == '/')
      r++;
    else if (r < 8)
      ranks[r] += swap_case(c);
  }
  std::string placement;
  for (int i = 7; i >= 0; i--) placement += ranks[i] + (i ? "/" : "");
  std::string side = fields[1] == "b" ? "w" : "b";
  std::string rights;
  for (char c : std::string("KQkq")) {
    char mirror = swap_case(c);
    if (fields[2].find(mirror) != std::string::npos) rights += c;
  }
  if (rights.empty()) rights = "-";
  std::string ep = fields[3].size() == 2 ? std::string(1, fields[3][0]) + char('1' + '8' - fields[3][1]) : "-";
  return placement + " " + side + " " + rights + " " + ep;
}
