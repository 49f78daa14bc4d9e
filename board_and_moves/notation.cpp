#include "board_and_moves/notation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_and_moves/attacks.h"
#include "board_and_moves/boardtext.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/movegen.h"
#include "board_and_moves/setup.h"

namespace {

Move test_move_list[MAX_PSEUDO_MOVES + 1];  // room for the closing 0
Move test_legal_list[MAX_PSEUDO_MOVES + 1];
Move mate_test_list[MAX_LEGAL_MOVES];
char san_text[32];
char san_check_text[32];
Move line_legal_list[MAX_LEGAL_MOVES];
char san_line_text[32];
bool quiet = false;  // a reading that only asks prints no failure of the Find move family
// a move with its marks and blank takes at most 9 characters (Qh4xe1+, exd8=Q#)
char line_text[LINE_SAN_MOVES * 10 + 1];

const char piece_letter[7] = {0, 0, 'N', 'B', 'R', 'Q', 'K'};
const char captured_letter[7] = {0, 'p', 'N', 'B', 'R', 'Q', 'K'};

// Reading stops at the terminator: a character past the end of the text counts as zero.
struct Text {
  const char* s;
  size_t length;
  char operator[](size_t i) const { return i < length ? s[i] : 0; }
};

int KindOfLetter(char c) {
  switch (c) {
    case 'B': return BISHOP;
    case 'K': case 'O': case 'o': return KING;
    case 'N': return KNIGHT;
    case 'Q': return QUEEN;
    case 'R': return ROOK;
    default: return IsFileLetter(c) ? PAWN : 0;
  }
}

// 2 for castling king side, 3 for queen side, 0 when the text is no castling: the letter O of
// either case or the digit zero, joined by dashes, and nothing behind but check and annotation
// marks (O-O, o-o-o, 0-0, O-O+, O-O-O#).
int CastlingOfText(const char* text) {
  int letters = 0;
  const char* c = text;
  for (;;) {
    if (!IsCastlingLetter(*c)) return 0;
    letters++;
    c++;
    if (*c != '-' || letters == 3) break;
    c++;
  }
  if (letters < 2) return 0;
  while (*c == '+' || *c == '#' || *c == '!' || *c == '?') c++;
  return *c == 0 ? letters : 0;
}

// The side's pseudo-legal moves, captures first, closed with a 0.
Move* GenerateTestMoves(int side) {
  Move* end = GenerateNonCaptures(board, GenerateCaptures(board, test_move_list, side), side);
  *end = 0;
  return end;
}

// The legal moves of one kind, in generation order, closed with a 0.
Move* CollectLegalMoves(const Move* end, int side, int kind) {
  SavePlyState(0);
  Move* legal = test_legal_list;
  for (const Move* m = test_move_list; m < end; m++) {
    if (MovePiece(*m) != kind) continue;
    MakeBoardMove(board, *m, 0, side);
    if (!IsAttacked(KingSquare(board, side), 1 - side)) *legal++ = *m;
    UnmakeBoardMove(board, *m, 0, side);
  }
  *legal = 0;
  return legal;
}

Move ReadPawnMove(const Text& text, const Move* end) {
  int file = text[0] - 'a';
  char c1 = text[1];
  if (IsRankDigit(c1)) return FindMove(test_legal_list, end, -1, SquareOf(text[0], c1), PAWN);
  if (c1 == 'x') return FindMoveFile(test_legal_list, end, file, SquareOf(text[2], text[3]), PAWN);
  return FindMoveFile(test_legal_list, end, file, SquareOf(text[1], text[2]), PAWN);
}

Move ReadPieceMove(const Text& text, const Move* end, int kind) {
  size_t i = text[1] == 'x' ? 2 : 1;
  char d1 = text[i], d2 = text[i + 1];
  if (d2 == 'x') {
    int to = SquareOf(text[i + 2], text[i + 3]);
    if (IsRankDigit(d1)) return FindMoveRank(test_legal_list, end, d1 - '1', to, kind);
    return FindMoveFile(test_legal_list, end, d1 - 'a', to, kind);
  }
  // Both file and rank of the start (Qh4e1, Qh4xe1), as a third man of the kind may need.
  size_t j = text[i + 2] == 'x' ? i + 3 : i + 2;
  if (IsFileLetter(d1) && IsRankDigit(d2) && IsFileLetter(text[j]) && IsRankDigit(text[j + 1]))
    return FindMove(test_legal_list, end, SquareOf(d1, d2), SquareOf(text[j], text[j + 1]), kind);
  if (IsRankDigit(d1)) return FindMoveRank(test_legal_list, end, d1 - '1', SquareOf(d2, text[i + 2]), kind);
  if (!IsFileLetter(d2)) return FindMove(test_legal_list, end, -1, SquareOf(d1, d2), kind);
  return FindMoveFile(test_legal_list, end, d1 - 'a', SquareOf(d2, text[i + 2]), kind);
}

int AnyStart(Move) { return -1; }
int FromSquareOf(Move m) { return MoveFrom(m); }
int FromFileOf(Move m) { return File(MoveFrom(m)); }
int FromRankOf(Move m) { return Rank(MoveFrom(m)); }

// The Find move family: the move with this destination and piece whose from-square, file or
// rank (as `part` reads it) is `from`. Two men that fit are no move: the text does not say
// which of them moves. The promotions of one pawn differ only in the piece, which the text
// names elsewhere, so they count as one.
Move FindOnly(const Move* first, const Move* end, int from, int to, int piece, int (*part)(Move),
               const char* message) {
  Move found = 0;
  for (const Move* m = first; m < end; m++) {
    if (MoveTo(*m) != to || MovePiece(*m) != piece || part(*m) != from) continue;
    if (found == 0) {
      found = *m;
    } else if (MoveFrom(*m) != MoveFrom(found)) {
      message = "Find move : more than one man can make it ";
      found = 0;
      break;
    }
  }
  if (found != 0 || quiet) return found;
  PrintBoard(board);
  printf("%s%d\n%d\n%d\n", message, from, to, piece);
  PrintMoveList(first);
  printf("\n");
  return 0;
}

// Where another man of the kind could go to the same square, standard notation names the
// start: its file, else its rank, else both. `legal` null: the reduced notation, which never does.
char* WriteStart(Move move, const Move* legal, const Move* end, char* out) {
  bool rival = false, same_file = false, same_rank = false;
  for (const Move* m = legal; m && m < end; m++) {
    if (MovePiece(*m) != MovePiece(move) || MoveTo(*m) != MoveTo(move) || MoveFrom(*m) == MoveFrom(move)) continue;
    rival = true;
    same_file |= File(MoveFrom(*m)) == File(MoveFrom(move));
    same_rank |= Rank(MoveFrom(*m)) == Rank(MoveFrom(move));
  }
  if (!rival) return out;
  if (!same_file) {
    *out++ = char('a' + File(MoveFrom(move)));
  } else if (!same_rank) {
    *out++ = char('1' + Rank(MoveFrom(move)));
  } else {
    out = WriteSquare(MoveFrom(move), out);
  }
  return out;
}

bool IsCastling(Move move) {
  return MovePiece(move) == KING && std::abs(MoveTo(move) - MoveFrom(move)) == 2;
}

// The SAN body without blank or mark; false when the code names no man or no promotion
// piece, and the text is then the failure text. Given the mover's legal moves, the standard
// notation: castling as O-O and O-O-O, the start where it is needed, "=" before the promotion
// piece; without them the reduced one (Kg1, e8Q, no start named).
bool WriteSan(Move move, char* start, const Move* legal = nullptr, const Move* end = nullptr) {
  char* out = start;
  int piece = MovePiece(move), promotion = MovePromotion(move);
  bool capture = MoveCaptured(move) != 0;
  if (piece < PAWN || piece > KING) {
    strcpy(start, "wrong piece type");
    return false;
  }
  if (legal && IsCastling(move)) {
    strcpy(start, MoveTo(move) > MoveFrom(move) ? "O-O" : "O-O-O");
    return true;
  }
  if (piece == PAWN) {
    if (capture) {
      *out++ = char('a' + File(MoveFrom(move)));
      *out++ = 'x';
    }
  } else {
    *out++ = piece_letter[piece];
    out = WriteStart(move, legal, end, out);
    if (capture) *out++ = 'x';
  }
  out = WriteSquare(MoveTo(move), out);
  if (promotion != 0) {
    if (promotion < KNIGHT || promotion > QUEEN) {
      strcpy(start, "wrong piece type to promote to");
      return false;
    }
    if (legal) *out++ = '=';
    *out++ = piece_letter[promotion];
  }
  *out = 0;
  return true;
}

// "+" when the side now to move stands in check, "#" when it has no legal move besides.
const char* CheckMark(int side) {
  if (!IsAttacked(KingSquare(board, side), 1 - side)) return "";
  return GenerateLegalMoves(board, mate_test_list, side) == mate_test_list ? "#" : "+";
}

}  // namespace

bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }
bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsCastlingLetter(char c) { return c == 'O' || c == 'o' || c == '0'; }

int SquareOf(char file, char rank) {
  if (!IsFileLetter(file) || !IsRankDigit(rank)) return -1;
  return (rank - '1') * 8 + (file - 'a');
}

char* WriteSquare(int square, char* out) {
  *out++ = char('a' + File(square));
  *out++ = char('1' + Rank(square));
  return out;
}

void MoveToCoordinates(Move move, char* text) {
  static constexpr char promotion_letter[7] = {0, 0, 'n', 'b', 'r', 'q', 0};
  char* out = WriteSquare(MoveTo(move), WriteSquare(MoveFrom(move), text));
  out[0] = promotion_letter[MovePromotion(move)];
  out[1] = 0;
}

bool IsGameResult(const char* text) {
  return strstr(text, "1-0") || strstr(text, "0-1") || strstr(text, "1/2-1/2");
}

Move FindMove(const Move* first, const Move* end, int from, int to, int piece) {
  return FindOnly(first, end, from, to, piece, from == -1 ? AnyStart : FromSquareOf, "Find move : can't find ");
}

Move FindMoveFile(const Move* first, const Move* end, int file, int to, int piece) {
  return FindOnly(first, end, file, to, piece, FromFileOf, "Find move file : can't find ");
}

