/*
 * Checks the evaluation's separate terms and the whole Evaluate against hand-scored positions. A
 * term test sets up a position through Prepare, calls one term function and reads the global
 * white_score and black_score sums that the term adds into. Most rows are then run again on the
 * colour-flipped position, where the two sums must trade places. The lazy-cut test drives Evaluate
 * with narrow windows to see when it returns early and how lazy_margin grows. The symmetry test
 * compares whole evaluations of a position and its flip for each side to move.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "search/evaluate.h"
#include "search/pawns.h"
#include "tests/position_helpers.h"

namespace {

// Used as an open window: with -INFINITE..INFINITE no test position lets Evaluate stop early, so
// these calls give the full score.
constexpr int32_t INFINITE = 327680;

// Sets up a position and runs the pawn step, as Evaluate does before its other terms, with
// both accumulators at zero.
void Prepare(const std::string& fen, int plies = 0) {
  SetUpPosition(fen, plies);
  EvaluatePawnStructure();
  // Zeroing after the pawn step means each expectation measures only the term called next.
  white_score = black_score = 0;
}

// One scored position: a label printed on failure, the FEN, and what the term must leave in
// White's and Black's sums.
struct TermRow {
  const char* what;
  const char* fen;
  int32_t white, black;
};

// Each row once as given and once colour-flipped, where White's and Black's sums trade places.
void CheckTerm(const std::function<void(bool flipped)>& term, const std::vector<TermRow>& rows) {
  for (const TermRow& row : rows) {
    Prepare(row.fen);
    // The flag tells the term which orientation it runs on; every caller in this file ignores it.
    term(false);
    EXPECT_EQ(white_score, row.white) << row.what;
    EXPECT_EQ(black_score, row.black) << row.what;
    Prepare(FlipFen(row.fen));
    term(true);
    // The mirrored position must give Black exactly what the original gave White, and White what
    // it gave Black, so a term that treats the colours unevenly fails here.
    EXPECT_EQ(white_score, row.black) << row.what << " (mirrored)";
    EXPECT_EQ(black_score, row.white) << row.what << " (mirrored)";
  }
}

// Each row checks White's king twice: the danger index, then the sum that EvaluateKingSafety adds.
// The index alone does not fix the penalty. At index 3 a queen with one piece costs -250 while a
// lone queen costs 0. At index 1 four pieces without a queen cost -45 while three cost 0. The
// castling rows show that both rights, or only the king-side right, give index 9, while only the
// queen-side right gives 25.
TEST(KingSafety, DangerIndexAndPenalty) {
  struct Row {
    const char* what;
    const char* fen;
    // index is the expected danger index of White's king; white is White's expected sum after
    // EvaluateKingSafety.
    int32_t index, white;
  };
  const std::vector<Row> rows = {
      {"g1 behind three pawns", "kn1q4/5ppp/8/8/8/8/5PPP/6K1 w - -", 0, 0},
      {"no black g-pawn", "kn1q4/5p1p/8/8/8/8/5PPP/6K1 w - -", 3, -250},
      {"four pieces and no queen halve it", "knbrr3/5p1p/8/8/8/8/5PPP/6K1 w - -", 1, -45},
      {"three pieces without a queen are no attack", "knb1r3/5p1p/8/8/8/8/5PPP/6K1 w - -", 1, 0},
      {"a lone queen is no attack", "k2q4/5p1p/8/8/8/8/5PPP/6K1 w - -", 3, 0},
      {"a queen and one piece are", "kn1q4/5p1p/8/8/8/8/5PPP/6K1 w - -", 3, -250},
      {"both rights: no shelter", "rn1qk2r/5ppp/8/8/8/8/5PPP/R3K2R w KQkq -", 9, -845},
      {"king-side right: that wing", "rn1qk2r/5ppp/8/8/8/8/5PPP/R3K2R w Kkq -", 9, -845},
      {"queen-side right: that wing wherever the king is", "rn1qk2r/5ppp/8/8/8/8/5PPP/R3K2R w Qkq -", 25, -1500},
      {"no rights on the e-file: open d- and e-files", "rn1qk2r/5ppp/8/8/8/8/5PPP/R3K2R w kq -", 15, -1020},
      {"the black queen on the king's file", "rn2k2r/4qppp/8/8/8/8/5PPP/R3K2R w kq -", 19, -1140},
      {"d-file king between open files", "rn1qk2r/5ppp/8/8/8/8/5PPP/R2K3R w kq -", 37, -1500},
  };
  for (const Row& row : rows) {
    Prepare(row.fen);
    // The index is read before EvaluateKingSafety runs, so it depends only on the prepared
    // position.
    EXPECT_EQ(WhiteKingDangerIndex(), row.index) << row.what;
    EvaluateKingSafety();
    EXPECT_EQ(white_score, row.white) << row.what;
    Prepare(FlipFen(row.fen));
    // On the flip the same index must come from BlackKingDangerIndex, and the same penalty must
    // land in Black's sum.
    EXPECT_EQ(BlackKingDangerIndex(), row.index) << row.what << " (mirrored)";
    EvaluateKingSafety();
    EXPECT_EQ(black_score, row.white) << row.what << " (mirrored)";
  }
}

TEST(KingSafety, WhichEnemyQueenIsLookedAt) {
  // White's king looks at Black's lowest-numbered queen, Black's king at White's highest; the
  // g-file king has shelter 11 (f2 and h2 only) and no pawn of either colour on its file.
  struct Row {
    const char* what;
    const char* fen;
    // mirrored_index differs from white_index only where the queen order does not mirror, as in
    // the last row.
    int32_t white_index, mirrored_index;
  };
  const std::vector<Row> rows = {
      {"the lowest queen is on the king's file", "1q5k/8/6q1/8/8/8/5P1P/6K1 w - -", 21, 21},
      {"the lowest queen is elsewhere", "7k/8/6q1/8/8/8/5P1P/3q2K1 w - -", 17, 17},
      // On one rank the order does not mirror: b6 is Black's lowest, g3 White's highest.
      {"two queens on one rank", "7k/8/1q4q1/8/8/8/5P1P/6K1 w - -", 17, 21},
  };
  for (const Row& row : rows) {
    Prepare(row.fen);
    EXPECT_EQ(WhiteKingDangerIndex(), row.white_index) << row.what;
    // Only the index is compared here; no penalty is evaluated.
    Prepare(FlipFen(row.fen));
    EXPECT_EQ(BlackKingDangerIndex(), row.mirrored_index) << row.what;
  }
}

// The bonus depends on the rank: 200 on the fifth, 400 on the sixth and 300 on the seventh. It
// drops to 0 when the enemy king stands on the pawn's passed mask or its promotion square. A king
// on a square the pawn attacks does not cancel it.
TEST(Evaluation, PassedPawns) {
  CheckTerm([](bool) { EvaluatePassedPawns(); },
            {
                {"sixth rank", "7k/8/4P3/8/8/8/8/K7 w - -", 400, 0},
                {"sixth rank, king on a square the pawn attacks", "8/5k2/4P3/8/8/8/8/K7 w - -", 400, 0},
                {"sixth rank, king on the passed mask", "3k4/8/4P3/8/8/8/8/K7 w - -", 0, 0},
                {"seventh rank", "3k4/4P3/8/8/8/8/8/K7 w - -", 300, 0},
                {"seventh rank, king on the promotion square", "4k3/4P3/8/8/8/8/8/K7 w - -", 0, 0},
                {"fifth rank", "7k/8/8/4P3/8/8/8/K7 w - -", 200, 0},
                {"black on its sixth", "k7/8/8/8/8/3p4/8/7K w - -", 0, 400},
            });
}

TEST(Evaluation, UnstoppablePawns) {
  struct Row {
    const char* what;
    const char* fen;
    // The side to move handed to the term, 1 for White; the FEN's own side letter is not what
    // these calls use.
    int wtm;
    int32_t white, black;
  };
  // A seventh-rank pawn scores 3000 against a bare king and 2000 against one piece. A fifth-rank
  // pawn outside the king's square scores 1500. Two enemy pieces, or an enemy pawn on the mask,
  // give nothing. The same b8/e5 position gives 0 with White to move and 1500 with Black to move.
  const std::vector<Row> rows = {
      {"seventh rank against a bare king", "8/4P3/8/8/8/8/8/k6K w - -", 1, 3000, 0},
      {"seventh rank against one piece", "8/4P3/8/8/8/8/8/kn5K w - -", 1, 2000, 0},
      {"two pieces stop the term", "8/4P3/8/8/8/8/8/knn4K w - -", 1, 0, 0},
      {"king inside the square, White to move", "1k6/8/8/4P3/8/8/8/7K w - -", 1, 0, 0},
      {"Black to move takes the square one rank ahead", "1k6/8/8/4P3/8/8/8/7K w - -", 0, 1500, 0},
      {"king outside the square", "k7/8/8/4P3/8/8/8/7K w - -", 1, 1500, 0},
      {"seventh rank, White to move, king in front", "4k3/4P3/8/8/8/8/8/7K w - -", 1, 0, 0},
      {"seventh rank, Black to move: no square at all", "4k3/4P3/8/8/8/8/8/7K w - -", 0, 3000, 0},
      {"a pawn with an enemy pawn on its mask", "k7/3p4/8/4P3/8/8/8/7K w - -", 1, 0, 0},
      {"black pawn, White king inside, Black to move", "7k/8/8/8/8/8/3p4/3K4 w - -", 0, 0, 0},
      {"black pawn on the second, White to move: no square", "7k/8/8/8/8/8/3p4/3K4 w - -", 1, 0, 3000},
  };
  for (const Row& row : rows) {
    Prepare(row.fen);
    EvaluateUnstoppablePawns(row.wtm);
    EXPECT_EQ(white_score, row.white) << row.what;
    EXPECT_EQ(black_score, row.black) << row.what;
    Prepare(FlipFen(row.fen));
    // Flipping the colours also flips who is to move, so the mirror passes !row.wtm.
    EvaluateUnstoppablePawns(!row.wtm);
    EXPECT_EQ(white_score, row.black) << row.what << " (mirrored)";
    EXPECT_EQ(black_score, row.white) << row.what << " (mirrored)";
  }
}

// With only kings and pawns, a majority of one or two pawns both give 2000 and equal counts give
// 0; a single knight switches the term off.
TEST(Evaluation, PawnEnding) {
  CheckTerm([](bool) { EvaluatePawnEnding(); },
            {
                {"two pawns up", "k7/8/8/8/8/8/PP6/7K w - -", 2000, 0},
                {"one pawn up", "k7/p7/8/8/8/8/PP6/7K w - -", 2000, 0},
                {"equal pawns", "k7/pp6/8/8/8/8/PP6/7K w - -", 0, 0},
                {"a piece on the board", "k7/8/8/8/8/8/PP6/6NK w - -", 0, 0},
            });
}

// A side with all minor pieces at home gets -1000, one knight out gives -750 and one piece left
// gives -10. Once plies reaches 30 the term gives nothing.
TEST(Evaluation, Development) {
  struct Row {
    const char* what;
    const char* fen;
    int plies;
    int32_t white, black;
  };
  const std::vector<Row> rows = {
      {"all minor pieces at home", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, -1000, -1000},
      {"one knight out", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq -", 0, -750, -1000},
      {"one piece left at home", "rnbqkbnr/pppppppp/8/8/2B5/2N2N2/PPPPPPPP/R1BQK2R w KQkq -", 0, -10, -1000},
      {"thirty moves played", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 30, 0, 0},
  };
  for (const Row& row : rows) {
    // No mirror pass: each row already sets expectations for both sides, and plies reaches
    // SetUpPosition through Prepare.
    Prepare(row.fen, row.plies);
    EvaluateDevelopment();
    EXPECT_EQ(white_score, row.white) << row.what;
    EXPECT_EQ(black_score, row.black) << row.what;
  }
}

TEST(Evaluation, MinorExchangeAndBishopPair) {
  // Both sides' terms go to White's sum, so the mirror of a row scores its negation there.
  const std::vector<TermRow> rows = {
      {"two minors against a rook, 8 pawns", "4k2r/pppp4/8/8/8/8/PPPP4/1NN1K3 w - -", 1200, 0},
      {"two minors and a rook against nothing", "4k3/pppp4/8/8/8/8/PPPP4/RNN1K3 w - -", 1200, 0},
      {"rook and two minors against a queen, 3 pawns", "4k2q/pp6/8/8/8/8/P7/RNN1K3 w - -", 100, 0},
      {"one pawn", "4k2r/p7/8/8/8/8/8/1NN1K3 w - -", -300, 0},
      {"one minor up is no exchange", "4k2r/pppp4/8/8/8/8/PPPP4/1N2K3 w - -", 0, 0},
      {"bishop pair, 16 pawns", "rn1qkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 150, 0},
      {"bishop pair, 2 pawns", "4k3/p7/8/8/8/8/P7/2B1KB2 w - -", 1000, 0},
      {"bishop pair against a rook, no pawns", "4k2r/8/8/8/8/8/8/2B1KB2 w - -", 1000, 0},
      {"both pairs cancel", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 0},
  };
  for (const TermRow& row : rows) {
    Prepare(row.fen);
    EvaluateMinorPieces();
    EXPECT_EQ(white_score, row.white) << row.what;
    // Black's sum must stay at zero in both orientations.
    EXPECT_EQ(black_score, 0) << row.what;
    Prepare(FlipFen(row.fen));
    EvaluateMinorPieces();
    EXPECT_EQ(white_score, -row.white) << row.what << " (mirrored)";
    EXPECT_EQ(black_score, 0) << row.what << " (mirrored)";
  }
}

// White's king on g6 in front of its own g5 pawn costs 300. It costs nothing with three white
// pieces on the board, with the king below the sixth rank, or when the pawn in front is Black's.
TEST(Evaluation, KingInFrontOfItsPawn) {
  CheckTerm([](bool) { EvaluateKingBeforePawn(); },
            {
                {"white king on g6 before g5", "8/8/6K1/6P1/8/8/8/k7 w - -", -300, 0},
                {"three white pieces", "8/8/6K1/6P1/8/8/8/k4NNN w - -", 0, 0},
                {"king below the sixth rank", "8/8/8/6K1/6P1/8/8/k7 w - -", 0, 0},
                {"a black pawn in front is no own pawn", "8/8/6K1/6p1/8/8/8/k7 w - -", 0, 0},
            });
}

// Expected values are split as 10 plus an outpost part for the e5 knight: 100, 200 or 300 with
// zero, one or two pawn defenders. Only the 10 remains when an enemy pawn can chase the knight.
// Below the fifth rank the knight gets nothing, and it gets +30 near the enemy king and -30 far
// from it.
TEST(Evaluation, Knights) {
  CheckTerm([](bool) { EvaluateKnights(); },
            {
                {"outpost with one defender", "7k/8/8/4N3/3P4/8/8/K7 w - -", 10 + 200, 0},
                {"outpost with two defenders", "7k/8/8/4N3/3P1P2/8/8/K7 w - -", 10 + 300, 0},
                {"outpost without defender", "7k/8/8/4N3/8/8/8/K7 w - -", 10 + 100, 0},
                {"an enemy pawn that can chase it", "7k/3p4/8/4N3/3P4/8/8/K7 w - -", 10, 0},
                {"below the fifth rank", "7k/8/8/8/3N4/2P5/8/K7 w - -", 0, 0},
                {"close to the enemy king", "8/8/8/8/8/8/6N1/K6k w - -", 30, 0},
                {"far from it", "8/8/8/8/8/8/8/N5Kk w - -", -30, 0},
            });
}

// Expected values are written as sums of separate bonuses. A rook shut in beside its own king on
// h1, a1 or g1 carries -500, which a king on e1 does not cause.
TEST(Evaluation, Rooks) {
  CheckTerm([](bool) { EvaluateRooks(); },
            {
                {"open file, alone on the seventh, king on h8", "7k/R7/8/8/8/8/8/1K6 w - -", 100 + 140 + 800, 0},
                {"one black pawn on the seventh", "7k/R6p/8/8/8/8/8/1K6 w - -", 100 + 140 + 550, 0},
                {"black king off its last rank", "8/R5k1/8/8/8/8/8/1K6 w - -", 100 + 130 + 250, 0},
                {"two rooks on the seventh", "7k/RR6/8/8/8/8/8/K7 w - -", 180 + 240 + 1000, 0},
                {"two rooks, king off its last rank", "8/RR4k1/8/8/8/8/8/K7 w - -", 180 + 230 + 300, 0},
                {"doubled on a file", "k7/8/8/8/8/8/3R4/3R3K w - -", 80 + 100 + 60 + 140 + 100, 0},
                {"half-open file", "k7/3p4/8/8/8/8/8/3R3K w - -", 130 + 25, 0},
                {"own pawn on the file", "k7/8/8/8/8/8/3P4/3R3K w - -", 80, 0},
                {"shut in on h1", "k7/8/8/8/8/8/8/6KR w - -", 180 - 500, 0},
                {"shut in on a1", "1k6/8/8/8/8/8/8/RK6 w - -", 180 - 500, 0},
                {"shut in on g1 by a king on f1", "k7/8/8/8/8/8/8/5KR1 w - -", 190 - 500, 0},
                {"a king at home leaves the rook free", "k7/8/8/8/8/8/8/4K2R w - -", 200, 0},
            });
}

TEST(Evaluation, LostCastling) {
  struct Row {
    const char* what;
    const char* fen;
    int plies;
    // Overwrites board.castling after set-up, standing for the rights the game has later.
    int castling_later;
    int32_t white, black;
  };
  const std::vector<Row> rows = {
      {"rights lost after set-up", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 0, 0, -300, -300},
      {"castled", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 0, WHITE_CASTLED | BLACK_CASTLED, 0, 0},
      {"one right left each", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 0, WHITE_OO | BLACK_OOO, 0, 0},
      {"no rights at set-up", "r3k2r/8/8/8/8/8/8/R3K2R w - -", 0, 0, 0, 0},
      {"thirty moves played", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 30, 0, 0, 0},
  };
  for (const Row& row : rows) {
    Prepare(row.fen, row.plies);
    // Set-up keeps the FEN's rights, so replacing them afterwards lets the term see rights that
    // were there and are now gone. All rights lost gives -300 per side; castling or keeping one
    // right gives 0.
    board.castling = row.castling_later;
    EvaluateLostCastling();
    EXPECT_EQ(white_score, row.white) << row.what;
    EXPECT_EQ(black_score, row.black) << row.what;
  }
}

TEST(Evaluation, LazyCutAndMarginGrowth) {
  // After the king-safety step the later terms add 400 (e6 passer) + 200 (a5 passer) + 2000
  // (pawn ending); the black king on c6 stands inside both pawns' squares.
  SetUpPosition("8/8/2k1P3/P7/8/8/8/K7 w - -");
  // SetUpPosition puts lazy_margin back to 2000, as the last check confirms.
  EXPECT_EQ(lazy_margin, 2000);
  int32_t full = Evaluate(-INFINITE, INFINITE, 1);
  // A full evaluation grows the margin to 2600, the size of the terms after the cut point.
  EXPECT_EQ(lazy_margin, 2600);
  // full - 2600 is the score where a cut returns, before the 400 + 200 + 2000 added later.
  int32_t lazy = full - 2600;

  SetUpPosition("8/8/2k1P3/P7/8/8/8/K7 w - -");
  // Alpha at lazy + 2001 lies beyond lazy plus the 2000 margin, so Evaluate returns lazy at once.
  EXPECT_EQ(Evaluate(lazy + 2001, lazy + 2100, 1), lazy) << "alpha above the margin";
  EXPECT_EQ(Evaluate(lazy - 2100, lazy - 2001, 1), lazy) << "beta below the margin";
  EXPECT_EQ(lazy_margin, 2000) << "a cut evaluation leaves the margin";
  // At exactly lazy + 2000 there is no cut; the call runs in full and raises the margin to 2600.
  EXPECT_EQ(Evaluate(lazy + 2000, lazy + 2100, 1), full) << "on the margin nothing is cut";
  EXPECT_EQ(lazy_margin, 2600);
  // With the margin at 2600, alpha lazy + 2300 is now within reach, so this call runs in full too.
  EXPECT_EQ(Evaluate(lazy + 2300, lazy + 2400, 1), full) << "the grown margin cuts less";
  // With Black to move the score and window are negated: lazy becomes -lazy, and -lazy + 2601 lies
  // beyond the 2600 margin.
  EXPECT_EQ(Evaluate(-lazy + 2601, -lazy + 2700, 0), -lazy) << "the window is the side to move's";
  SetUpPosition("8/8/2k1P3/P7/8/8/8/K7 w - -");
  EXPECT_EQ(lazy_margin, 2000) << "set-up resets the margin";
}

TEST(Evaluation, StartPositionIsLevel) {
  SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  // The start position scores 0 whichever side is to move.
  EXPECT_EQ(Evaluate(-INFINITE, INFINITE, 1), 0);
  EXPECT_EQ(Evaluate(-INFINITE, INFINITE, 0), 0);
}

TEST(Evaluation, ColourFlipIsSymmetric) {
  const std::vector<const char*> fens = {
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -",
      "r2q1rk1/1b2bppp/p1n1pn2/1pp5/3P4/P1NBPN2/1P1B1PPP/R2Q1RK1 b - -",
      "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1B2RK1 w - -",
      "r4rk1/pp3ppp/2p5/3p4/3Pn3/2PBP3/P4PPP/R4RK1 b - -",
      "6k1/5ppp/8/3P4/8/8/5PPP/6K1 w - -",
      "8/5k2/8/1P1P4/8/8/6K1/8 b - -",
      "8/8/4k3/8/2p5/8/1P3K2/8 w - -",
      "3r2k1/R5pp/8/8/8/8/5PPP/6K1 w - -",
      "1r4k1/5ppp/8/3N4/8/8/r4PPP/4R1K1 b - -",
      "r3k2r/pppq1ppp/2n1b3/3pP3/3P4/2N1B3/PPPQ1PPP/R3K2R w Kq -",
      "4k3/8/8/3n4/8/2B5/PPP5/1K6 w - -",
      "rnb1kbnr/pppp1ppp/8/4p3/4P2q/5P2/PPPP2PP/RNBQKBNR w KQkq -",
      "5rk1/1p3p1p/p1p3p1/8/1P1nP3/P4N2/5PPP/2R3K1 w - -",
      "8/p7/1p6/8/8/1P6/P1k5/K7 b - -",
      "2r3k1/1q3pp1/p3p2p/1p1nP3/3P4/P2B1Q1P/1P3PP1/2R3K1 b - -",
      "8/8/8/8/8/5k2/p7/K7 w - -",
      "r4rk1/pp3ppp/8/4p3/3n4/8/PP3PPP/R2N1RK1 w - -",
      "rn2kb1r/ppp1pppp/5n2/3q4/3P2b1/5N2/PPP2PPP/RNBQKB1R w KQkq -",
  };
  // Each FEN is tried at plies 0 and 40, since some terms depend on the move count.
  for (const char* fen : fens) {
    for (int plies : {0, 40}) {
      SetUpPosition(fen, plies);
      // Scores for the FEN's mover and for the other side; on the flip, wtm and !wtm swap roles.
      int wtm = board.wtm;
      int32_t score = Evaluate(-INFINITE, INFINITE, wtm);
      int32_t other_side = Evaluate(-INFINITE, INFINITE, !wtm);
      // Repeating the first call shows that a second pass, which finds the pawn step already
      // stored, gives the same value.
      EXPECT_EQ(Evaluate(-INFINITE, INFINITE, wtm), score) << fen << ": a pawn-hash hit changes nothing";
      SetUpPosition(FlipFen(fen), plies);
      // The flipped position with the colours' roles swapped must score exactly as the original
      // did.
      EXPECT_EQ(Evaluate(-INFINITE, INFINITE, !wtm), score) << fen;
      EXPECT_EQ(Evaluate(-INFINITE, INFINITE, wtm), other_side) << fen << " (other side to move)";
    }
  }
}

}  // namespace
