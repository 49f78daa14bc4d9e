#include "search/evaluate.h"

#include <array>
#include <cstdlib>

#include "board_and_moves/psqtables.h"
#include "board_and_moves/tables.h"
#include "search/pawns.h"

int32_t white_score, black_score;
int32_t lazy_margin = LAZY_MARGIN_START;

namespace {

// King safety: the shelter index grows with open files at a king in the centre, and with a
// king's file that lacks pawns or holds the enemy queen.
constexpr int32_t OPEN_FILE_BESIDE_KING = 2;
constexpr int32_t OPEN_FILE_OF_KING = 4;
constexpr int32_t KING_FILE_WITHOUT_OWN_PAWN = 4;
constexpr int32_t KING_FILE_WITH_ENEMY_QUEEN = 8;
constexpr int32_t KING_FILE_WITHOUT_ENEMY_PAWN = 2;
// The attack needs this many pieces, or a queen and this many pieces.
constexpr int32_t KING_ATTACK_PIECES = 4;
constexpr int32_t KING_ATTACK_PIECES_WITH_QUEEN = 2;

constexpr int32_t ROOK_HALF_OPEN_FILE = 25;
constexpr int32_t ROOK_OPEN_FILE = 100;
constexpr int32_t ROOK_MOBILITY = 10;  // a square the rook attacks along rank and file
constexpr int32_t ROOKS_ON_ONE_FILE = 60;
// Rooks on the enemy's second rank while the enemy king has left its last rank.
constexpr int32_t ONE_ROOK_ON_SEVENTH = 250;
constexpr int32_t TWO_ROOKS_ON_SEVENTH = 300;
constexpr int32_t ROOK_SHUT_IN_BY_KING = 500;

constexpr int32_t KNIGHT_OUTPOST = 100;
constexpr int32_t OUTPOST_ONE_DEFENDER = 100;
constexpr int32_t OUTPOST_TWO_DEFENDERS = 200;
// A knight gains near the enemy king and loses with every square of distance.
constexpr int32_t KNIGHT_NEAR_KING = 40;
constexpr int32_t KNIGHT_KING_DISTANCE = 10;

constexpr int32_t PASSED_PAWN_SCALE = 100;  // passed_pawn_rank counts in pawns
// Pawns only: the side with more pawns and at least a pawn's material ahead.
constexpr int32_t PAWN_ENDING_BONUS = 2000;
// A king in front of its own pawn on the sixth rank or beyond, with two pieces at most a side.
constexpr int32_t KING_BEFORE_PAWN = 300;
constexpr int32_t KING_BEFORE_PAWN_PIECES = 2;

// No reachable king-danger index exceeds 43 (8 for the square, at most 17 of shelter, 8 for
// open centre files, 10 for the king's file), well inside the table.
const int32_t king_safety_penalty[56] = {
  0,    45,   150,  250,  380,  450,  550,  770,  820,  845,  870,  900,  930,  960,
  990,  1020, 1050, 1080, 1110, 1140, 1170, 1200, 1240, 1500, 1500, 1500, 1500, 1500,
  1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500,
  1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500};

using DangerTable = std::array<int8_t, 64>;

constexpr DangerTable white_king_danger = {
  1, 0, 2, 3, 3, 2, 0, 1,
  1, 1, 2, 3, 3, 2, 1, 1,
  3, 3, 3, 3, 3, 3, 3, 3,
  4, 4, 4, 4, 4, 4, 4, 4,
  5, 5, 5, 5, 5, 5, 5, 5,
  6, 6, 6, 6, 6, 6, 6, 6,
  7, 7, 7, 7, 7, 7, 7, 7,
  8, 8, 8, 8, 8, 8, 8, 8};

constexpr DangerTable Mirrored(const DangerTable& table) {
  DangerTable mirror{};
  for (int s = 0; s < 64; s++) mirror[s] = table[s ^ 56];
  return mirror;
}

constexpr DangerTable black_king_danger = Mirrored(white_king_danger);

// By rank counted from the owner's side.
const int32_t passed_pawn_rank[8] = {0, 0, 0, 0, 2, 4, 3, 0};
const int32_t unstoppable_pawn_one[8] = {0, 0, 0, 0, 1000, 1500, 2000, 0};
const int32_t unstoppable_pawn_none[8] = {0, 0, 0, 0, 1500, 2500, 3000, 0};

const int32_t development_penalty[5] = {0, -10, -400, -750, -1000};

// By the number of pawns on the board.
const int32_t minor_exchange_bonus[17] = {0,    -300, 0,    100,  150,  200,  900,  1100, 1200,
                                          1300, 1400, 1450, 1500, 1500, 1500, 1500, 1500};
const int32_t bishop_pair_bonus[17] = {1000, 1000, 1000, 900, 800, 700, 600, 400, 350,
                                       325,  300,  275,  275, 250, 250, 150, 150};

// By the number of enemy pawns on the seventh rank.
const int32_t seventh_rank_one_rook[8] = {800, 550, 500, 300, 150, 50, 50, 50};
const int32_t seventh_rank_two_rooks[8] = {1000, 800, 700, 700, 500, 400, 400, 400};

inline int Distance(int a, int b) {
  int files = std::abs(File(a) - File(b)), ranks = std::abs(Rank(a) - Rank(b));
  return files > ranks ? files : ranks;
}

inline bool HasFile(int32_t files, int file) { return file >= 0 && file < 8 && (files >> file & 1); }

// Shelter of a king by the castling rights left (`king_side` and `queen_side` are the side's
// bits): with both rights nothing, with one that wing's shelter wherever the king stands;
// without rights the wing the king stands on, and a king on the d- or e-file also pays for
// open files around it.
int32_t ShelterIndex(int king, int rights, int king_side, int queen_side, int32_t kingside_shelter,
                     int32_t queenside_shelter) {
  if (rights == (king_side | queen_side)) return 0;
  if (rights == king_side) return kingside_shelter;
  if (rights == queen_side) return queenside_shelter;
  int f = File(king);
  int32_t i = f <= 3 ? queenside_shelter : kingside_shelter;
  if (f == 3 || f == 4) {
    int32_t open = ~(white_pawn_files | black_pawn_files) & 0xff;
    i += OPEN_FILE_BESIDE_KING * HasFile(open, f - 1) + OPEN_FILE_OF_KING * HasFile(open, f) +
         OPEN_FILE_BESIDE_KING * HasFile(open, f + 1);
  }
  return i;
}

// The king's file: worse without an own pawn on it, worse still with the enemy queen there
// (White looks at Black's lowest queen, Black at White's highest), and worse without an enemy
// pawn on it; everything halves when the enemy has no queen.
int32_t KingDanger(int king, int32_t i, int32_t own_files, int32_t enemy_files, Bitboard enemy_queens, int queen) {
  int f = File(king);
  if (!HasFile(own_files, f))
    i += enemy_queens && File(queen) == f ? KING_FILE_WITH_ENEMY_QUEEN : KING_FILE_WITHOUT_OWN_PAWN;
  if (!HasFile(enemy_files, f)) i += KING_FILE_WITHOUT_ENEMY_PAWN;
  if (!enemy_queens) i /= 2;
  return i;
}

// Skipped unless the attacker has four pieces, or a queen and at least one more piece.
inline bool KingSafetyApplies(int32_t attacker_pieces, Bitboard attacker_queens) {
  return attacker_pieces >= KING_ATTACK_PIECES ||
         (attacker_queens && attacker_pieces >= KING_ATTACK_PIECES_WITH_QUEEN);
}

// A rook on a file without an own pawn: half open when an enemy pawn is on it, else open.
inline int32_t RookFileBonus(int s, Bitboard own_pawns, Bitboard enemy_pawns) {
  Bitboard file = file_mask[File(s)];
  if (own_pawns & file) return 0;
  return (enemy_pawns & file) ? ROOK_HALF_OPEN_FILE : ROOK_OPEN_FILE;
}

// Rooks on the enemy's second rank; with the enemy king on its last rank the bonus falls with
// each enemy pawn still on that second rank.
inline int32_t SeventhRankBonus(int rooks, bool king_on_last_rank, Bitboard enemy_pawns_on_seventh) {
  if (!rooks) return 0;
  if (!king_on_last_rank) return rooks == 1 ? ONE_ROOK_ON_SEVENTH : TWO_ROOKS_ON_SEVENTH;
  int n = BitCount(enemy_pawns_on_seventh);
  return rooks == 1 ? seventh_rank_one_rook[n] : seventh_rank_two_rooks[n];
}

// One side's rooks: files, mobility along rank and file, a second rook next up the file
// (`forward` is the side's ray up the board) and rooks on the enemy's second rank.
int32_t RookTerms(Bitboard rooks, int32_t count, Bitboard own_pawns, Bitboard enemy_pawns, const Bitboard* forward,
                  int seventh_rank, bool king_on_last_rank, Bitboard enemy_pawns_on_seventh) {
  int32_t score = 0;
  int seventh = 0;
  for (Bitboard left = rooks; left; left &= left - 1) {
    int s = FirstOne(left);
    seventh += Rank(s) == seventh_rank;
    score += RookFileBonus(s, own_pawns, enemy_pawns);
    Bitboard attacks = RookAttacks(s);
    score += ROOK_MOBILITY * BitCount(attacks);
    if (count >= 2 && (attacks & forward[s] & rooks)) score += ROOKS_ON_ONE_FILE;
  }
  return score + SeventhRankBonus(seventh, king_on_last_rank, enemy_pawns_on_seventh);
}

inline int32_t PawnsOnBoard() {
  int32_t p = board.white_pawn_count + board.black_pawn_count;
  return p < 16 ? p : 16;  // a set-up text may hold more pawns than a game can
}

inline int32_t OutpostBonus(bool advanced, Bitboard enemy_pawns_in_front, Bitboard defenders) {
  if (!advanced || enemy_pawns_in_front) return 0;
  int n = BitCount(defenders);
  return KNIGHT_OUTPOST + (n == 1 ? OUTPOST_ONE_DEFENDER : n >= 2 ? OUTPOST_TWO_DEFENDERS : 0);
}

}  // namespace

