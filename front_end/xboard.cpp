#include "front_end/xboard.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_and_moves/attacks.h"
#include "board_and_moves/boardtext.h"
#include "board_and_moves/game.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "front_end/commands.h"
#include "front_end/edit.h"
#include "front_end/enginemove.h"
#include "front_end/flags.h"
#include "front_end/level.h"
#include "front_end/numbers.h"
#include "front_end/version.h"
#include "platform/console.h"
#include "search/clock.h"

namespace {

// The copy of the queue's front line being handled (the queue may change during a search).
char current_line[LINE_BYTES];

constexpr int32_t ENDLESS_BUDGET_CS = 6000000;  // analysis and pondering run until input stops them
constexpr int32_t NEW_GAME_CLOCK_CS = 6000;

bool StartsWith(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }
bool Is(const char* line, const char* word) { return std::strcmp(line, word) == 0; }

// Set when an analysis is to start (the position changed, or input stopped the last one); it
// starts once every queued line is handled (RunDueAnalysis).
bool analysis_due = false;

// A search whose result nobody uses: it runs until input stops it or it ends by itself.
void SearchUntilInterrupted() {
  time_budget = ENDLESS_BUDGET_CS;
  SearchGamePosition();
}

void RestartAnalysis() { analysis_due = true; }

// A stop word already in the queue would never reach a search started now, so the analysis
// waits for an empty queue. An analysis that input stopped goes on after the lines that
// stopped it, as long as analysis mode lasts. True when a search ran.
bool RunDueAnalysis() {
  if (!analysis_due) return false;
  analysis_due = false;
  if (analyze_mode != 1 || LinesWaiting()) return false;
  SearchUntilInterrupted();
  analysis_due = time_budget < 1;
  return true;
}

// Thinks on the opponent's time; the opponent's move stops it. Lines already waiting are
// handled instead: one of them may be meant to stop it.
void Ponder() {
  if (LinesWaiting()) return;
  printf("\nStarting pondering :\n\n");
  PrintBoard(board);
  pondering = 1;
  SearchUntilInterrupted();
  pondering = 0;
}

bool HasLegalMove(int side) {
  Move list[MAX_LEGAL_MOVES];
  return GenerateLegalMoves(board, list, side) != list;
}

// The fifth character of a move line, in either case; no letter names a pawn or a king here.
int PromotionCode(char letter) {
  int piece = std::abs(PieceOfLetter(letter));
  return piece == PAWN || piece == KING ? NONE : piece;
}

// Whether the side to move may play the move. Taking a king is no move: only a set-up leaves
// one to take, and the taken king would stay on its board beside its captor.
bool IsLegalGameMove(int from, int to, int promotion) {
  Move list[MAX_LEGAL_MOVES];
  Move* end = GenerateLegalMoves(board, list, game_record.side);
  for (Move* m = list; m < end; m++)
    if (MoveFrom(*m) == from && MoveTo(*m) == to && MovePromotion(*m) == promotion && MoveCaptured(*m) != KING)
      return true;
  return false;
}

// The engine's move, the end of the game it brings, then thinking on the opponent's time.
void EngineTurn() {
  if (EngineMove() == 0) return;
  if (!HasLegalMove(game_wtm)) {
    PrintGameEnd(game_wtm);
    return;
  }
  if (ponder_enabled == 1) Ponder();
}

void PlayInterfaceMove(const char* line) {
  printf("The board looks like this :\n");
  PrintBoard(board);
  int from = SquareOf(line[0], line[1]);
  int to = SquareOf(line[2], line[3]);
  int promotion = PromotionCode(line[4]);
  // A move the engine cannot play is refused, and the game stays as it was: answering it would
  // leave the engine's board and the interface's apart.
  if (!IsLegalGameMove(from, to, promotion)) {
    printf("Illegal move: %s\n", line);
    return;
  }
  // Nor is a move played that the game record has no room for: the board and the side to
  // move stay as they were, and the interface learns why.
  if (!HasRoomForMove(game_record)) {
    printf("Error (game record full): %s\n", line);
    return;
  }
  MakeMove(game_record, from, to, promotion);
  game_wtm ^= 1;
  if (analyze_mode == 1) {
    RestartAnalysis();
    return;
  }
  if (force_mode == 1) return;
  EngineTurn();
}

void PrintFeatures() {
  printf("feature colors=1\n");
  printf("feature myname=\"%s %s by Maskoren\"\n", ENGINE_NAME, ENGINE_VERSION);
  printf("feature time=1\n");
  printf("feature pause=0\n");
  printf("feature variants=\"normal,nocastle\"\n");
  printf("feature sigint=0\n");
  printf("feature sigterm=0\n");
  printf("feature name=1\n");
  printf("feature playother=1\n");
  printf("feature setboard=1\n");
  printf("feature draw=1\n");
  printf("feature reuse=0\n");
  // Sent a second time on purpose: interfaces have always seen the list in this form, and
  // the repeat of the same value changes nothing for them.
  printf("feature time=1\n");
  printf("feature san=0\n");
  // Some interfaces offer an engine for analysis only when it says that it can analyse.
  printf("feature analyze=1\n");
  printf("feature done=1\n");
}

void CheckVariant(const char* text) {
  text += std::strspn(text, " \t");
  size_t length = std::strcspn(text, " \t");
  bool known = (length == 6 && std::strncmp(text, "normal", 6) == 0) ||
               (length == 8 && std::strncmp(text, "nocastle", 8) == 0);
  if (!known) printf("Error: unsupported variant.\n");
}

// The interface counts the engine's own clock in centiseconds.
void SetClocksFromTime(const char* text) {
  white_clock = black_clock = int32_t(ParseNumber(text));
  interface_clock = 1;
}

// Setting up the start position also clears the transposition and pawn hash tables. A depth
// limit belongs to the game it was set for: interfaces send it again after "new".
void NewGame() {
  SetStartPosition();
  engine_color = BLACK;
  game_wtm = WHITE;
  white_clock = black_clock = NEW_GAME_CLOCK_CS;
  pondering = edited_position = force_mode = depth_limit = 0;
  ResetGameRecord(WHITE);
  if (analyze_mode == 1) RestartAnalysis();
}

// The engine takes the side on move and plays it now: an interface need not name the colour.
void Go() {
  force_mode = 0;
  engine_color = game_wtm;
  EngineTurn();
}

void TakeBackOne() {
  if (game_record.count < 1) return;
  UndoGameMove();
  game_wtm ^= 1;
  if (analyze_mode == 1) RestartAnalysis();
}

void TakeBackTwo() {
  if (game_record.count < 2) return;
  UndoGameMove();
  UndoGameMove();
  if (analyze_mode == 1) RestartAnalysis();
}

void Edit() {
  EditMode();
  edited_position = 1;
  if (analyze_mode == 1) RestartAnalysis();
}

void SetBoardCommand(const char* text) {
  SetBoardFromFen(text + std::strspn(text, " \t"));
  edited_position = 1;
  if (analyze_mode == 1) RestartAnalysis();
}

// The engine takes the side not to move and waits for the opponent's move.
void PlayOther() {
  force_mode = 0;
  engine_color = game_wtm ^ 1;
  if (ponder_enabled == 1) Ponder();
}

void Analyze() {
  analyze_mode = 1;
  RestartAnalysis();
}

// The commands in the order they are tried: a prefix word matches the start of the line, an
// exact word the whole line. `text` is the line after the word.
struct Command {
  const char* word;
  bool prefix;
  void (*run)(const char* text);
};

const Command commands[] = {
    {"protover", true, [](const char*) { PrintFeatures(); }},
    {"variant", true, CheckVariant},
    {"result", true, [](const char*) {}},
    {"time", true, SetClocksFromTime},
    {"otim", true, [](const char*) {}},
    {"level", true, SetTimeControl},
    {"new", false, [](const char*) { NewGame(); }},
    {"hash", true, [](const char* text) { SetHashSize(ParseNumber(text)); }},
    {"draw", true, [](const char*) { AnswerDrawOffer(); }},
    {"books on", false, [](const char*) { book_enabled = 1; }},
    {"books off", false, [](const char*) { book_enabled = 0; }},
    // A depth limit and a time a move hold together, whichever came first.
    {"sd", true, [](const char* text) {
       uint32_t n = ParseNumber(text);
       depth_limit = int32_t(n);
       printf("search depth mode sd = %u\n", n);
     }},
    {"st", true, [](const char* text) {
       uint32_t n = ParseNumber(text);
       time_limit = FixedMoveBudget(n);
       printf("search time mode st = %u\n", n);
     }},
    {"force", false, [](const char*) { force_mode = 1; }},
    {"white", false, [](const char*) { engine_color = WHITE; }},
    {"black", false, [](const char*) { engine_color = BLACK; }},
    {"hard", false, [](const char*) { ponder_enabled = 1; }},
    {"easy", false, [](const char*) { ponder_enabled = 0; }},
    {"go", false, [](const char*) { Go(); }},
    {"hint", false, [](const char*) {
       force_mode = 0;
       Hint();
     }},
    {"edit", false, [](const char*) { Edit(); }},
    {"undo", false, [](const char*) { TakeBackOne(); }},
    {"remove", false, [](const char*) { TakeBackTwo(); }},
    {"print", false, [](const char*) { PrintBoard(board); }},
    {"analyze", false, [](const char*) { Analyze(); }},
    {"exit", false, [](const char*) { analyze_mode = 0; }},
    // A "quit" that waited behind the lines before it.
    {"quit", false, [](const char*) { Quit(); }},
    // The feature lines announce these two, so an interface relies on them.
    {"setboard", true, SetBoardCommand},
    {"playother", false, [](const char*) { PlayOther(); }},
};

}  // namespace

[[noreturn]] void XboardLoop() {
  book_enabled = 1;
  searching = analyze_mode = force_mode = depth_limit = time_limit = 0;
  PrintBanner();
  ProcessCommand("new");
  for (;;) {
    // The interface's clock runs from the moment it sends a move: the pause ends as it comes.
    WaitForInput(POLL_INTERVAL_MS);
    CheckInput();
    // Lines that arrive during a command (through the search's poll) are handled in this
    // same drain, before the next pause.
    do {
      while (command_queue.count > 0) {
        printf("Process Queue Line [%s]\n", command_queue.lines[0]);
        std::memcpy(current_line, command_queue.lines[0], LINE_BYTES);
        PopQueueLine();
        ProcessCommand(current_line);
      }
    } while (RunDueAnalysis());
    // Every line the interface sent has been handled, and no other can come.
    if (InputEnded()) std::exit(0);
  }
}

void ProcessCommand(const char* line) {
  if (IsCoordinateMove(line)) {
    PlayInterfaceMove(line);
    return;
  }
  for (const Command& command : commands) {
    if (command.prefix ? StartsWith(line, command.word) : Is(line, command.word)) {
      command.run(line + std::strlen(command.word));
      return;
    }
  }
}
