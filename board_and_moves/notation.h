// Moves as text: SAN read for a side (TestMove and the Find move family that picks a move out
// of a list), a reduced SAN written with and without check mark, a line of moves as standard
// SAN text, the coordinates of the protocol, and the debug notation of PrintMove. The SAN texts
// live in static buffers that the next call overwrites.
#pragma once
#include "board_and_moves/position.h"

bool IsFileLetter(char c);
bool IsRankDigit(char c);
// Castling is written with the letter O of either case or the digit zero.
bool IsCastlingLetter(char c);
// The square a file letter and a rank digit name; -1, which no move reaches, for any other
// pair: "i1" must not alias a square of the next rank.
int SquareOf(char file, char rank);
// The square's file letter and rank digit at `out`; returns the place after them.
char* WriteSquare(int square, char* out);
// The protocol's coordinate notation: e2e4, e1g1 for castling, h7g8n for a promotion.
// `text` needs room for 6 characters.
void MoveToCoordinates(Move move, char* text);

// The legal move the SAN text names for the side; 0 when it names none, or more than one man
// that can make it (Nd2 with knights on b1 and f3), or is a game result.
Move TestMove(const char* text, int side);
// TestMove without its echo and its message: the same reading for a caller that only asks.
Move ReadSanMove(const char* text, int side);
// True when the text holds a game result anywhere: such a text is no move, and no fault.
bool IsGameResult(const char* text);
// TestMove reads every promotion as the queen's. For a promotion read from `text`, the same
// move with the piece the text names after its destination ("e8=N", "exd8R+"); 0 when the
// letter names no piece a pawn can become (e8=K) or the piece is written another way (e8/N);
// the move itself when nothing but marks follows the destination (e8, e8+).
Move WithNamedPromotion(Move move, const char* text);
Move FindMove(const Move* first, const Move* end, int from, int to, int piece);
Move FindMoveFile(const Move* first, const Move* end, int file, int to, int piece);
Move FindMoveRank(const Move* first, const Move* end, int rank, int to, int piece);

const char* MoveToSan(Move move);
const char* MoveToSanCheck(Move move, int side);
// Where every writer of a line of moves cuts it, so that the thinking line, the report and its
// EPD record show the same moves: the count of moves at its front that are legal in turn, played
// for alternating sides from `side`, at most LINE_SAN_MOVES, more than any search line holds.
// The position is left as it was; it must be `board`, whose occupancy the slider attacks read.
constexpr int32_t LINE_SAN_MOVES = 128;
int32_t LegalLineLength(Position& pos, const Move* moves, int32_t count, int side);
// The moves of a line in standard algebraic notation (O-O, Nbd7, exd6, e8=Q, Qh4+, Rd8#), each
// followed by a blank, cut by LegalLineLength and played as it plays them. The text lives in a
// static buffer that the next call overwrites.
const char* LineToSan(Position& pos, const Move* moves, int32_t count, int side);
void PrintMove(Move move);
// Up to the first 0: a list printed whole is closed with one. (Inside the search's own lists a
// 0 means a move already searched there, and the list goes on past it.)
void PrintMoveList(const Move* list);