int32_t WhiteKingDangerIndex() {
  int k = board.white_king_sq;
  int32_t shelter = ShelterIndex(k, board.castling & 3, WHITE_OO, WHITE_OOO, pawn_entry->white_kingside_shelter,
                                 pawn_entry->white_queenside_shelter);
  int queen = FirstOne(board.bQueens);
  return KingDanger(k, white_king_danger[k] + shelter, white_pawn_files, black_pawn_files, board.bQueens, queen);
}

int32_t BlackKingDangerIndex() {
  int k = board.black_king_sq;
  int32_t shelter = ShelterIndex(k, board.castling & 12, BLACK_OO, BLACK_OOO, pawn_entry->black_kingside_shelter,
                                 pawn_entry->black_queenside_shelter);
  int queen = board.wQueens ? LastOne(board.wQueens) : 0;
  return KingDanger(k, black_king_danger[k] + shelter, black_pawn_files, white_pawn_files, board.wQueens, queen);
}

void EvaluateKingSafety() {
  if (KingSafetyApplies(board.black_piece_count, board.bQueens))
    white_score -= king_safety_penalty[WhiteKingDangerIndex()];
  if (KingSafetyApplies(board.white_piece_count, board.wQueens))
    black_score -= king_safety_penalty[BlackKingDangerIndex()];
}

