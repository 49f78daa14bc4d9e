#include "search/exchange.h"

#include <array>
#include <cstdlib>

#include "board_and_moves/tables.h"

namespace {

int32_t swap_list[32];

// Every man of either colour that attacks `to` with the current occupancy.
Bitboard AttackersOf(int to) {
  return (board.wPawns & black_pawn_attacks[to]) | (board.bPawns & white_pawn_attacks[to]) |
         ((board.wKnights | board.bKnights) & knight_attacks[to]) | (board.bishops_queens & BishopAttacks(to)) |
         (board.rooks_queens & RookAttacks(to)) | ((board.wKing | board.bKing) & king_attacks[to]);
}

// By the squares `to` and s: the squares behind s on the line from `to` through s, nearest
// first along the ray; empty when the two share no line (or are the same square).
using BeyondTable = std::array<std::array<Bitboard, 64>, 64>;

constexpr BeyondTable SquaresBeyond() {
  BeyondTable beyond{};
  for (int to = 0; to < 64; to++) {
    for (int s = 0; s < 64; s++) {
      const int df = File(s) - File(to), dr = Rank(s) - Rank(to);
      if (s == to || (df != 0 && dr != 0 && df != dr && df != -dr)) continue;
      beyond[to][s] = Ray(s, (df > 0) - (df < 0), (dr > 0) - (dr < 0));
    }
  }
  return beyond;
}

// Built by the compiler: the x-ray step finds its line in one load.
constexpr BeyondTable squares_beyond = SquaresBeyond();

// The slider that a man leaving `s` uncovers behind him on the line from `to`, if any: the
// first man beyond s (lowest square when s lies above `to`, highest when below), who joins when
// he moves along that line, rook-wise on a rank or file, bishop-wise on a diagonal. The
// occupancy is left as it is. Worked out without branches, since which of the cases comes
// cannot be foreseen.
Bitboard XRay(int to, int s) {
  const Bitboard beyond = squares_beyond[to][s] & board.all;
  const Bitboard nearest_up = beyond & (0 - beyond);
  const Bitboard nearest_down = (Bitboard(1) << (63 - __builtin_clzll(beyond | 1))) & beyond;
  const bool straight = Rank(s) == Rank(to) || File(s) == File(to);
  return (s > to ? nearest_up : nearest_down) & (straight ? board.rooks_queens : board.bishops_queens);
}

// The least valuable man of `side` among `attackers` (some of which are the side's), pawn
// first and king last, the lowest square among several of a kind, as a board of his one
// square; sets `code` to his kind.
Bitboard LeastValuableAttacker(Bitboard attackers, int side, int& code) {
  const Position& b = board;
  const Bitboard* men = side ? &b.wPawns : &b.bPawns;  // field order: P R N B Q K
  Bitboard found;
  if ((found = attackers & men[0])) code = PAWN;
  else if ((found = attackers & men[2])) code = KNIGHT;
  else if ((found = attackers & men[3])) code = BISHOP;
  else if ((found = attackers & men[1])) code = ROOK;
  else if ((found = attackers & men[4])) code = QUEEN;
  else found = attackers & men[5], code = KING;
  return found & (0 - found);
}

}  // namespace

int32_t StaticExchange(int from, int to, int wtm) {
  Bitboard attackers = AttackersOf(to);
  int victim = from == to ? 0 : std::abs(board.sq[to]);
  swap_list[0] = piece_value[victim];
  int on_target = std::abs(board.sq[from]);
  attackers = (attackers & ~set_mask[from]) | XRay(to, from);

  int n = 1;
  // A made-up position may hold more men than a game can; the list stops where it ends.
  for (int side = 1 - wtm; attackers && n < 32; side ^= 1, n++) {
    if (!(attackers & (side ? board.white_pieces : board.black_pieces))) break;
    int code;
    const Bitboard capturer = LeastValuableAttacker(attackers, side, code);
    swap_list[n] = swap_list[n - 1] + (side == wtm ? piece_value[on_target] : -piece_value[on_target]);
    attackers = (attackers ^ capturer) | XRay(to, FirstOne(capturer));
    on_target = code;
  }

  for (int k = n - 1; k >= 1; k--) {
    if (k & 1)
      swap_list[k - 1] = swap_list[k - 1] < swap_list[k] ? swap_list[k - 1] : swap_list[k];
    else
      swap_list[k - 1] = swap_list[k - 1] > swap_list[k] ? swap_list[k - 1] : swap_list[k];
  }
  return swap_list[0];
}
