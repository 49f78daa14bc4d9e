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

// The line from `to` through s, by the step d = directions[to][s] from `to` towards s (index
// d + 9): the ray that continues it beyond s and whether rooks (else bishops) move along it.
// Squares that share no line with `to` get the empty ray.
struct LineBeyond {
  const Bitboard* ray;
  bool straight;
};
const Bitboard no_ray[64] = {};
const LineBeyond lines_beyond[19] = {
    {ray_southwest, false}, {ray_south, true}, {ray_southeast, false},  // -9, -8, -7
    {no_ray, false},        {no_ray, false},   {no_ray, false},         // -6, -5, -4
    {no_ray, false},        {no_ray, false},   {ray_west, true},        // -3, -2, -1
    {no_ray, false},                                                    // 0
    {ray_east, true},       {no_ray, false},   {no_ray, false},         // 1, 2, 3
    {no_ray, false},        {no_ray, false},   {no_ray, false},         // 4, 5, 6
    {ray_northwest, false}, {ray_north, true}, {ray_northeast, false}};  // 7, 8, 9

// The slider that a man leaving `s` uncovers behind him on the line from `to`, if any. The
// occupancy is left as it is: the first man beyond `s` is the one now looking at `to`. Worked
// out without branches, since which of the cases comes cannot be foreseen.
Bitboard XRay(int to, int s) {
  const int d = directions[to][s];
  const LineBeyond& line = lines_beyond[d + 9];
  const Bitboard beyond = line.ray[s] & board.all;
  const Bitboard nearest_up = beyond & (0 - beyond);
  const Bitboard nearest_down = (Bitboard(1) << (63 - __builtin_clzll(beyond | 1))) & beyond;
  return (d > 0 ? nearest_up : nearest_down) & (line.straight ? board.rooks_queens : board.bishops_queens);
}

// The least valuable man of `side` among `attackers` (some of which are the side's), pawn
// first and king last, the lowest square among several of a kind; sets `code` to his kind.
int LeastValuableAttacker(Bitboard attackers, int side, int& code) {
  const Position& b = board;
  const Bitboard* men = side ? &b.wPawns : &b.bPawns;  // field order: P R N B Q K
  Bitboard found;
  if ((found = attackers & men[0])) code = PAWN;
  else if ((found = attackers & men[2])) code = KNIGHT;
  else if ((found = attackers & men[3])) code = BISHOP;
  else if ((found = attackers & men[1])) code = ROOK;
  else if ((found = attackers & men[4])) code = QUEEN;
  else found = attackers & men[5], code = KING;
  return FirstOne(found);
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
    int s = LeastValuableAttacker(attackers, side, code);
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