void EvaluatePassedPawns() {
  Bitboard white_king = set_mask[board.white_king_sq], black_king = set_mask[board.black_king_sq];
  for (Bitboard passed = pawn_entry->passed_pawns; passed; passed &= passed - 1) {
    int s = FirstOne(passed);
    if (s >= 32) {
      if (board.black_king_sq != s + 8 && !(black_king & passed_mask[1][s]))
        white_score += passed_pawn_rank[Rank(s)] * PASSED_PAWN_SCALE;
    } else {
      if (board.white_king_sq != s - 8 && !(white_king & passed_mask[0][s]))
        black_score += passed_pawn_rank[7 - Rank(s)] * PASSED_PAWN_SCALE;
    }
  }
}

// The rule of the square: with the pawn's side to move its square is taken from the pawn's
// own square, with the defender to move from the square one rank ahead.
void EvaluateUnstoppablePawns(int wtm) {
  if (board.black_piece_count <= 1) {
    const int32_t* bonus = board.black_piece_count ? unstoppable_pawn_one : unstoppable_pawn_none;
    Bitboard black_king = set_mask[board.black_king_sq];
    for (Bitboard pawns = board.wPawns; pawns; pawns &= pawns - 1) {
      int s = FirstOne(pawns);
      if (board.bPawns & passed_mask[1][s]) continue;
      int from = wtm ? s : s + 8;
      Bitboard square = from < 64 ? pawn_square[1][from] : 0;
      if (!(square & black_king)) white_score += bonus[Rank(s)];
    }
  }
  if (board.white_piece_count <= 1) {
    const int32_t* bonus = board.white_piece_count ? unstoppable_pawn_one : unstoppable_pawn_none;
    Bitboard white_king = set_mask[board.white_king_sq];
    for (Bitboard pawns = board.bPawns; pawns; pawns &= pawns - 1) {
      int s = FirstOne(pawns);
      if (board.wPawns & passed_mask[0][s]) continue;
      int from = wtm ? s - 8 : s;
      Bitboard square = from >= 0 ? pawn_square[0][from] : 0;
      if (!(square & white_king)) black_score += bonus[7 - Rank(s)];
    }
  }
}

