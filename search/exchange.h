// Static exchange evaluation: the material a capture sequence on one square is expected to
// win, found from the attacker sets alone (with men uncovered behind those that capture),
// without making a move.
#pragma once
#include <cstdint>

// The gain for `wtm` of capturing from `from` onto `to`, both sides then recapturing with
// their least valuable man and each free to stop.
int32_t StaticExchange(int from, int to, int wtm);
