// tolvar-bench pgngen GAMES FILE [SEED]: writes a PGN collection of legal games for the speed
// measurement of book building (bench/book_speed.sh). The early moves are drawn with a strong
// preference per position, so that openings repeat as they do in real collections, and the
// rest are drawn at random. The SAN is complete (disambiguation, "=Q", check marks) so that
// any PGN reader takes the games. No game under-promotes, so that a seed still gives the
// collection that earlier timings were taken on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench.h"
#include "board_and_moves/attacks.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/setup.h"

namespace {

constexpr int OPENING_PLIES = 14;  // plies drawn with a preference
constexpr int MAX_GAME_PLIES = 300;

uint64_t rng_state = 0x9E3779B97F4A7C15ull;
uint64_t NextRandom() {
  rng_state ^= rng_state >> 12;
  rng_state ^= rng_state << 25;
  rng_state ^= rng_state >> 27;
  return rng_state * 0x2545F4914F6CDD1Dull;
}

int LegalMoves(Move* list, int side) {
  Move all[MAX_LEGAL_MOVES];
  const int n = int(GenerateLegalMoves(board, all, side) - all);
  int kept = 0;
  for (int i = 0; i < n; i++)
    if (MovePromotion(all[i]) == 0 || MovePromotion(all[i]) == QUEEN) list[kept++] = all[i];
  return kept;
}

// In the opening each position favours its own moves: the move whose mix with the position's
// key is lowest is taken half of the time, the next a quarter, and so on.
Move ChooseMove(const Move* list, int n, int ply) {
  if (ply >= OPENING_PLIES) return list[NextRandom() % uint64_t(n)];
  struct RankedMove {
    uint64_t rank;
    Move move;
  };
  RankedMove order[MAX_LEGAL_MOVES];
  for (int i = 0; i < n; i++)
    order[i] = {(board.hashcode ^ (uint64_t(list[i]) * 0xff51afd7ed558ccdull)) * 0xc4ceb9fe1a85ec53ull, list[i]};
  std::stable_sort(order, order + n, [](const RankedMove& a, const RankedMove& b) { return a.rank < b.rank; });
  int pick = 0;
  while (pick < n - 1 && (NextRandom() & 1)) pick++;
  return order[pick].move;
}

void AppendSan(char* out, Move move, const Move* legal, int n) {
  const int from = MoveFrom(move), to = MoveTo(move), piece = MovePiece(move);
  static const char letter[7] = {0, 0, 'N', 'B', 'R', 'Q', 'K'};
  if (piece == KING && to - from == 2) {
    strcat(out, "O-O");
    return;
  }
  if (piece == KING && from - to == 2) {
    strcat(out, "O-O-O");
    return;
  }
  char text[16];
  int k = 0;
  const bool capture = MoveCaptured(move) != 0 || (piece == PAWN && File(from) != File(to));
  if (piece == PAWN) {
    if (capture) text[k++] = char('a' + File(from));
  } else {
    text[k++] = letter[piece];
    bool rival = false, same_file = false, same_rank = false;
    for (int i = 0; i < n; i++) {
      const Move m = legal[i];
      if (m == move || MovePiece(m) != piece || MoveTo(m) != to) continue;
      rival = true;
      same_file |= File(MoveFrom(m)) == File(from);
      same_rank |= Rank(MoveFrom(m)) == Rank(from);
    }
    if (rival && (!same_file || same_rank)) text[k++] = char('a' + File(from));
    if (rival && same_file) text[k++] = char('1' + Rank(from));
  }
  if (capture) text[k++] = 'x';
  text[k++] = char('a' + File(to));
  text[k++] = char('1' + Rank(to));
  if (MovePromotion(move)) {
    text[k++] = '=';
    text[k++] = letter[MovePromotion(move)];
  }
  text[k] = 0;
  strcat(out, text);
}

// One game's movetext into `text`; returns the result.
const char* PlayGame(char* text, const Position& start) {
  board = start;
  const int length = 30 + int(NextRandom() % 110);  // 84 plies on average, as in real collections
  int side = 1;
  text[0] = 0;
  for (int ply = 0; ply < MAX_GAME_PLIES; ply++) {
    Move legal[MAX_LEGAL_MOVES];
    const int n = LegalMoves(legal, side);
    if (n == 0) {
      if (IsAttacked(KingSquare(board, side), 1 - side)) return side ? "0-1" : "1-0";
      return "1/2-1/2";
    }
    if (ply >= length) break;
    const Move move = ChooseMove(legal, n, ply);
    char* end = text + strlen(text);
    if (side) end += sprintf(end, "%d. ", ply / 2 + 1);
    AppendSan(end, move, legal, n);
    MakeBoardMove(board, move, 0, side);
    if (IsAttacked(KingSquare(board, 1 - side), side)) {
      Move replies[MAX_LEGAL_MOVES];
      strcat(end, LegalMoves(replies, 1 - side) ? "+" : "#");
    }
    strcat(end, " ");
    side = 1 - side;
  }
  const uint64_t r = NextRandom() % 100;
  return r < 38 ? "1-0" : r < 68 ? "0-1" : "1/2-1/2";
}

// Movetext lines of at most 79 characters, as PGN writers wrap them.
void WriteWrapped(FILE* out, const char* text, const char* result) {
  int column = 0;
  for (const char* word = text; *word;) {
    const char* end = strchr(word, ' ');
    const int length = int(end - word);
    if (column > 0 && column + 1 + length > 79) {
      fputc('\n', out);
      column = 0;
    } else if (column > 0) {
      fputc(' ', out);
      column++;
    }
    fwrite(word, 1, size_t(length), out);
    column += length;
    word = end + 1;
  }
  fprintf(out, "%s%s\n\n", column > 0 ? " " : "", result);
}

int RunPgnGen(int argc, char** argv) {
  if (argc < 3) {
    printf("usage: tolvar-bench pgngen GAMES FILE [SEED]\n");
    return 1;
  }
  const int games = std::atoi(argv[1]);
  if (argc >= 4) rng_state = std::strtoull(argv[3], nullptr, 10) | 1;
  FILE* out = fopen(argv[2], "w");
  if (!out) {
    printf("cannot create %s\n", argv[2]);
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  static char text[MAX_GAME_PLIES * 16];
  SetStartPosition();  // once: the set-up also clears the search's tables, which costs more than a game
  const Position start_position = board;
  for (int g = 1; g <= games; g++) {
    const char* result = PlayGame(text, start_position);
    fprintf(out, "[Event \"Generated\"]\n[Site \"tolvar-bench\"]\n[Date \"2024.01.01\"]\n[Round \"%d\"]\n"
                 "[White \"Random %d\"]\n[Black \"Random %d\"]\n[Result \"%s\"]\n\n",
            g, 2 * g, 2 * g + 1, result);
    WriteWrapped(out, text, result);
  }
  fclose(out);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("games %d seconds %.2f\n", games, seconds);
  return 0;
}

}  // namespace

TOLVAR_BENCH("pgngen", "GAMES FILE [SEED]: a PGN collection of legal games for bench/book_speed.sh", RunPgnGen);