void EvaluatePawnEnding() {
  if (board.white_piece_count || board.black_piece_count) return;
  if (board.white_pawn_count > board.black_pawn_count && board.material >= piece_value[PAWN])
    white_score += PAWN_ENDING_BONUS;
  else if (board.black_pawn_count > board.white_pawn_count && board.material <= -piece_value[PAWN])
    black_score += PAWN_ENDING_BONUS;
}

void EvaluateDevelopment() {
  const int32_t* sq = board.sq;
  if (white_development) {
    int n = (sq[B1] == KNIGHT) + (sq[C1] == BISHOP) + (sq[F1] == BISHOP) + (sq[G1] == KNIGHT);
    white_score += development_penalty[n];
  }
  if (black_development) {
    int n = (sq[B8] == -KNIGHT) + (sq[C8] == -BISHOP) + (sq[F8] == -BISHOP) + (sq[G8] == -KNIGHT);
    black_score += development_penalty[n];
  }
}

// Two minor pieces against a rook (or a rook and a minor against a queen) and the bishop pair,
// both weighed by the pawns left.
void EvaluateMinorPieces() {
  const int32_t(*count)[6] = board.piece_count;
  int32_t p = PawnsOnBoard();
  int32_t white_minors = count[1][KNIGHT] + count[1][BISHOP];
  int32_t black_minors = count[0][KNIGHT] + count[0][BISHOP];
  if (white_minors != black_minors) {
    int32_t r = (count[1][ROOK] - count[0][ROOK]) + 2 * (count[1][QUEEN] - count[0][QUEEN]);
    if (r == 1 || r == -1) {
      if (white_minors == black_minors + 2)
        white_score += minor_exchange_bonus[p];
      else if (black_minors == white_minors + 2)
        white_score -= minor_exchange_bonus[p];
    }
  }
  if (count[1][BISHOP] >= 2) white_score += bishop_pair_bonus[p];
  if (count[0][BISHOP] >= 2) white_score -= bishop_pair_bonus[p];
}

