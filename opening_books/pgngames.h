// The middle layer of the PGN reader: tokens grouped into games. The one place that decides
// where a game begins and ends, what its tags say of it, and which of its words the replay
// reads; and the tally of how the games of the file fared.
#pragma once
#include <cstdint>

#include "opening_books/pgnreplay.h"
#include "opening_books/pgntokens.h"

constexpr int32_t PGN_NOTES = 64;      // notes named one by one; the others are counted
constexpr int32_t PGN_TAG_NAMES = 32;  // the names of a longer block are not all looked at
constexpr int32_t PGN_FEN_SIZE = 128;  // more than a FEN of the 64 squares needs

// How the games of the file fared; printed at the end of the step.
struct PgnCounts {
  int64_t replayed;   // games with a result, from the initial position
  int64_t stopped;    // of those, games whose replay stopped at a move that could not be converted
  int64_t no_result;  // games that end in '*' or name no result at all
  int64_t set_up;     // games from a set-up position ([FEN], [SetUp "1"]) or of another variant
  int64_t no_moves;   // games of tags, or of tags and comments, without movetext
  int64_t fragments;  // games whose moves begin at another move than the first
  int64_t disagreeing;  // games whose marker and [Result] tag name other results
};

// What the end of the step names by its line: a flaw passed over, or a game left out for a
// reason the counts do not tell.
enum PgnNoteKind : int32_t {
  NOTE_MALFORMED_TAG,
  NOTE_NO_MOVES,
  NOTE_VARIANT,
  NOTE_OPEN_COMMENT,
  NOTE_FRAGMENT,
  NOTE_RESULTS_DISAGREE
};
struct PgnNote {
  int64_t line;
  int32_t kind;
  char variant[PGN_WORD_SIZE];  // the variant's name, cut to the room
  int64_t move_number;          // a fragment's first move number
  int32_t plies;                // the moves before it
  const char* marker;           // the results that disagree
  const char* tag;
};

struct PgnReport {
  int32_t max_moves = 12;  // full moves replayed from each game
  int64_t game_count = 0;
  PgnCounts counts = {};
  PgnNote notes[PGN_NOTES] = {};
  int64_t note_count = 0;         // notes made, those past the list's room too
  int64_t malformed_line = 0;     // the last line named for a malformed tag
  int64_t memory_short_line = 0;  // where a game began whose words found no memory: the step ends
};

enum PgnGamePart : int32_t { PGN_BEFORE_MOVES = 0, PGN_IN_MOVES = 1 };

// What a game's [FEN] tags say of its position: none, an empty one, the initial position, or
// another position (one that cannot be read among them).
enum PgnFenKind : int32_t { FEN_NONE = 0, FEN_EMPTY = 1, FEN_INITIAL = 2, FEN_OTHER = 3 };

// The game being read: its tags and where its words stand.
struct PgnGameState {
  int32_t part = PGN_BEFORE_MOVES;
  int64_t first_line = 0;  // the line where the game began
  bool have_tags = false;
  bool tags_parted = false;  // a blank line, a comment or a stray line has come after them
  char tag_names[PGN_TAG_NAMES][PGN_WORD_SIZE] = {};
  int32_t tag_name_count = 0;
  bool set_up_tag = false;  // [SetUp "1"]
  int32_t fen_kind = FEN_NONE;
  char fen[PGN_FEN_SIZE] = "";  // a position other than the initial one that a [FEN] tag gives, cut to the room
  char tag_result[8] = "";
  bool other_variant = false;
  char variant[PGN_WORD_SIZE] = "";  // its name, as far as it could be read
  int32_t plies = 0;                 // moves of the main line read
  bool misfit_kept = false;          // a move number that does not fit its place is kept
  // The word read last was a move number written with one dot: a move behind it shows that it
  // stands before White's move.
  bool one_dot_number = false;
  bool one_dot_number_kept = false;
  int64_t one_dot_number_value = 0;
  int64_t one_dot_number_line = 0;
};

// The words of the game the replay reads: every move up to the plies asked for, the move
// numbers among them, and the marker. Its first room serves every ordinary game; a longer main
// line moves it into a larger one, never past what the moves asked for can fill.
struct PgnWords {
  PgnWord* words;
  int32_t count;
  int32_t room;
  ~PgnWords();
};

extern PgnReport pgn_report;
extern PgnGameState pgn_game;
extern PgnWords pgn_words;

// The file's reading and its first game start afresh.
void StartPgnFile(int32_t full_moves);
// The end of the file ends the game being read; `open_comment_line` names a comment still open.
void EndPgnGames(int64_t open_comment_line);
// Ends the game being read: its main line replayed, or the game counted as left out.
void EndOfPgnGame();
