#include "front_end/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "front_end/flags.h"
#include "front_end/pages.h"
#include "front_end/version.h"
#include "platform/console.h"
#include "search/clock.h"

CommandQueue command_queue;
char input_line[LINE_BYTES];
int32_t input_length = 0;
int32_t input_is_pipe = 0;
void (*search_status_printer)() = nullptr;

namespace {

// Set when a line outgrows `input_line`: the rest of it is thrown away and the line dropped,
// so no part of it can be taken for a command or a move.
bool line_too_long = false;

// The interface closed our input or died: nobody is left to talk to.
[[noreturn]] void EndOfInput() { std::exit(0); }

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

void CheckTerminal() {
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
  int32_t waiting = StdinBytesWaiting();
  if (waiting < 0) EndOfInput();
  while (waiting > 0) {
    int32_t c = ReadStdinByte();
    if (c < 0) EndOfInput();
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
  if (input_is_pipe) CheckPipe();
  else CheckTerminal();
}

void AddToQueue() {
  printf("AddTo Queue [%s]\n", input_line);
  if (IsLine("quit")) std::exit(0);
  if (IsLine("force")) {
    time_budget = -1;
    // Arriving during a search it only stops that search: the engine still plays its move.
    if (searching || pondering) return;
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
    if (searching && !analyze_mode) {
      if (search_status_printer != nullptr) search_status_printer();
      return;
    }
  } else if (searching && (analyze_mode || pondering) && IsCoordinateMove(input_line)) {
    // Only a ponder or analysis search gives way to a move; during the engine's own search
    // the move waits in the queue.
    time_budget = -1;
  }
  AppendToQueue();
}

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

void SkipLine() {
  int32_t c;
  do {
    c = ReadStdinByte();
  } while (c >= 0 && c != '\n');
}

bool IsCoordinateMove(const char* line) {
  return line[0] >= 'a' && line[0] <= 'h' && line[1] >= '1' && line[1] <= '8' &&
         line[2] >= 'a' && line[2] <= 'h' && line[3] >= '1' && line[3] <= '8';
}
