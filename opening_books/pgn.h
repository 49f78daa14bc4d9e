// Book building, step 1: a PGN collection read line by line through a small tokenizer that
// parts tags from movetext and drops comments and variations, and each game's first full moves
// of the main line replayed into the temporary file.
#pragma once
#include <cstdint>

constexpr int32_t PGN_TEXT_SIZE = 16640;  // characters of one tag's text, the terminator included;
                                          // the main line's first room
constexpr int32_t PGN_WORD_SIZE = 32;     // a longer word is cut to this size less one
constexpr int32_t PGN_NOTES = 64;         // notes named one by one; the others are counted
constexpr int32_t PGN_TAG_NAMES = 32;     // the names of a longer block are not all looked at

// PGN_TAG_HEAD: a bracket inside the moves, whose name may yet show it to open a tag.
enum PgnState : int32_t { PGN_IDLE = 0, PGN_TAG = 1, PGN_TAG_STRING = 2, PGN_MOVETEXT = 3, PGN_TAG_HEAD = 4 };
// Text outside the tags that is no part of the main line: a comment in braces, or one to the end
// of the line (';', or a line that starts with '%'), or a bracket inside the moves that opens no
// tag ([%clk 0:04:55]), to its closing bracket or the line end.
enum PgnComment : int32_t { PGN_NO_COMMENT = 0, PGN_BRACE_COMMENT = 1, PGN_LINE_COMMENT = 2, PGN_BRACKET_COMMENT = 3 };

// How the games of the file fared; printed at the end of the step.
struct PgnCounts {
  int64_t replayed;   // games with a result, from the initial position
  int64_t stopped;    // of those, games whose replay stopped at a move that could not be converted
  int64_t no_result;  // games that end in '*' or name no result at all
  int64_t set_up;     // games from a set-up position ([FEN], [SetUp "1"]) or of another variant
  int64_t no_moves;   // games of tags, or of tags and comments, without movetext
  int64_t fragments;  // games whose moves begin at another move than the first
};

// What the end of the step names by its line: a flaw passed over, or a game left out for a
// reason the counts do not tell.
enum PgnNoteKind : int32_t { NOTE_MALFORMED_TAG, NOTE_NO_MOVES, NOTE_VARIANT, NOTE_OPEN_COMMENT, NOTE_FRAGMENT };
struct PgnNote {
  int64_t line;
  int32_t kind;
  char variant[PGN_WORD_SIZE];  // the variant's name, cut to the room
  int64_t move_number;          // where a fragment's moves begin
};

// What the reader knows of the file: where it stands, the comment it is in and how the games
// fared. Lines and games are counted in 64 bits: a stream may pass 2^31 lines.
struct PgnFileState {
  int32_t max_moves = 12;  // full moves replayed from each game
  int64_t line = 1;        // the line of the character being read
  bool at_line_start = true;
  int32_t comment = PGN_NO_COMMENT;
  int64_t comment_line = 0;    // the line where the brace comment being read began
  int64_t malformed_line = 0;  // the last line named for a malformed tag
  int32_t held = 0;            // a backslash, or a backslash and a quote, not yet fed on
  int64_t game_count = 0;
  PgnCounts counts = {};
  PgnNote notes[PGN_NOTES] = {};
  int64_t note_count = 0;  // notes made, those past the list's room too
  int64_t memory_short_line = 0;  // where a game began whose moves found no memory: the step ends
};

// The tag being read. A PGN string holds no line end, so a tag ends on its line at the latest.
struct PgnTagState {
  int32_t state = PGN_IDLE;  // PGN_TAG or PGN_TAG_STRING while a tag is read
  int32_t length = 0;        // of pgn_tag_text
  int32_t bracket_depth = 0;
  int32_t strings = 0;      // strings closed
  bool flawed = false;      // a NUL byte, no string or more than one, text after the string
  bool reported = false;    // the long tag string has been shown once
  int32_t name_length = 0;  // of a bracket inside the moves, while it may yet open a tag
  bool name_ended = false;
};

// What the reader knows of the game being read: its tags, and the words of its main line that
// the replay reads (the moves up to the plies asked for, and the marker, each cut to a word's
// room) in pgn_text, so that no length of the text around them crowds them out.
struct PgnGameState {
  int32_t state = PGN_IDLE;  // PGN_MOVETEXT once the movetext has begun
  int64_t first_line = 0;    // the line where the game began
  bool have_tags = false;
  bool tags_parted = false;  // a blank line, a comment or a stray line has come after them
  int64_t first_number = -1;  // the move number before the first move, -1 for none
  int64_t moves_line = 0;     // the line of the first move, 0 until it is read
  char tag_names[PGN_TAG_NAMES][PGN_WORD_SIZE] = {};
  int32_t tag_name_count = 0;
  bool set_up = false;
  char tag_result[8] = "";
  char variant[PGN_WORD_SIZE] = "";  // empty for the standard game
  int32_t variation_depth = 0;
  char word[PGN_WORD_SIZE] = "";  // the main line's word being read: a termination marker ends the game
  int32_t word_length = 0;
  bool word_at_line_start = false;
  int32_t length = 0;      // of pgn_text
  int32_t word_start = 0;  // where the text's last word begins
  int32_t moves_kept = 0;
};

extern PgnFileState pgn_file;
extern PgnTagState pgn_tag;
extern PgnGameState pgn_game;
// The main line's kept words, zero-terminated. Its first room serves every ordinary game; a
// longer main line moves it into a larger one, never past what the moves asked for and the
// marker fill, so that no move up to the plies asked for is dropped.
struct PgnText {
  char* text;
  int32_t room;  // bytes at text
  ~PgnText();
};

// The texts stand beside their records: a record is reset whole, a text by its first byte.
extern char pgn_tag_text[PGN_TEXT_SIZE];
extern PgnText pgn_text;

// Blanks and control characters part the words of a game's text. A byte above 127 belongs to
// its word: a figurine (a knight sign before f3, in UTF-8) must not leave a pawn move behind.
inline bool IsPgnSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// False when the PGN file cannot be read, is the temporary file itself, or the temporary file
// is not written whole.
bool PgnToTempFile(const char* pgn_name, const char* temp_name, int32_t full_moves);
void PgnTokenizerPutChar(char c);
// The file's reading and its first game start afresh: nothing of an earlier file carries over.
void StartPgnFile(int32_t full_moves);
// Ends the game being read: its main line replayed, or the game counted as left out.
void EndOfPgnGame();
// Replays the main line from the start position and adds one temporary record per move played;
// false when it stopped at a move that could not be converted.
bool ParsePgn(const char* movetext, int32_t full_moves, const char* result_text);

// False for a word the replay passes over: a move number, a NAG, a mark or an evaluation.
bool WordHoldsMove(const char* word);
// The number of a word that begins with a move number (12. 12... 12.e4, 12 alone), capped at
// 2^31 - 1; -1 for any other word.
int64_t MoveNumberOf(const char* word);
// Whether the replay of the text makes a move: its first move is one from the initial position.
// Nothing is printed.
bool ReplayReadsAMove(const char* movetext);

// Copies the next word of the text into `word` (empty at the end of the text); returns where
// it stops.
const char* NextPgnWord(const char* at, char word[PGN_WORD_SIZE]);
// "1-0", "0-1", "1/2-1/2" or "*": the marker that ends a game's movetext.
bool IsTerminationMarker(const char* word);
