#include "front_end/edit.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_and_moves/boardtext.h"
#include "board_and_moves/game.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "front_end/flags.h"
#include "front_end/input.h"

namespace {

constexpr size_t EDIT_LINE_CHARS = 64;  // only this much of an edit line is looked at
constexpr int32_t EDIT_CLOCK_CS = 6000;

int32_t edit_board[64];  // piece codes, negative for Black

// The square named by the two characters, or -1 when they name none; a text that ends
// early names none, and nothing past its end is read.
int SquareNamed(const char* text) {
  return text[0] == 0 ? -1 : SquareOf(text[0], text[1]);
}

// The letter names the kind only: the colour is the current one.
int PieceCodeOf(char letter) { return std::abs(PieceOfLetter(letter)); }

// Takes the next queued line, waiting for one; returns false on the closing "." and at the
// end of input, which closes the board as "." would.
bool ApplyNextEditLine(int32_t& colour) {
  if (!WaitForQueuedLine()) return false;
  char line[EDIT_LINE_CHARS + 1];
  size_t length = strnlen(command_queue.lines[0], EDIT_LINE_CHARS);
  std::memcpy(line, command_queue.lines[0], length);
  line[length] = 0;
  PopQueueLine();
  printf("Edit mode : got [%s]\n", line);
  if (std::strcmp(line, "quit") == 0) Quit();  // it waited behind the lines of the board
  if (line[0] == '.') return false;
  // The letter's case does not choose the colour: "c" does.
  char command = char(std::tolower(static_cast<unsigned char>(line[0])));
  if (command == '#') {
    std::memset(edit_board, 0, sizeof(edit_board));
  } else if (command == 'c') {
    colour ^= 1;
  } else if (command == 'x' || PieceCodeOf(command) != NONE) {
    // A line that names no square changes nothing.
    int square = SquareNamed(line + 1);
    if (square >= 0) {
      int32_t piece = PieceCodeOf(command);
      edit_board[square] = colour == WHITE ? piece : -piece;
    }
  }
  return true;
}

// Every square its own character ('1' when empty), ranks 8 to 1, then the side to move.
void WriteEditBoardText(char* text) {
  static constexpr char piece_letter[7] = {'1', 'P', 'N', 'B', 'R', 'Q', 'K'};
  char* out = text;
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) {
      int32_t piece = edit_board[rank * 8 + file];
      char letter = piece_letter[piece < 0 ? -piece : piece];
      *out++ = piece < 0 ? char(std::tolower(letter)) : letter;
    }
    *out++ = rank > 0 ? '/' : ' ';
  }
  *out = 0;
}

// The position becomes the start of a new game: fresh tables (set-up clears them) and an
// empty game record.
void StartGameFrom(const char* text) {
  SetBoard(board, text);
  ResetGameRecord(board.wtm);
}

}  // namespace

void EditMode() {
  printf("Entering Edit Mode\n");
  printf("The Queue looks like : \n");
  for (int32_t i = 0; i < command_queue.count; ++i) printf("%s\n", command_queue.lines[i]);
  printf("\n");

  std::memset(edit_board, 0, sizeof(edit_board));
  int32_t colour = WHITE;
  while (ApplyNextEditLine(colour)) {
  }

  char text[96];
  WriteEditBoardText(text);
  printf("EDIT MODE : wtm = %d\n", game_wtm);
  std::strcat(text, game_wtm == WHITE ? "w" : "b");
  printf("str = %s\n", text);
  white_clock = black_clock = EDIT_CLOCK_CS;
  force_mode = 0;
  StartGameFrom(text);
  printf("Board : ");
  PrintBoard(board);
}

void SetBoardFromFen(const char* fen) {
  StartGameFrom(fen);
  game_wtm = board.wtm;
}
