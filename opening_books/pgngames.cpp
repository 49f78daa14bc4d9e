#include "opening_books/pgngames.h"

#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

PgnReport pgn_report;
PgnGameState pgn_game;

namespace {

constexpr int32_t FIRST_WORD_ROOM = 256;
PgnWord first_word_room[FIRST_WORD_ROOM];

}  // namespace

PgnWords pgn_words = {first_word_room, 0, FIRST_WORD_ROOM};

PgnWords::~PgnWords() {
  if (words != first_word_room) free(words);
}

namespace {

// Every game starts with no tags and no words.
void StartPgnGame() {
  pgn_game = PgnGameState{};
  pgn_words.count = 0;
}

// Room for one more word: twice the room there was, but no more than the words kept can fill
// (each move up to the plies asked for, a move number before each and one more, the marker).
// A game whose words find no memory ends the step, which says so.
bool HasWordRoom() {
  if (pgn_words.count < pgn_words.room) return true;
  if (pgn_report.memory_short_line > 0) return false;
  const int64_t most = 4 * int64_t(pgn_report.max_moves) + 4;
  const int64_t room = std::max(int64_t(pgn_words.count) + 1, std::min(2 * int64_t(pgn_words.room), most));
  const bool first = pgn_words.words == first_word_room;
  const size_t bytes = size_t(room) * sizeof(PgnWord);
  void* words = first ? malloc(bytes) : realloc(pgn_words.words, bytes);
  if (words == nullptr) {
    pgn_report.memory_short_line = std::max<int64_t>(pgn_game.first_line, 1);
    return false;
  }
  if (first) memcpy(words, first_word_room, sizeof(first_word_room));
  pgn_words.words = static_cast<PgnWord*>(words);
  pgn_words.room = int32_t(room);
  return true;
}

void KeepWord(const PgnToken& token) {
  if (!HasWordRoom()) return;
  PgnWord& word = pgn_words.words[pgn_words.count++];
  word.kind = token.kind;
  word.plies = pgn_game.plies;
  word.line = token.line;
  word.number = token.number;
  word.variation_behind = token.variation_behind;
  word.before_white = false;
  memcpy(word.text, token.text, sizeof(word.text));
}

// The note for the caller to fill in; past the list's room, one that is only counted.
PgnNote& NoteLine(int64_t line, int32_t kind) {
  static PgnNote counted_only;
  PgnNote& note = pgn_report.note_count < PGN_NOTES ? pgn_report.notes[pgn_report.note_count] : counted_only;
  pgn_report.note_count++;
  note = PgnNote{};
  note.line = line;
  note.kind = kind;
  return note;
}

void CountGame() {
  pgn_report.game_count++;
  if (pgn_report.game_count % 50 == 0) printf("%" PRId64 " so far\n", pgn_report.game_count);
}

void EndGameWithoutMoves() {
  pgn_report.counts.no_moves++;
  NoteLine(pgn_game.first_line, NOTE_NO_MOVES);
  CountGame();
  StartPgnGame();
}

// The names writers give the standard game: "Standard" in server exports, "normal" as xboard
// names it, "chess", or no name at all.
bool IsStandardVariant(const char* name, size_t length) {
  while (length > 0 && IsPgnSeparator(*name)) name++, length--;
  while (length > 0 && IsPgnSeparator(name[length - 1])) length--;
  for (const char* standard : {"", "standard", "chess", "normal"})
    if (strlen(standard) == length && strncasecmp(standard, name, length) == 0) return true;
  return false;
}

// A variant tag's value read as a string, or else its text within quotes of any kind (a
// typographic pair, single quotes) or none: [Variant “Standard”] names the standard game.
bool NamesStandardGame(const PgnToken& tag) {
  if (tag.string_read) return IsStandardVariant(tag.value, size_t(tag.value_length));
  const char* name = tag.body;
  size_t length = size_t(tag.body_length);
  for (const char* quote : {"\"", "'", "\u201c", "\u201d", "\u2018", "\u2019"}) {
    const size_t n = strlen(quote);
    if (length >= n && memcmp(name, quote, n) == 0) name += n, length -= n;
    if (length >= n && memcmp(name + length - n, quote, n) == 0) length -= n;
  }
  return IsStandardVariant(name, length);
}

bool BlockHasTag(const char* name) {
  for (int32_t i = 0; i < pgn_game.tag_name_count; i++)
    if (strcmp(pgn_game.tag_names[i], name) == 0) return true;
  return false;
}

// A FEN whose fields are those of the initial position (placement, side, castling and en
// passant; the move counters whatever they are), or an empty one, sets nothing up. One whose
// value cannot be read as a string names a position all the same, one that is not known.
int32_t FenKindOf(const PgnToken& tag) {
  if (!tag.string_read) return FEN_OTHER;
  static const char* const initial[] = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-"};
  const char* at = tag.value;
  const char* const end = at + tag.value_length;
  int32_t fields = 0;
  for (;; fields++) {
    while (at < end && IsPgnSeparator(*at)) at++;
    if (at == end) break;
    const char* field_end = at;
    while (field_end < end && !IsPgnSeparator(*field_end)) field_end++;
    const size_t length = size_t(field_end - at);
    if (fields < 4 && (length != strlen(initial[fields]) || memcmp(at, initial[fields], length) != 0)) return FEN_OTHER;
    at = field_end;
  }
  if (fields == 0) return FEN_EMPTY;
  return fields >= 4 && fields <= 6 ? FEN_INITIAL : FEN_OTHER;
}

// The game is from the initial position only when no tag gives another position, and of this
// game only when no tag names another or a variant it cannot read, whatever the letter case of
// these tags' names.
void NoteTag(const PgnToken& tag) {
  PgnGameState& game = pgn_game;
  if (game.tag_name_count < PGN_TAG_NAMES) strcpy(game.tag_names[game.tag_name_count++], tag.text);
  const size_t length = size_t(tag.value_length);
  auto is = [&](const char* name) { return strcasecmp(name, tag.text) == 0; };
  if (is("SetUp") && length == 1 && tag.value[0] == '1') game.set_up_tag = true;
  if (is("FEN")) {
    const int32_t kind = FenKindOf(tag);
    game.fen_kind = std::max(game.fen_kind, kind);
    if (kind == FEN_OTHER) snprintf(game.fen, sizeof(game.fen), "%.*s", int(length), tag.value);
  }
  if (strcmp(tag.text, "Result") == 0 && length < sizeof(game.tag_result)) {
    memcpy(game.tag_result, tag.value, length);
    game.tag_result[length] = 0;
  }
  if (is("Variant") && !NamesStandardGame(tag)) {
    game.other_variant = true;
    const int32_t name_length = tag.string_read ? tag.value_length : tag.body_length;
    snprintf(game.variant, sizeof(game.variant), "%.*s", int(name_length), tag.string_read ? tag.value : tag.body);
  }
}

// Games from a set-up position: a [FEN] of another position, or [SetUp "1"] without one that
// names the initial position.
bool IsSetUpGame(const PgnGameState& game) {
  return game.fen_kind == FEN_OTHER || (game.set_up_tag && game.fen_kind != FEN_INITIAL);
}

// The words before the one being read go: they were a stray line after the game's tags.
void DropWords() {
  pgn_words.count = 0;
  pgn_game.plies = 0;
  pgn_game.misfit_kept = false;
}

// A tag inside the moves ends the game, unless the game has tags and its words so far give the
// replay no move: then a tag of a name the game has not had is the same game's, and the words
// before it were the rest of a tag broken across lines, or a remark. Outside the moves, after a
// blank line, a comment or a stray line, a tag the block already has begins the next game (a
// name is given once a game): the block before it is a game without moves.
void ReadTag(const PgnToken& tag) {
  PgnGameState& game = pgn_game;
  game.one_dot_number = false;
  if (game.part == PGN_IN_MOVES) {
    if (game.have_tags && !BlockHasTag(tag.text) && !ReplayReadsAMove(pgn_words.words, pgn_words.count, pgn_game.fen)) {
      DropWords();
      game.part = PGN_BEFORE_MOVES;
      game.tags_parted = true;
    } else {
      EndOfPgnGame();
      pgn_game.have_tags = true;
      pgn_game.first_line = tag.line;
    }
  } else if (!game.have_tags) {
    game.have_tags = true;
    game.first_line = tag.line;
  }
  if (pgn_game.tags_parted && BlockHasTag(tag.text)) {
    EndGameWithoutMoves();
    pgn_game.have_tags = true;
    pgn_game.first_line = tag.line;
  }
  pgn_game.tags_parted = false;
  if (tag.malformed && pgn_report.malformed_line != tag.line) {
    NoteLine(tag.line, NOTE_MALFORMED_TAG);
    pgn_report.malformed_line = tag.line;  // a line of two such tags is named once
  }
  NoteTag(tag);
}

// A line that begins with move 1 where the game's words so far give the replay no move: they
// were a stray line after the game's tags (the rest of its last tag broken across lines), and
// its moves begin here.
bool BeginsMovesAnew(const PgnToken& number) {
  return number.number == 1 && number.line_start && pgn_game.have_tags && pgn_game.plies > 0 &&
         !ReplayReadsAMove(pgn_words.words, pgn_words.count, pgn_game.fen);
}

// A move number 1 after moves (not the one before Black's first move) begins the next game: the
// one before ended without its marker.
bool BeginsNextGame(const PgnToken& number) {
  return number.number == 1 && !MoveNumberFits(1, pgn_game.plies);
}

// A move number written with one dot stands before White's move: with a move behind it where
// Black is to move, it is the first number that does not fit, kept for the replay to end at.
void KeepNumberBeforeBlack() {
  PgnGameState& game = pgn_game;
  if (game.misfit_kept || MoveNumberFits(game.one_dot_number_value, game.plies, true)) return;
  if (!game.one_dot_number_kept) {
    PgnToken number = {};
    number.kind = PGN_MOVE_NUMBER;
    number.number = game.one_dot_number_value;
    number.line = game.one_dot_number_line;
    KeepWord(number);
  }
  if (pgn_words.count > 0) pgn_words.words[pgn_words.count - 1].before_white = true;
  game.misfit_kept = true;
}

// The words of the main line the replay reads: every move up to the plies asked for, the move
// numbers among them (a run of them by its first), the first number that does not fit its
// place, wherever it stands, and the marker, which ends the game.
void ReadMainLineWord(const PgnToken& token) {
  PgnGameState& game = pgn_game;
  if (token.kind == PGN_MOVE_NUMBER && game.part == PGN_IN_MOVES) {
    if (BeginsMovesAnew(token)) DropWords();
    else if (BeginsNextGame(token)) EndOfPgnGame();
  }
  if (game.part == PGN_BEFORE_MOVES) {
    if (!game.have_tags) game.first_line = token.line;
    game.part = PGN_IN_MOVES;
  }
  const bool in_reach = game.plies < 2 * pgn_report.max_moves;
  const bool after_one_dot = game.one_dot_number;
  game.one_dot_number = false;
  if (token.kind == PGN_RESULT) {
    KeepWord(token);
    EndOfPgnGame();
  } else if (token.kind == PGN_MOVE_NUMBER) {
    const bool after_number = pgn_words.count > 0 && pgn_words.words[pgn_words.count - 1].kind == PGN_MOVE_NUMBER;
    const bool first_misfit = !game.misfit_kept && !MoveNumberFits(token.number, game.plies);
    const bool kept = first_misfit || (in_reach && !after_number);
    if (kept) KeepWord(token);
    game.misfit_kept = game.misfit_kept || first_misfit;
    game.one_dot_number = token.dots == 1;
    game.one_dot_number_kept = kept;
    game.one_dot_number_value = token.number;
    game.one_dot_number_line = token.line;
  } else if (token.kind == PGN_MOVE) {
    // Rarely so, and asked of every move: one branch, not one for each term.
    if (after_one_dot & (game.plies % 2 == 1)) KeepNumberBeforeBlack();
    if (in_reach) KeepWord(token);
    game.plies++;
  }
}

void ReadPgnToken(const PgnToken& token) {
  if (token.kind == PGN_GAP) {
    if (pgn_game.part == PGN_BEFORE_MOVES) pgn_game.tags_parted = pgn_game.have_tags;
  } else if (token.kind == PGN_TAG_PAIR) {
    ReadTag(token);
  } else {
    ReadMainLineWord(token);
  }
}

}  // namespace

