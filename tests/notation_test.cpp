/*
 * Checks move notation both ways on the global board: TestMove reads text into a Move for a given
 * side, while MoveToSan, MoveToSanCheck, LineToSan, PrintMove, PrintMoveList and MoveToCoordinates
 * write moves out. Every test calls SetBoard before the call it checks, because these functions
 * read the shared position. Reading tests capture stdout, where TestMove prints an echo of the
 * text and, on failure, a board diagram, a report line with numbers and the legal moves of the
 * named kind. A randomized test plays seeded games and reads back the game-score SAN of every
 * legal move in every position reached.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board_and_moves/attacks.h"
#include "board_and_moves/boardtext.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"

namespace {

// FEN positions without move counters; SetBoard takes them in this four-field form.
const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const castling_fen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
// The white pawn on e7 can push to e8 or take the black rook on d8.
const char* const promotion_fen = "3r3k/4P3/8/8/8/8/8/K7 w - -";
// White knights on b1 and f3 both reach d2, so Nd2 needs a file; only the f3 knight reaches e5.
const char* const knights_fen = "4k3/8/8/8/8/5N2/8/1N2K3 w - -";
// White rooks on a5 and d1 both take the black pawn on d5, but only d1 reaches d2 and only a5
// reaches a3.
const char* const rooks_fen = "4k3/8/8/R2p4/8/8/8/3RK3 w - -";
// Queens on e4, h4 and h1 all take the knight on e1: h4 shares its file with h1 and its rank with
// e4, so only the full square h4 names it.
const char* const three_queens_fen = "1k6/8/8/8/4Q2Q/8/8/K3n2Q w - -";
// Black to move: the f3 knight alone reaches d4, where a white pawn stands, and the b8 knight
// alone reaches d7.
const char* const black_knights_fen = "1n2k3/8/8/8/3P4/5n2/8/K7 b - -";

// Reads a text with TestMove and returns what it printed.
std::string Read(const char* text, int side, Move* result) {
  // The capture must start before TestMove so its echo line is caught; GetCapturedStdout ends it,
  // leaving later output on the real stdout.
  testing::internal::CaptureStdout();
  *result = TestMove(text, side);
  return testing::internal::GetCapturedStdout();
}

TEST(TestMove, ReadsSanTheWayItIsWritten) {
  // One reading: position, side, text, the move TestMove must return (0 for a refusal) and a piece
  // of text the output must contain.
  struct Row {
    const char* fen;
    int side;
    const char* text;
    Move expected;
    const char* report;  // nullptr: nothing beyond the echo line
  };
  // Every promotion text reads as the queen promotion whatever letter it carries, so e8, e8=N and
  // e8=Q all expect this move, and exd8=R likewise gives a queen.
  const Move queen_e8 = EncodeMove(E7, E8, PAWN, 0, QUEEN);
  // Result texts such as 1-0, even after a comment, return 0 and print nothing past the echo,
  // unlike '*' or an empty text, which are reported as not valid.
  const std::vector<Row> rows = {
      {castling_fen, WHITE, "O-O", EncodeMove(E1, G1, KING), nullptr},
      {castling_fen, WHITE, "o-o", EncodeMove(E1, G1, KING), nullptr},
      {castling_fen, WHITE, "O-o-O", EncodeMove(E1, C1, KING), nullptr},
      {castling_fen, BLACK, "O-O", EncodeMove(E8, G8, KING), nullptr},
      {castling_fen, BLACK, "o-O-o", EncodeMove(E8, C8, KING), nullptr},
      {castling_fen, WHITE, "Kg1", EncodeMove(E1, G1, KING), nullptr},
      // Castling with the digit zero and with a check mark, as games are often written.
      {castling_fen, WHITE, "0-0", EncodeMove(E1, G1, KING), nullptr},
      {castling_fen, BLACK, "0-0-0", EncodeMove(E8, C8, KING), nullptr},
      {castling_fen, WHITE, "O-O+", EncodeMove(E1, G1, KING), nullptr},
      {castling_fen, WHITE, "O-O-O+", EncodeMove(E1, C1, KING), nullptr},
      {castling_fen, BLACK, "O-O#", EncodeMove(E8, G8, KING), nullptr},
      {castling_fen, WHITE, "0-0!?", EncodeMove(E1, G1, KING), nullptr},
      {castling_fen, WHITE, "O-O-O-O", 0, "Find move : can't find -1\n"},
      {castling_fen, WHITE, "0-0-", 0, "move 0-0- is not valid\n"},
      {castling_fen, WHITE, "O-", 0, "Find move : can't find -1\n"},
      {promotion_fen, WHITE, "e8=N", queen_e8, nullptr},
      {promotion_fen, WHITE, "e8N", queen_e8, nullptr},
      {promotion_fen, WHITE, "e8", queen_e8, nullptr},
      {promotion_fen, WHITE, "e8=Q", queen_e8, nullptr},
      {promotion_fen, WHITE, "exd8=R", EncodeMove(E7, D8, PAWN, ROOK, QUEEN), nullptr},
      {promotion_fen, WHITE, "ed8", EncodeMove(E7, D8, PAWN, ROOK, QUEEN), nullptr},
      {start_fen, WHITE, "Nf3+", EncodeMove(G1, F3, KNIGHT), nullptr},
      {start_fen, WHITE, "Nf3!", EncodeMove(G1, F3, KNIGHT), nullptr},
      {start_fen, WHITE, "Nxf3", EncodeMove(G1, F3, KNIGHT), nullptr},
      {start_fen, WHITE, "e4", EncodeMove(E2, E4, PAWN), nullptr},
      {start_fen, BLACK, "e5", EncodeMove(E7, E5, PAWN), nullptr},
      {start_fen, WHITE, "e2e4", 0, "Find move : can't find -1\n12\n1\n"},
      {start_fen, WHITE, "e", 0, "Find move file : can't find 4\n"},
      {start_fen, WHITE, "N", 0, "Find move : can't find -1\n"},
      {start_fen, WHITE, "Nxe5", 0, "Find move : can't find -1\n36\n2\n"},
      {start_fen, WHITE, "exd5", 0, "Find move file : can't find 4\n35\n1\n"},
      {start_fen, WHITE, "1-0", 0, nullptr},
      {start_fen, WHITE, "0-1", 0, nullptr},
      {start_fen, WHITE, "1/2-1/2", 0, nullptr},
      {start_fen, WHITE, "{game ends} 1-0", 0, nullptr},
      {start_fen, WHITE, "*", 0, "move * is not valid\n"},
      {start_fen, WHITE, "", 0, "move  is not valid\n"},
      // Two knights reach d2: the text does not say which one moves.
      {knights_fen, WHITE, "Nd2", 0, "Find move : more than one man can make it -1\n11\n2\n"},
      {rooks_fen, WHITE, "Rxd5", 0, "Find move : more than one man can make it -1\n35\n4\n"},
      {rooks_fen, WHITE, "Rd2", EncodeMove(D1, D2, ROOK), nullptr},
      {knights_fen, WHITE, "Nfd2", EncodeMove(F3, D2, KNIGHT), nullptr},
      {knights_fen, WHITE, "Nbd2", EncodeMove(B1, D2, KNIGHT), nullptr},
      {knights_fen, WHITE, "Ncd2", 0, "Find move file : can't find 2\n11\n2\n"},
      {knights_fen, WHITE, "N`d2", 0, "Find move file : can't find -1\n11\n2\n"},
      {rooks_fen, WHITE, "R0d2", 0, "Find move file : can't find -49\n11\n4\n"},
      // A file past h or before a is no square, not one of the next or last rank (a3, h2).
      {knights_fen, WHITE, "Ni2", 0, "Find move : can't find -1\n-1\n2\n"},
      {knights_fen, WHITE, "N`3", 0, "Find move : can't find -1\n-1\n2\n"},
      {black_knights_fen, BLACK, "Nxd4", EncodeMove(F3, D4, KNIGHT, PAWN), nullptr},
      {black_knights_fen, BLACK, "Nfxd4", EncodeMove(F3, D4, KNIGHT, PAWN), nullptr},
      {black_knights_fen, BLACK, "Nd7", EncodeMove(B8, D7, KNIGHT), nullptr},
      {rooks_fen, WHITE, "R1xd5", EncodeMove(D1, D5, ROOK, PAWN), nullptr},
      {rooks_fen, WHITE, "R5xd5", EncodeMove(A5, D5, ROOK, PAWN), nullptr},
      {rooks_fen, WHITE, "Raxd5", EncodeMove(A5, D5, ROOK, PAWN), nullptr},
      {rooks_fen, WHITE, "Rdxd5", EncodeMove(D1, D5, ROOK, PAWN), nullptr},
      {rooks_fen, WHITE, "R1d2", EncodeMove(D1, D2, ROOK), nullptr},
      {rooks_fen, WHITE, "R5a3", EncodeMove(A5, A3, ROOK), nullptr},
      {rooks_fen, WHITE, "R2d2", 0, "Find move rank : can't find 1\n11\n4\n"},
      {rooks_fen, WHITE, "Kd2", EncodeMove(E1, D2, KING), nullptr},
      {three_queens_fen, WHITE, "Qh4xe1", EncodeMove(H4, E1, QUEEN, KNIGHT), nullptr},
      {three_queens_fen, WHITE, "Qh1e1+", EncodeMove(H1, E1, QUEEN, KNIGHT), nullptr},
      {three_queens_fen, WHITE, "Qe4xe1", EncodeMove(E4, E1, QUEEN, KNIGHT), nullptr},
      {three_queens_fen, WHITE, "Qh1d5", 0, "Find move : can't find 7\n35\n5\n"},
  };
  for (const Row& row : rows) {
    // SetBoard rebuilds the global board from the row's FEN, so no row sees what an earlier one
    // left.
    SetBoard(board, row.fen);
    Position before;
    // A byte copy of the whole position, compared after the read so that a change to any field is
    // caught, not only to those a FEN would show.
    std::memcpy(&before, &board, sizeof(board));
    Move result = 1;
    std::string output = Read(row.text, row.side, &result);
    const std::string echo = std::string("Test move : [") + row.text + "]\n";
    EXPECT_EQ(result, row.expected) << row.text;
    // The echo 'Test move : [text]' always comes first; the empty text gives empty brackets.
    EXPECT_EQ(output.substr(0, echo.size()), echo) << row.text;
    // A row with no report must print the echo alone; otherwise the report only has to appear
    // somewhere, since a board diagram comes between it and the echo.
    if (row.report == nullptr)
      EXPECT_EQ(output, echo) << row.text;
    else
      EXPECT_NE(output.find(row.report), std::string::npos) << row.text << " printed\n" << output;
    EXPECT_EQ(std::memcmp(&before, &board, sizeof(board)), 0) << row.text << " changed the position";
  }
}

// Pins the whole failure output for Nxe5: echo, the diagram BoardDiagram draws for the same board,
// the report, two numbers, then the SAN of each legal knight move with a trailing blank.
TEST(TestMove, FailureReportShowsBoardValuesAndTheLegalMovesOfTheKind) {
  SetBoard(board, start_fen);
  const std::string diagram = BoardDiagram(board);
  Move result = 1;
  std::string output = Read("Nxe5", WHITE, &result);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(output, "Test move : [Nxe5]\n" + diagram + "Find move : can't find -1\n36\n2\nNa3 Nc3 Nf3 Nh3 \n");
}

TEST(TestMove, SkipsMovesThatLeaveTheKingAttacked) {
  // the knight on d2 is pinned: Nf3 can only be the g5 knight's, and Nb3 is no move at all
  SetBoard(board, "4k3/8/8/6N1/1b6/8/3N4/4K3 w - -");
  Move result = 1;
  Read("Nf3", WHITE, &result);
  // Both knights reach f3 by geometry, but the d2 one is pinned by the b4 bishop, so the text
  // names a single legal move and needs no file.
  EXPECT_EQ(result, EncodeMove(G5, F3, KNIGHT));
  std::string output = Read("Nb3", WHITE, &result);
  EXPECT_EQ(result, 0u);
  // The listed moves are the g5 knight's six; none of the pinned knight's appear.
  EXPECT_NE(output.find("Find move : can't find -1\n17\n2\nNf3 Nh3 Ne4 Ne6 Nf7 Nh7 \n"), std::string::npos) << output;
}

// Reduced SAN: piece letter, x for a capture, the target, a bare promotion letter, then a blank;
// castling is written as the king move, with no disambiguation or check mark, and an out-of-range
// piece or promotion kind yields an error text instead.
TEST(MoveToSan, WritesReducedSanWithABlank) {
  struct Row {
    Move move;
    const char* text;
  };
  const std::vector<Row> rows = {
      {EncodeMove(G1, F3, KNIGHT), "Nf3 "},
      {EncodeMove(F3, E5, KNIGHT, PAWN), "Nxe5 "},
      {EncodeMove(E1, G1, KING), "Kg1 "},
      {EncodeMove(E8, C8, KING), "Kc8 "},
      {EncodeMove(E2, E4, PAWN), "e4 "},
      {EncodeMove(E4, D5, PAWN, PAWN), "exd5 "},
      {EncodeMove(A7, B8, PAWN, KNIGHT, ROOK), "axb8R "},
      {EncodeMove(E7, E8, PAWN, 0, QUEEN), "e8Q "},
      {EncodeMove(E7, D8, PAWN, ROOK, QUEEN), "exd8Q "},
      {EncodeMove(H2, H1, PAWN, 0, KNIGHT), "h1N "},
      {EncodeMove(C1, H6, BISHOP, QUEEN), "Bxh6 "},
      {EncodeMove(A1, A8, ROOK), "Ra8 "},
      {EncodeMove(D1, D8, QUEEN, KING), "Qxd8 "},
      {EncodeMove(E2, E4, 0), "wrong piece type"},
      {EncodeMove(E2, E4, 7), "wrong piece type"},
      {EncodeMove(E7, E8, PAWN, 0, PAWN), "wrong piece type to promote to"},
      {EncodeMove(E7, E8, PAWN, 0, KING), "wrong piece type to promote to"},
      {EncodeMove(E7, E8, PAWN, 0, 7), "wrong piece type to promote to"},
  };
  // EXPECT_STREQ compares contents, since MoveToSan returns a C string.
  for (const Row& row : rows) EXPECT_STREQ(MoveToSan(row.move), row.text);
}

// MoveToSanCheck adds + or # by looking at the position after the move, so each row first makes
// the move on the board and then asks with the side that must answer.
TEST(MoveToSanCheck, MarksCheckAndMate) {
  struct Row {
    const char* fen;
    Move move;
    const char* text;
  };
  const std::vector<Row> rows = {
      {"7k/8/6K1/8/8/8/8/R7 w - -", EncodeMove(A1, A8, ROOK), "Ra8# "},
      {"7k/8/8/8/8/8/8/R5K1 w - -", EncodeMove(A1, A8, ROOK), "Ra8+ "},
      {"7k/8/8/8/8/8/8/R5K1 w - -", EncodeMove(A1, A7, ROOK), "Ra7 "},
      {"6rk/6pp/8/6N1/8/8/8/6K1 w - -", EncodeMove(G5, F7, KNIGHT), "Nf7# "},
      {"7k/5Q2/7P/8/8/8/8/6K1 w - -", EncodeMove(F7, G7, QUEEN), "Qg7# "},
      {"7k/5Q2/8/8/8/8/8/6K1 w - -", EncodeMove(F7, G7, QUEEN), "Qg7+ "},
      {"rnbqkbnr/ppppp2p/5p2/6p1/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", EncodeMove(D1, H5, QUEEN), "Qh5# "},
      {"r5k1/8/8/8/8/8/5PPP/6K1 b - -", EncodeMove(A8, A1, ROOK), "Ra1# "},
      {"r5k1/8/8/8/8/8/5PP1/6K1 b - -", EncodeMove(A8, A1, ROOK), "Ra1+ "},
      {"7k/4P3/8/8/8/8/8/K7 w - -", EncodeMove(E7, E8, PAWN, 0, QUEEN), "e8Q+ "},
      {"7k/8/8/8/8/8/8/R5K1 w - -", EncodeMove(A1, A8, 0), "wrong piece type"},
      {"7k/4P3/8/8/8/8/8/K7 w - -", EncodeMove(E7, E8, PAWN, 0, 6), "wrong piece type to promote to"},
  };
  for (const Row& row : rows) {
    SetBoard(board, row.fen);
    const int side = board.wtm;
    // Rows expecting an error text carry an out-of-range kind and are only written, never made.
    const bool real = std::string(row.text).find("wrong") == std::string::npos;
    if (real) MakeBoardMove(board, row.move, 0, side);
    // Worked pair: after Ra1 with pawns on f2, g2 and h2 the white king has no square and the text
    // is 'Ra1# '; with h2 empty the king can step there and it is 'Ra1+ '.
    EXPECT_STREQ(MoveToSanCheck(row.move, 1 - side), row.text) << row.fen;
  }
}

// The thinking line's notation: castling by its name, the start where a second man could go to
// the same square, "=" before the promotion piece, check and mate marks; the line stops before
// a move that is not legal, and the position and the ply slots of a search below the one the
// legal move list uses are the same afterwards.
TEST(LineToSan, WritesStandardNotationAndLeavesThePosition) {
  struct Row {
    const char* fen;
    std::vector<Move> line;
    const char* text;
  };
  // Examples: in castling_fen a one-square king move stays Kf1; rooks on d8 and d1 share the d
  // file, so the rank is added (R8d4); of the three queens only e4 stands on the e file (Qexe1)
  // while h4 needs its full square; a repeated e4 stops the line after the first, and an
  // impossible first move gives an empty text.
  const std::vector<Row> rows = {
      {castling_fen, {EncodeMove(E1, G1, KING), EncodeMove(E8, C8, KING)}, "O-O O-O-O "},
      {castling_fen, {EncodeMove(E1, C1, KING), EncodeMove(E8, G8, KING)}, "O-O-O O-O "},
      {castling_fen, {EncodeMove(E1, F1, KING)}, "Kf1 "},
      {knights_fen, {EncodeMove(B1, D2, KNIGHT)}, "Nbd2 "},
      {knights_fen, {EncodeMove(F3, D2, KNIGHT)}, "Nfd2 "},
      {knights_fen, {EncodeMove(F3, E5, KNIGHT)}, "Ne5 "},
      {rooks_fen, {EncodeMove(A5, D5, ROOK, PAWN)}, "Raxd5 "},
      {"3R4/8/8/8/8/8/8/3RK2k w - -", {EncodeMove(D8, D4, ROOK)}, "R8d4 "},
      {three_queens_fen, {EncodeMove(H4, E1, QUEEN, KNIGHT)}, "Qh4xe1 "},
      {three_queens_fen, {EncodeMove(E4, E1, QUEEN, KNIGHT)}, "Qexe1 "},
      {"7k/4P3/8/8/8/8/8/K7 w - -", {EncodeMove(E7, E8, PAWN, 0, QUEEN)}, "e8=Q+ "},
      {"7k/4P3/8/8/8/8/8/K7 w - -", {EncodeMove(E7, E8, PAWN, 0, KNIGHT)}, "e8=N "},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", {EncodeMove(E5, D6, PAWN, PAWN)}, "exd6 "},
      {"7k/8/6K1/8/8/8/8/R7 w - -", {EncodeMove(A1, A8, ROOK)}, "Ra8# "},
      {start_fen,
       {EncodeMove(E2, E4, PAWN), EncodeMove(D7, D5, PAWN), EncodeMove(E4, D5, PAWN, PAWN),
        EncodeMove(D8, D5, QUEEN, PAWN), EncodeMove(B1, C3, KNIGHT), EncodeMove(D5, E5, QUEEN)},
       "e4 d5 exd5 Qxd5 Nc3 Qe5+ "},
      {start_fen, {EncodeMove(E2, E4, PAWN), EncodeMove(E2, E4, PAWN), EncodeMove(D7, D5, PAWN)}, "e4 "},
      {start_fen, {EncodeMove(E2, E5, PAWN)}, ""},
      {start_fen, {}, ""},
  };
  for (const Row& row : rows) {
    SetBoard(board, row.fen);
    // The EPD text before the call; the same text must come back afterwards, including for lines
    // that stop early.
    const std::string before = PrintEPD(board);
    // Written into every ply slot below LEGAL_SCRATCH_PLY; only its hashcode is compared
    // afterwards, to show LineToSan leaves those slots alone.
    const PlyState marker = {-7, -7, 7, 7, 7};
    for (int ply = 0; ply < LEGAL_SCRATCH_PLY; ply++) search_stack[ply] = marker;
    // LineToSan takes the board, the moves with their count and the side to move; an empty line
    // passes a count of 0.
    EXPECT_STREQ(LineToSan(board, row.line.data(), int32_t(row.line.size()), board.wtm), row.text) << row.fen;
    EXPECT_EQ(PrintEPD(board), before) << row.fen;
    for (int ply = 0; ply < LEGAL_SCRATCH_PLY; ply++)
      ASSERT_EQ(search_stack[ply].hashcode, marker.hashcode) << row.fen << " ply " << ply;
  }
}

// Debug form of a move: reduced SAN with the captured kind in parentheses, a pawn as lowercase p
// and other kinds in capitals; an out-of-range kind prints the error text in place of its letter
// while the rest of the move is still written.
TEST(PrintMove, DebugNotationNamesTheCapturedMan) {
  struct Row {
    Move move;
    const char* text;
  };
  const std::vector<Row> rows = {
      {EncodeMove(G1, F3, KNIGHT), "Nf3 "},
      {EncodeMove(F3, E5, KNIGHT, PAWN), "Nxe5(p) "},
      {EncodeMove(E4, D5, PAWN, PAWN), "exd5(p) "},
      {EncodeMove(E5, D6, PAWN, PAWN), "exd6(p) "},
      {EncodeMove(E7, E8, PAWN, 0, QUEEN), "e8Q "},
      {EncodeMove(E7, D8, PAWN, ROOK, QUEEN), "exd8Q(R) "},
      {EncodeMove(B2, A1, PAWN, BISHOP, KNIGHT), "bxa1N(B) "},
      {EncodeMove(E1, G1, KING), "Kg1 "},
      {EncodeMove(H5, E8, QUEEN, KING), "Qxe8(K) "},
      {EncodeMove(E2, E4, 0), "wrong piece typee4 "},
      {EncodeMove(E2, D3, 7, KNIGHT), "wrong piece typexd3(N) "},
      {EncodeMove(E7, E8, PAWN, 0, 7), "e8wrong piece type to promote to "},
      {EncodeMove(D4, E5, KNIGHT, 7), "Nxe5(wrong piece type) "},
  };
  for (const Row& row : rows) {
    testing::internal::CaptureStdout();
    PrintMove(row.move);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.text);
  }
  // PrintMoveList stops at the first 0, so the Nc3 after it is never printed.
  const Move list[4] = {EncodeMove(G1, F3, KNIGHT), EncodeMove(E2, E4, PAWN), 0, EncodeMove(B1, C3, KNIGHT)};
  testing::internal::CaptureStdout();
  PrintMoveList(list);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Nf3 e4 ");
}

// The SAN of a legal move as a game score would give it: the reduced SAN with the from-file
// (else the from-rank) added where another man of the kind reaches the same square. Empty when
// even that cannot tell the move apart.
std::string GameScoreSan(Move move, const Move* legal, const Move* end) {
  // MoveToSan ends with a blank, dropped here so letters can be inserted after the piece letter.
  std::string text = MoveToSan(move);
  text.pop_back();
  const int piece = MovePiece(move), from = MoveFrom(move);
  // A pawn capture already carries its file, and a king has no rival of its kind.
  if (piece == PAWN || piece == KING) return text;
  bool rivals = false, same_file = false, same_rank = false;
  for (const Move* m = legal; m < end; m++) {
    // Only other legal moves of the same kind to the same square count as rivals.
    if (*m == move || MovePiece(*m) != piece || MoveTo(*m) != MoveTo(move)) continue;
    rivals = true;
    // These record whether any rival stands on the mover's file or on its rank.
    same_file |= File(MoveFrom(*m)) == File(from);
    same_rank |= Rank(MoveFrom(*m)) == Rank(from);
  }
  if (!rivals) return text;
  // A file is enough when no rival shares it: with knights on b1 and f3, Nd2 becomes Nbd2.
  if (!same_file) return text.insert(1, 1, char('a' + File(from)));
  // Otherwise the rank: rooks on d8 and d1 going to d4 give R8d4.
  if (!same_rank) return text.insert(1, 1, char('1' + Rank(from)));
  // Some rival shares the file and some the rank, as with the h4 queen beside h1 and e4; callers
  // skip such moves.
  return "";
}

// For each position of random games, every legal move written in game-score SAN must read back as
// that move, and each castling must also read back from O-O or O-O-O.
TEST(TestMove, ReadsBackEveryLegalMoveOfRandomGames) {
  // A fixed seed replays the same games on every run.
  std::mt19937 random(20240611);
  int checked = 0;
  // One capture swallows the output of every TestMove call; it is ended before each FAIL so the
  // failure message reaches the log.
  testing::internal::CaptureStdout();
  // 80 games of at most 200 plies each.
  for (int game = 0; game < 80; game++) {
    SetBoard(board, start_fen);
    int side = WHITE;
    for (int ply = 0; ply < 200; ply++) {
      Move legal[256];
      Move* end = GenerateLegalMoves(board, legal, side);
      // No legal move ends the game, mate or stalemate.
      if (end == legal) break;
      for (const Move* m = legal; m < end; m++) {
        std::string text = GameScoreSan(*m, legal, end);
        if (text.empty()) continue;
        // this notation cannot name an under-promotion: the queen comes back instead
        Move expected = MovePromotion(*m) ? (*m & ~(Move(7) << 18)) | Move(QUEEN) << 18 : *m;
        Move read = TestMove(text.c_str(), side);
        if (read != expected) {
          testing::internal::GetCapturedStdout();
          FAIL() << PrintEPD(board) << ": " << text << " read as " << read << ", not " << expected;
        }
        checked++;
        // A king move of two squares along its rank is castling; such moves are read a second time
        // by name.
        if (MovePiece(*m) == KING && (MoveTo(*m) == MoveFrom(*m) + 2 || MoveTo(*m) + 2 == MoveFrom(*m))) {
          const char* castle = MoveTo(*m) > MoveFrom(*m) ? "O-O" : "O-O-O";
          if (TestMove(castle, side) != *m) {
            testing::internal::GetCapturedStdout();
            FAIL() << PrintEPD(board) << ": " << castle;
          }
        }
      }
      // A random legal move is made for the side to move, then the side flips for the next ply.
      MakeBoardMove(board, legal[random() % (end - legal)], 0, side);
      side = 1 - side;
    }
  }
  testing::internal::GetCapturedStdout();
  // The lower bound makes sure the games covered many positions rather than ending at once.
  EXPECT_GT(checked, 10000);
}

// Coordinate form: from-square, to-square and a lowercase promotion letter with no blank; castling
// is the king's two-square move.
TEST(MoveToCoordinates, WritesSquaresAndThePromotionLetter) {
  const std::vector<std::pair<Move, const char*>> rows = {
      {EncodeMove(E2, E4, PAWN), "e2e4"},
      {EncodeMove(E1, G1, KING), "e1g1"},
      {EncodeMove(E8, C8, KING), "e8c8"},
      {EncodeMove(H7, G8, PAWN, ROOK, KNIGHT), "h7g8n"},
      {EncodeMove(A7, A8, PAWN, NONE, QUEEN), "a7a8q"},
      {EncodeMove(B2, B1, PAWN, NONE, ROOK), "b2b1r"},
      {EncodeMove(C2, D1, PAWN, QUEEN, BISHOP), "c2d1b"},
  };
  for (const auto& [move, text] : rows) {
    // Room for four square characters, a promotion letter and the terminator.
    char out[8];
    MoveToCoordinates(move, out);
    EXPECT_STREQ(out, text);
  }
}

}  // namespace
