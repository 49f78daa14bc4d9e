#include "front_end/input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_and_moves/notation.h"
#include "front_end/flags.h"
#include "front_end/pages.h"
#include "front_end/version.h"
#include "platform/console.h"
#include "platform/seam.h"
#include "platform/system.h"
#include "search/clock.h"

CommandQueue command_queue;
char input_line[LINE_BYTES];
int32_t input_length = 0;
int32_t input_is_pipe = 0;

namespace {

// Set when a line outgrows `input_line`: the rest of it is thrown away and the line dropped,
// so no part of it can be taken for a command or a move.
bool line_too_long = false;

bool input_ended = false;

// Set once a "quit" waits behind lines that came before it: nothing after it is read, and a
// search one of those lines starts is a search "quit" arrived in.
bool quit_waiting = false;

// What "quit" does instead of ending the program with status 0, for a job it cuts short.
void (*quit_end)() = nullptr;

bool QueueFull() { return command_queue.count >= QUEUE_LINES; }

// An analysis or ponder search runs until input stops it.
bool EndlessSearchRunning() { return searching && (analyze_mode || pondering); }

void EraseCharacter() {
  if (!line_too_long && input_length > 0) --input_length;
}

// Adds one character to the line; at a line end the line goes to AddToQueue. True then.
bool TakeCharacter(int32_t c) {
  if (c == '\r' || c == '\n') {
    if (line_too_long) {
      printf("CheckInput : line longer than %d characters dropped\n", LINE_BYTES - 1);
      line_too_long = false;
    } else {
      input_line[input_length] = 0;
      AddToQueue();
    }
    input_length = 0;
    return true;
  }
  if (line_too_long) return false;
  if (input_length == LINE_BYTES - 1) {
    line_too_long = true;
    return false;
  }
  input_line[input_length++] = static_cast<char>(c);
  return false;
}

// The interface closed our input or died. What it sent is handled: a last line that lacks its
// line end is queued, and a search that only input could stop is stopped.
void EndOfInput() {
  input_ended = true;
  if (input_length > 0 || line_too_long) TakeCharacter('\n');
  if (EndlessSearchRunning()) time_budget = -1;
}

// The queue has no room for another line, so reading waits, and while it waits a "?" or
// "quit" behind the queued lines goes unheard: a running search gives way to them, the
// engine's own with the best move it has (its budget may be days at a great "sd").
void GiveWayToQueuedLines() {
  if (searching) time_budget = -1;
}

void CheckTerminal() {
  if (QueueFull()) {
    GiveWayToQueuedLines();
    return;
  }
  if (!KeyWaiting()) return;
  int32_t key = ReadKey();
  // A terminal that goes away sends its hang-up signal, which ends the program.
  if (key < 0) return;
  if (key == 8) {
    EraseCharacter();
    return;
  }
  TakeCharacter(key);
}

void CheckPipe() {
  if (input_ended) {
    // No line can come any more and no one reads the move: the interface is gone.
    if (searching && OutputClosed()) time_budget = -1;
    return;
  }
  int32_t waiting = StdinBytesWaiting();
  if (waiting < 0) EndOfInput();
  while (waiting > 0 && !quit_waiting) {
    if (QueueFull()) {
      GiveWayToQueuedLines();
      return;
    }
    int32_t c = ReadStdinByte();
    if (c < 0) {
      EndOfInput();
      return;
    }
    --waiting;
    if (c == 8) {
      EraseCharacter();
      return;  // the rest comes with the next poll
    }
    if (TakeCharacter(c)) {
      // The help and about pages read lines of their own: never wait for bytes they took.
      int32_t still_waiting = StdinBytesWaiting();
      if (still_waiting < waiting) waiting = still_waiting;
    }
  }
}

bool IsLine(const char* word) { return std::strcmp(input_line, word) == 0; }

bool StartsWith(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

// A new game, a set-up position or the game's end: what a running search is about is gone.
bool ChangesTheGame(const char* line) {
  return std::strcmp(line, "new") == 0 || StartsWith(line, "setboard") || StartsWith(line, "result");
}

// Edit mode reads every line up to one that starts with '.': a queued "edit" opens a block
// that only such a line closes.
bool EditBlockWaiting() {
  for (int32_t i = command_queue.count - 1; i >= 0; --i) {
    if (command_queue.lines[i][0] == '.') return false;
    if (std::strcmp(command_queue.lines[i], "edit") == 0) return true;
  }
  return false;
}

void AppendToQueue() {
  if (command_queue.count >= QUEUE_LINES) {
    printf("AddToQueue : queue full, line dropped [%s]\n", input_line);
    return;
  }
  size_t length = strnlen(input_line, LINE_BYTES - 1);
  char* slot = command_queue.lines[command_queue.count++];
  std::memcpy(slot, input_line, length);
  slot[length] = 0;
}

}  // namespace

void CheckInput() {
  if (quit_waiting) {
    if (searching) Quit();
    return;
  }
  if (input_is_pipe) CheckPipe();
  else CheckTerminal();
}

bool InputEnded() { return input_ended; }

bool LinesWaiting() { return command_queue.count > 0 || input_ended; }

bool LineWaiting(const char* line) {
  return std::any_of(command_queue.lines, command_queue.lines + command_queue.count,
                     [line](const char* queued) { return std::strcmp(queued, line) == 0; });
}

bool GameChangeWaiting() {
  return std::any_of(command_queue.lines, command_queue.lines + command_queue.count, ChangesTheGame);
}

bool WaitForQueuedLine() {
  while (command_queue.count == 0) {
    if (input_ended) return false;
    WaitForInput(POLL_INTERVAL_MS);
    CheckInput();
  }
  return true;
}

void AddToQueue() {
  printf("AddTo Queue [%s]\n", input_line);
  if (IsLine("quit")) {
    // The lines that came before it are carried out first; a search ends at once.
    if (searching || quit_end || command_queue.count == 0 || QueueFull()) Quit();
    quit_waiting = true;
  } else if (IsLine("post") || IsLine("nopost")) {
    // At once, so that a running analysis shows or hides its lines from now on.
    post_thinking = IsLine("post");
    return;
  } else if (IsLine("force")) {
    // At once, also during a search: the engine's own search then ends without a move, and
    // the line is still handled in its turn after the lines before it.
    time_budget = -1;
    force_mode = 1;
  } else if (IsLine("undo") || IsLine("remove") || IsLine("edit") || IsLine("black") ||
             IsLine("white") || IsLine("exit") || IsLine("time") || IsLine("otim")) {
    time_budget = -1;
  } else if (IsLine("analyze")) {
    time_budget = -1;
    analyze_mode = 1;
  } else if (IsLine("help")) {
    PrintHelpPages();
    PrintBanner();
    return;
  } else if (IsLine("version")) {
    PrintBanner();
    return;
  } else if (IsLine("about") || IsLine("info")) {
    PrintAboutPages();
    PrintBanner();
    return;
  } else if (IsLine("?")) {
    time_budget = -1;
    return;
  } else if (IsLine(".")) {
    // The "." that ends an edit block still waiting in the queue belongs to edit mode.
    if (searching && !analyze_mode && !EditBlockWaiting()) {
      seam.print_search_status();
      return;
    }
  } else if (IsLine("hint") && searching && pondering) {
    // The move pondered on is the one the engine expects: the best reply found so far.
    seam.print_ponder_hint();
    return;
  } else if (searching && ChangesTheGame(input_line)) {
    time_budget = -1;
    game_replaced = 1;
  } else if (EndlessSearchRunning() && IsCoordinateMove(input_line)) {
    // Only a ponder or analysis search gives way to a move; during the engine's own search
    // the move waits in the queue.
    time_budget = -1;
  }
  AppendToQueue();
}

void Quit() {
  if (quit_end) quit_end();
  std::exit(0);
}

void SetQuitEnd(void (*end)()) { quit_end = end; }

void PopQueueLine() {
  if (command_queue.count < 1) return;
  for (int32_t i = 1; i < command_queue.count; ++i)
    std::memcpy(command_queue.lines[i - 1], command_queue.lines[i], LINE_BYTES);
  --command_queue.count;
}

void PrintBanner() {
  printf("%s\n", ENGINE_NAME);
  printf("Version %s\n", ENGINE_VERSION);
  if (StdinIsTerminal()) {
    input_is_pipe = 0;
    EnterKeyMode();
  } else {
    input_is_pipe = 1;
  }
}

bool IsCoordinateMove(const char* line) {
  return IsFileLetter(line[0]) && IsRankDigit(line[1]) && IsFileLetter(line[2]) && IsRankDigit(line[3]);
}