void StartPgnFile(int32_t full_moves) {
  pgn_report = PgnReport{};
  pgn_report.max_moves = full_moves;
  StartPgnTokens(ReadPgnToken);
  StartPgnGame();
}

void EndOfPgnGame() {
  if (pgn_game.part != PGN_IN_MOVES) {
    EndGameWithoutMoves();
    return;
  }
  PgnCounts& counts = pgn_report.counts;
  if (pgn_game.other_variant) {
    counts.set_up++;
    snprintf(NoteLine(pgn_game.first_line, NOTE_VARIANT).variant, PGN_WORD_SIZE, "%s", pgn_game.variant);
  } else if (IsSetUpGame(pgn_game)) {
    counts.set_up++;  // the book's keys are those of games from the initial position
  } else {
    const PgnReplay replay = ParsePgn(pgn_words.words, pgn_words.count, pgn_report.max_moves, pgn_game.tag_result);
    if (replay.outcome == REPLAY_FRAGMENT) {
      counts.fragments++;  // the game's beginning is lost: its moves are not those of the initial position
      PgnNote& note = NoteLine(replay.line, NOTE_FRAGMENT);
      note.move_number = replay.number;
      note.plies = replay.plies;
    } else if (replay.outcome == REPLAY_RESULTS_DISAGREE) {
      counts.disagreeing++;
      PgnNote& note = NoteLine(replay.line, NOTE_RESULTS_DISAGREE);
      note.marker = replay.marker;
      note.tag = replay.tag;
    } else if (replay.outcome == REPLAY_NO_RESULT) {
      counts.no_result++;
    } else {
      counts.replayed++;
      if (replay.outcome == REPLAY_STOPPED) counts.stopped++;
    }
  }
  CountGame();
  StartPgnGame();
}

void EndPgnGames(int64_t open_comment_line) {
  if (pgn_game.part == PGN_IN_MOVES || pgn_game.have_tags) EndOfPgnGame();
  if (open_comment_line > 0) NoteLine(open_comment_line, NOTE_OPEN_COMMENT);
}
