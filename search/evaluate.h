// The static evaluation: material and piece squares, pawn structure and king safety, then a
// lazy cut against the window, then the finer terms. White's and Black's terms are summed in
// two accumulators; the result is their difference for the side to move.
#pragma once
#include <cstdint>

extern int32_t white_score, black_score;
// How far the finer terms may move the score: it starts here at every position set-up and
// grows to the largest change seen.
constexpr int32_t LAZY_MARGIN_START = 2000;
extern int32_t lazy_margin;

int32_t Evaluate(int32_t alpha, int32_t beta, int wtm);

// The terms in the order Evaluate runs them; each adds to the accumulators. The king-danger
// indexes and every term after them read the pawn entry of the running evaluation.
int32_t WhiteKingDangerIndex();
int32_t BlackKingDangerIndex();
void EvaluateKingSafety();
void EvaluatePassedPawns();
void EvaluateUnstoppablePawns(int wtm);
void EvaluatePawnEnding();
void EvaluateDevelopment();
void EvaluateMinorPieces();
void EvaluateKingBeforePawn();
void EvaluateKnights();
void EvaluateRooks();
void EvaluateLostCastling();
