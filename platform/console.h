// Standard input without blocking: a terminal read key by key, a pipe read as far as it holds
// bytes. The terminal is switched to single-key, unechoed reads and put back at exit. And
// whether anyone still reads standard output.
#pragma once
#include <cstdint>

// True when standard input is a terminal (a person types), false for a pipe or a file.
bool StdinIsTerminal();

// Puts the terminal of standard input into single-key mode (no line editing, no echo) and
// throws away what was typed so far. The first call remembers the terminal's own mode, which
// comes back at exit and when a hang-up or interrupt signal ends the program.
void EnterKeyMode();
void RestoreTerminal();

// Bytes that standard input can hand over now without waiting: 0 when none, -1 when input has
// ended (the writer closed the pipe, or the file is read to its end).
int32_t StdinBytesWaiting();

// Pauses until standard input has something to read, or for the whole time when nothing
// comes (or the input has ended).
void WaitForInput(int32_t milliseconds);

// True when a key (or the end of input) waits on the terminal.
bool KeyWaiting();

// One key from the terminal; the terminal's erase key comes back as backspace (8). -1 at the
// end of input.
int32_t ReadKey();

// One byte of standard input, waiting for it when none is there; -1 at the end of input.
int32_t ReadStdinByte();

// Reads and throws away standard input up to the next line feed (or its end).
void SkipLine();

// True when standard output is a pipe whose reader has closed it: what is written there is lost.
bool OutputClosed();
