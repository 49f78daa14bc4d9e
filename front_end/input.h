// Input from the chess interface: the non-blocking poll that assembles lines, the words acted
// on the moment they arrive (also in the middle of a search), and the queue of the other lines
// for the main loop. The poll never blocks, except inside the help and about pages.
#pragma once
#include <cstdint>

constexpr int32_t QUEUE_LINES = 60;
constexpr int32_t LINE_BYTES = 256;  // 255 characters and the terminator
constexpr int32_t POLL_INTERVAL_MS = 100;  // the pause between two polls of an idle engine

struct CommandQueue {
  char lines[QUEUE_LINES][LINE_BYTES];  // oldest first
  int32_t count;
};

extern CommandQueue command_queue;
extern char input_line[LINE_BYTES];  // the line being assembled, kept between polls
extern int32_t input_length;
extern int32_t input_is_pipe;  // 1: standard input is a pipe (or a file), 0: a terminal

// Reads what waits on standard input without blocking and hands each finished line to
// AddToQueue. While the queue is full nothing is read: the bytes wait in the pipe. At the end
// of input a last line without its line end is still queued, and a running analysis or ponder
// search is stopped; the engine's own search goes on to its move.
void CheckInput();

// True once standard input has ended: no further line can come.
bool InputEnded();

// True while a line waits in the queue or input has ended: an analysis or ponder search started
// now could miss a line that was meant to stop it, or run with nobody left to stop it.
bool LinesWaiting();

// True when this exact line waits in the queue.
bool LineWaiting(const char* line);
// True when a line that replaces the game ("new", "setboard", "result") waits in the queue.
bool GameChangeWaiting();

// Waits, polling as the main loop does, until a line is queued; false when input has ended
// with the queue empty.
bool WaitForQueuedLine();

// Echoes the finished line in `input_line`, acts on the immediate words and queues the rest.
void AddToQueue();

// Ends the program for "quit": with status 0, or as the job "quit" cuts short has set.
[[noreturn]] void Quit();
// The end "quit" brings to a job that reads input only inside its searches (the EPD run), in
// place of status 0; `end` does not return. While one is set "quit" always acts at once.
void SetQuitEnd(void (*end)());

// Drops the front line of the queue; the queue must hold one.
void PopQueueLine();

// The version page; decides whether standard input is a terminal or a pipe.
void PrintBanner();

// Characters 1 and 3 a file letter, 2 and 4 a rank digit: e2e4, e7e8q and the like.
bool IsCoordinateMove(const char* line);