Move FindMoveRank(const Move* first, const Move* end, int rank, int to, int piece) {
  return FindOnly(first, end, rank, to, piece, FromRankOf, "Find move rank : can't find ");
}

namespace {

// The text's move for the side, its failures echoed unless `quiet` is set.
Move ReadSan(const char* text, int side) {
  Move* generated = GenerateTestMoves(side);
  const int castling = CastlingOfText(text);
  int kind = castling ? KING : KindOfLetter(text[0]);
  if (kind == 0) return 0;
  Move* end = CollectLegalMoves(generated, side, kind);
  if (castling) {
    int home = side ? E1 : E8;
    return FindMove(test_legal_list, end, home, castling == 3 ? home - 2 : home + 2, KING);
  }
  Text t = {text, strlen(text)};
  return kind == PAWN ? ReadPawnMove(t, end) : ReadPieceMove(t, end, kind);
}

}  // namespace

Move ReadSanMove(const char* text, int side) {
  quiet = true;
  const Move move = ReadSan(text, side);
  quiet = false;
  return move;
}

Move TestMove(const char* text, int side) {
  printf("Test move : [%s]\n", text);
  if (!CastlingOfText(text) && KindOfLetter(text[0]) == 0 && !IsGameResult(text))
    printf("move %s is not valid\n", text);
  return ReadSan(text, side);
}

Move WithNamedPromotion(Move move, const char* text) {
  if (MovePromotion(move) == NONE) return move;
  char square[3] = {0, 0, 0};
  WriteSquare(MoveTo(move), square);
  const char* after = strstr(text, square);
  if (after == nullptr) return move;
  after += 2;
  bool marked = *after == '=';
  if (marked) after++;
  int piece = std::abs(PieceOfLetter(*after));
  if (piece >= KNIGHT && piece <= QUEEN)
    return EncodeMove(MoveFrom(move), MoveTo(move), PAWN, MoveCaptured(move), piece);
  // A king or pawn letter, a mark without a piece, or a piece written some other way (e8/N,
  // e8:N) names no promotion a pawn can make; only check and annotation marks stand for none.
  if (marked) return 0;
  while (*after == '+' || *after == '#' || *after == '!' || *after == '?') after++;
  return *after == 0 ? move : 0;
}

const char* MoveToSan(Move move) {
  if (WriteSan(move, san_text)) strcat(san_text, " ");
  return san_text;
}

const char* MoveToSanCheck(Move move, int side) {
  if (!WriteSan(move, san_check_text)) return san_check_text;
  strcat(san_check_text, CheckMark(side));
  strcat(san_check_text, " ");
  return san_check_text;
}

// A line is played out at the ply slot GenerateLegalMoves owns and the position is put back
// whole afterwards, so no slot of a running search is touched.
int32_t LegalLineLength(Position& pos, const Move* moves, int32_t count, int side) {
  const Position root = pos;
  int32_t played = 0;
  for (int mover = side; played < count && played < LINE_SAN_MOVES; played++, mover = 1 - mover) {
    Move* end = GenerateLegalMoves(pos, line_legal_list, mover);
    if (std::find(line_legal_list, end, moves[played]) == end) break;
    MakeBoardMove(pos, moves[played], LEGAL_SCRATCH_PLY, mover);
  }
  pos = root;
  return played;
}

const char* LineToSan(Position& pos, const Move* moves, int32_t count, int side) {
  const int32_t length = LegalLineLength(pos, moves, count, side);
  const Position root = pos;
  char* out = line_text;
  int mover = side;
  for (int32_t played = 0; played < length; played++) {
    Move move = moves[played];
    Move* end = GenerateLegalMoves(pos, line_legal_list, mover);
    WriteSan(move, san_line_text, line_legal_list, end);
    MakeBoardMove(pos, move, LEGAL_SCRATCH_PLY, mover);
    mover = 1 - mover;
    out += std::sprintf(out, "%s%s ", san_line_text, CheckMark(mover));
  }
  *out = 0;
  pos = root;
  return line_text;
}

void PrintMove(Move move) {
  int piece = MovePiece(move), captured = MoveCaptured(move), promotion = MovePromotion(move);
  if (piece == PAWN) {
    if (captured) printf("%cx", 'a' + File(MoveFrom(move)));
  } else {
    if (piece >= KNIGHT && piece <= KING)
      printf("%c", piece_letter[piece]);
    else
      printf("wrong piece type");
    if (captured) printf("x");
  }
  printf("%c%c", 'a' + File(MoveTo(move)), '1' + Rank(MoveTo(move)));
  if (promotion >= KNIGHT && promotion <= QUEEN)
    printf("%c", piece_letter[promotion]);
  else if (promotion)
    printf("wrong piece type to promote to");
  if (captured) {
    if (captured <= KING)
      printf("(%c)", captured_letter[captured]);
    else
      printf("(wrong piece type)");
  }
  printf(" ");
}

void PrintMoveList(const Move* list) {
  for (; *list; list++) PrintMove(*list);
}
