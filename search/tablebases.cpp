#include "search/tablebases.h"

#include <cstdio>
#include <new>

#include "board_and_moves/position.h"
#include "platform/tbaccess.h"

uint8_t* egtb_cache = nullptr;

namespace {

// The men of each colour as the index functions read them; filled afresh at every probe.
PieceCodeArray egtb_white_board;
PieceCodeArray egtb_black_board;
// The largest number of men of the tables found, 0 without tables.
int32_t egtb_men = 0;

int32_t FindNthSquare(const PieceCodeArray& board, uint32_t code, int32_t nth) {
  for (int32_t sq = 0; sq < 64; sq++)
    if (board[sq] == code && nth-- == 0) return sq;
  return TB_NO_SQUARE;
}

int32_t ReportIfMissing(int32_t sq) {
  if (sq == TB_NO_SQUARE) printf("Not found !\n");
  return sq;
}

// The ten counts in the order of the access layer's material tree.
void CountMaterial(int32_t counts[TB_TREE_LEVELS]) {
  const Bitboard men[TB_TREE_LEVELS] = {board.wPawns, board.wKnights, board.wBishops, board.wRooks, board.wQueens,
                                        board.bPawns, board.bKnights, board.bBishops, board.bRooks, board.bQueens};
  for (int i = 0; i < TB_TREE_LEVELS; i++) counts[i] = BitCount(men[i]);
}

void FillBoards() {
  for (int sq = 0; sq < 64; sq++) {
    const int32_t code = board.sq[sq];
    egtb_white_board[sq] = code > 0 ? uint32_t(code) : 0;
    egtb_black_board[sq] = code < 0 ? uint32_t(-code) : 0;
  }
}

}  // namespace

int32_t FindPieceSquare(const PieceCodeArray& board, uint32_t code) {
  return ReportIfMissing(FindNthSquare(board, code, 0));
}
int32_t FindKingSquare(const PieceCodeArray& board) { return FindPieceSquare(board, KING); }
int32_t FindFirstPieceSquare(const PieceCodeArray& board, uint32_t code) { return FindPieceSquare(board, code); }
int32_t FindSecondPieceSquare(const PieceCodeArray& board, uint32_t code) { return FindNthSquare(board, code, 1); }
int32_t FindThirdPieceSquare(const PieceCodeArray& board, uint32_t code) { return FindNthSquare(board, code, 2); }

void InitTablebases(const char* directories) {
  egtb_men = 0;
  const int32_t men = TbInitialize(directories);
  printf("Initialized tablebases : %d\n", men);
  if (men == 0) return;
  if (!egtb_cache) egtb_cache = new (std::nothrow) uint8_t[EGTB_CACHE_SIZE];
  // without a cache no table can answer: the search is better off not asking
  if (!egtb_cache) {
    printf("Not enough memory for the tablebase cache\n");
    return;
  }
  TbSetCacheSize(egtb_cache, EGTB_CACHE_SIZE);
  egtb_men = men;
}

int ProbeEgtb(int side, int32_t* score) {
  if (egtb_men == 0) return 0;  // no tables were found: nothing can be registered
  int32_t counts[TB_TREE_LEVELS];
  CountMaterial(counts);
  int32_t table = TbTableOf(counts);
  if (table == 0) return 0;
  FillBoards();
  int32_t side_index = 1 - side;
  const PieceCodeArray* first = &egtb_white_board;
  const PieceCodeArray* second = &egtb_black_board;
  int32_t swapped = 0;
  if (table < 0) {
    table = -table;
    side_index = 1 - side_index;
    swapped = 1;
    first = &egtb_black_board;
    second = &egtb_white_board;
  }
  const TbDescriptor& table_file = tb_descriptors[table][side_index];
  if (!table_file.registered) return 0;
  const uint32_t index = table_file.index(*first, *second, board.ep_square ? board.ep_square : TB_NO_SQUARE, swapped);
  const int32_t value = TbProbeValue(table, side_index, index);
  if (value == TB_NOT_AVAILABLE) return 0;
  *score = value * 10;  // already the side to move's view, swapped table or not
  return 1;
}
