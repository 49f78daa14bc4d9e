// Setting up a position from the interface: edit mode's piece-by-piece lines ("edit") and a
// whole FEN ("setboard"). Either starts a new game record from the position set up.
#pragma once

// Reads edit lines from the command queue up to ".", then sets the board up from them with
// the side to move the game had, no castling rights, fresh tables and new clocks.
void EditMode();

// "setboard" and a FEN: the position with its own side to move, castling rights and
// en-passant square.
void SetBoardFromFen(const char* fen);
