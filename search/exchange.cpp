#include "search/exchange.h"

#include <cstdlib>

#include "board_and_moves/tables.h"

int32_t swap_list[32];

namespace {

// Every man of either colour that attacks `to` with the current occupancy.
Bitboard AttackersOf(int to) {
  return (board.wPawns & black_pawn_attacks[to]) | (board.bPawns & white_pawn_attacks[to]) |
         ((board.wKnights | board.bKnights) & knight_attacks[to]) | (board.bishops_queens & BishopAttacks(to)) |
         (board.rooks_queens & RookAttacks(to)) | ((board.wKing | board.bKing) & king_attacks[to]);
}

// The slider that a man leaving `s` uncovers behind him on the line from `to`, if any. The
// occupancy is left as it is: the first man beyond `s` is the one now looking at `to`.
Bitboard XRay(int to, int s) {
  Bitboard beyond;
  Bitboard sliders;
  switch (directions[to][s]) {
    case 1: beyond = ray_east[s], sliders = board.rooks_queens; break;
    case -1: beyond = ray_west[s], sliders = board.rooks_queens; break;
    case 8: beyond = ray_north[s], sliders = board.rooks_queens; break;
    case -8: beyond = ray_south[s], sliders = board.rooks_queens; break;
    case 7: beyond = ray_northwest[s], sliders = board.bishops_queens; break;
    case -7: beyond = ray_southeast[s], sliders = board.bishops_queens; break;
    case 9: beyond = ray_northeast[s], sliders = board.bishops_queens; break;
    case -9: beyond = ray_southwest[s], sliders = board.bishops_queens; break;
    default: return 0;
  }
  beyond &= board.all;
  if (!beyond) return 0;
  int first = directions[to][s] > 0 ? FirstOne(beyond) : LastOne(beyond);
  return set_mask[first] & sliders;
}

// The least valuable man of `side` in `attackers`, pawn first and king last, the lowest
// square among several of a kind; sets `code` to his kind. Returns -1 when there is none.
int LeastValuableAttacker(Bitboard attackers, int side, int& code) {
  for (code = PAWN; code <= KING; code++) {
    Bitboard men = attackers & PieceBoard(board, side, code);
    if (men) return FirstOne(men);
  }
  return -1;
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
    int code;
    int s = LeastValuableAttacker(attackers, side, code);
    if (s < 0) break;
    swap_list[n] = swap_list[n - 1] + (side == wtm ? piece_value[on_target] : -piece_value[on_target]);
    attackers = (attackers & ~set_mask[s]) | XRay(to, s);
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