void EvaluateKingBeforePawn() {
  if (board.white_piece_count > KING_BEFORE_PAWN_PIECES || board.black_piece_count > KING_BEFORE_PAWN_PIECES)
    return;
  if (board.white_king_sq >= A6 && board.sq[board.white_king_sq - 8] == PAWN) white_score -= KING_BEFORE_PAWN;
  if (board.black_king_sq <= H3 && board.sq[board.black_king_sq + 8] == -PAWN) black_score -= KING_BEFORE_PAWN;
}

void EvaluateKnights() {
  for (Bitboard knights = board.wKnights; knights; knights &= knights - 1) {
    int s = FirstOne(knights);
    white_score += KNIGHT_NEAR_KING - KNIGHT_KING_DISTANCE * Distance(s, board.black_king_sq);
    white_score += OutpostBonus(s >= 32, board.bPawns & adjacent_front_mask[1][s], board.wPawns & black_pawn_attacks[s]);
  }
  for (Bitboard knights = board.bKnights; knights; knights &= knights - 1) {
    int s = FirstOne(knights);
    black_score += KNIGHT_NEAR_KING - KNIGHT_KING_DISTANCE * Distance(s, board.white_king_sq);
    black_score += OutpostBonus(s <= 31, board.wPawns & adjacent_front_mask[0][s], board.bPawns & white_pawn_attacks[s]);
  }
}

void EvaluateRooks() {
  if (board.piece_count[1][ROOK] && board.wRooks)
    white_score += RookTerms(board.wRooks, board.piece_count[1][ROOK], board.wPawns, board.bPawns, ray_north, 6,
                             board.black_king_sq >= 56, board.bPawns & rank_mask[6]);
  if (board.piece_count[0][ROOK] && board.bRooks)
    black_score += RookTerms(board.bRooks, board.piece_count[0][ROOK], board.bPawns, board.wPawns, ray_south, 1,
                             board.white_king_sq <= 7, board.wPawns & rank_mask[1]);

  // A rook shut in by its own king in the corner.
  int wk = board.white_king_sq, bk = board.black_king_sq;
  Bitboard wr = board.wRooks, br = board.bRooks;
  if (((wk == B1 || wk == C1) && (wr & (set_mask[A1] | set_mask[B1]))) ||
      ((wk == F1 || wk == G1) && (wr & (set_mask[G1] | set_mask[H1]))))
    white_score -= ROOK_SHUT_IN_BY_KING;
  if (((bk == F8 || bk == G8) && (br & (set_mask[G8] | set_mask[H8]))) ||
      ((bk == B8 || bk == C8) && (br & (set_mask[A8] | set_mask[B8]))))
    black_score -= ROOK_SHUT_IN_BY_KING;
}

void EvaluateLostCastling() {
  if (white_castle_penalty && !(board.castling & (WHITE_CASTLED | WHITE_OO | WHITE_OOO)))
    white_score += white_castle_penalty;
  if (black_castle_penalty && !(board.castling & (BLACK_CASTLED | BLACK_OO | BLACK_OOO)))
    black_score += black_castle_penalty;
}

int32_t Evaluate(int32_t alpha, int32_t beta, int wtm) {
  white_score = board.material + board.psq_score;
  black_score = 0;
  white_score += EvaluatePawnStructure();
  EvaluateKingSafety();

  int32_t lazy_difference = white_score - black_score;
  int32_t lazy = wtm ? lazy_difference : -lazy_difference;
  if (alpha > lazy + lazy_margin || beta < lazy - lazy_margin) return lazy;

  EvaluatePassedPawns();
  EvaluateUnstoppablePawns(wtm);
  EvaluatePawnEnding();
  EvaluateDevelopment();
  EvaluateMinorPieces();
  EvaluateKingBeforePawn();
  EvaluateKnights();
  EvaluateRooks();
  EvaluateLostCastling();

  int32_t difference = white_score - black_score;
  int32_t growth = std::abs(difference - lazy_difference);
  if (growth > lazy_margin) lazy_margin = growth;
  return wtm ? difference : -difference;
}
