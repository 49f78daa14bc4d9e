// Messy games beside their clean twins, through step 1 of the real binary: a stray line between
// the tags never splits a game, and no line is replayed as a game's first moves unless its moves
// begin there.
#include <gtest/gtest.h>

#include <set>

#include "tests/book_files.h"
#include "tests/row_name.h"

namespace {

// What the messy game must give, measured against the records of its clean twin.
enum class Gives { TWINS_RECORDS, NO_RECORD_OUTSIDE_THE_TWINS, NO_RECORD };

// One table row: a messy PGN text, its clean twin, and the relation the test demands between the
// records that step 1 writes for each.
struct TwinRow {
  // Describes the case; PrintTo prints it in place of the row's contents.
  std::string what;
  // Written byte for byte to games.pgn, so it may hold bytes that are not valid UTF-8, or a UTF-16
  // byte-order mark with the text behind it.
  std::string messy;
  // Run through step 1 only when gives is not NO_RECORD, and then it must yield at least one
  // record, so the comparison can never pass against nothing.
  std::string clean;  // empty for NO_RECORD
  // Picks which of the three checks at the end of the test applies.
  Gives gives;
  // Substrings, each of which must occur in the messy run's standard output; the clean run's
  // output is never searched for them.
  std::vector<std::string> shown = {};
};

// Lets gtest print a failing parameter as its description rather than as its raw fields, which
// would dump long PGN strings and non-ASCII bytes.
void PrintTo(const TwinRow& row, std::ostream* os) { *os << row.what; }

// The seven tags every game has, the result among them. The result stands only there: the
// moves of these games end without a marker, as many files have them.
const std::string SEVEN_TAGS = "[Event \"Bundesliga 2023\"]\n[Site \"Koeln\"]\n[Date \"2023.01.15\"]\n[Round \"5\"]\n"
                               "[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n";
// The leading blank line ends the tag section before it, and the moves stop without an end marker,
// so the game's result comes only from a tag.
const std::string OPEN_GAME = "\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6\n";
// Two tags and the blank line that closes them; the tag result 1-0 is why the clean twins built on
// it end in 1-0 and why a 0-1 marker after it disagrees.
const std::string TAGS = "[Event \"x\"]\n[Result \"1-0\"]\n\n";
// A variant tag plus set-up and position tags; no blank line follows, so the row adds the closing
// tags itself.
const std::string CHESS960 = "[Variant \"Chess960\"]\n[SetUp \"1\"]\n"
                             "[FEN \"qnrbbkrn/pppppppp/8/8/8/8/PPPPPPPP/QNRBBKRN w GCgc - 0 1\"]\n";
// Its moves run over two lines and end in 1-0, agreeing with TAGS; it is the clean twin for the
// rows whose first line is preceded by an invisible character.
const std::string QUEENS_GAMBIT = "1. d4 d5 2. c4 e6\n3. Nc3 Nf6 4. Bg5 Be7 1-0\n";
// The clean twin for the rows whose messy moves have no numbers, are split over three lines, or
// begin with a foreign word.
const std::string RETI = "1. Nf3 d5 2. c4 e6 3. d4 Nf6 1-0\n";
// Stands where the N of Nf3 and Nf6 stands in RETI, in the messy rows only.
const std::string CYRILLIC_KNIGHT = "\xD0\x9A";
// Used like CYRILLIC_KNIGHT in its own row.
const std::string GREEK_KNIGHT = "\xCE\x99";
// Carries no blank line of its own; OPEN_GAME's leading newline supplies the one that ends the
// tags.
const std::string PLAYERS = "[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n";
// Tags for a second game that ends 0-1, placed after a first game whose comment is left open.
const std::string BLACK_WINS = "[Event \"y\"]\n[Result \"0-1\"]\n\n";
// Odds of White's a-pawn: the moves of the open game are legal there too.
const std::string ODDS = "rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1";
// After these moves White's pawn stands on b7 with the rook on a8, so each row's move 5 captures
// on a8 and promotes; the trailing blank lets rows append "5. ..." or "1-0" directly.
const std::string UNDER_PROMOTION = "1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 ";
const std::string OPEN_QUOTE = "\xE2\x80\x9C";  // typographic quotes, as word processors write them
const std::string CLOSE_QUOTE = "\xE2\x80\x9D";
// Only the board field; each row appends the side to move, the castling rights and the counters in
// the form it tests.
const std::string INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
const std::string ELLIPSIS = "\xE2\x80\xA6";  // in UTF-8
// OPEN_GAME's moves, with a single byte where ELLIPSIS has three after black's move numbers, in
// the three spacings the ELLIPSIS rows test.
const std::string OPEN_GAME_1252 = "\n1. e4 1\x85 e5 2. Nf3 2\x85Nc6 3. Bb5 \x85 a6\n";  // saved as "ANSI"
// A game with no Variant tag of its own; the variant rows put one in front of it, and on its own
// it is the clean twin of the row that names the standard game.
const std::string ATOMIC_GAME = "[Result \"1-0\"]\n\n1. e4 d5 2. exd5 Nf6 1-0\n";
// OPEN_GAME's moves on one line, with a marker that agrees with TAGS; it is the clean twin of
// every sign row.
const std::string OPEN_WITH_RESULT = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n";

// Hand-written cases; the strings in shown are found with find, so those ending in a newline must
// also end a line in the output.
const std::vector<TwinRow> twin_rows = {
    // The rest of a tag broken across lines, or a remark, between two tags.
    {"a team tag broken before a club name with a number",
     SEVEN_TAGS + "[WhiteTeam \"SG Koeln,\n1.FC Koeln\"]\n[BlackTeam \"B\"]\n" + OPEN_GAME,
     SEVEN_TAGS + "[WhiteTeam \"SG Koeln, 1.FC Koeln\"]\n[BlackTeam \"B\"]\n" + OPEN_GAME, Gives::TWINS_RECORDS},
    {"an annotator tag broken before a league with a number",
     SEVEN_TAGS + "[Annotator \"Team round of the\n2.Bundesliga\"]\n[PlyCount \"6\"]\n" + OPEN_GAME,
     SEVEN_TAGS + "[Annotator \"Team round of the 2.Bundesliga\"]\n[PlyCount \"6\"]\n" + OPEN_GAME,
     Gives::TWINS_RECORDS},
    {"the last tag broken before a league with a number",
     SEVEN_TAGS + "[Annotator \"Team round of the\n2.Bundesliga\"]\n" + OPEN_GAME,
     SEVEN_TAGS + "[Annotator \"Team round of the 2.Bundesliga\"]\n" + OPEN_GAME, Gives::TWINS_RECORDS},
    {"a remark that begins with a capital and a square",
     SEVEN_TAGS + "Ta3 is a strange comment\n[PlyCount \"6\"]\n" + OPEN_GAME, SEVEN_TAGS + "[PlyCount \"6\"]\n" + OPEN_GAME,
     Gives::TWINS_RECORDS},
    // Such a line between a game's set-up or variant tags and the rest of its tags.
    {"a Chess960 game with a broken tag",
     "[Event \"x\"]\n" + CHESS960 + "[Annotator \"round of the\n2.Bundesliga\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. d4 d5 1-0\n",
     "", Gives::NO_RECORD, {"left out from a set-up position"}},
    {"a set-up game with a broken tag",
     "[Event \"x\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/6PK/k7 w - - 0 1\"]\n[WhiteTeam \"SG Koeln,\n1.FC Koeln\"]\n"
     "[Result \"1-0\"]\n\n1. e4 e5 2. d4 d5 1-0\n",
     "", Gives::NO_RECORD, {"1 left out from a set-up position"}},
    {"an atomic game with a remark",
     "[Event \"x\"]\n[Variant \"atomic\"]\nTa3 is a strange comment\n[Result \"1-0\"]\n\n1. e4 d5 2. exd5 Nf6 1-0\n", "",
     Gives::NO_RECORD, {"a game of the variant \"atomic\""}},
    // A first line of moves that the replay cannot read: nothing after it is replayed.
    {"a first line behind a no-break space", TAGS + "\xC2\xA0" + QUEENS_GAMBIT, TAGS + QUEENS_GAMBIT,
     Gives::NO_RECORD_OUTSIDE_THE_TWINS},
    {"a first line behind a zero-width space", TAGS + "\xE2\x80\x8B" + QUEENS_GAMBIT, TAGS + QUEENS_GAMBIT,
     Gives::NO_RECORD_OUTSIDE_THE_TWINS},
    {"a first move in Cyrillic letters",
     TAGS + CYRILLIC_KNIGHT + "f3 d5\nc4 e6\nd4 " + CYRILLIC_KNIGHT + "f6 1-0\n", TAGS + RETI,
     Gives::NO_RECORD_OUTSIDE_THE_TWINS},
    {"a first move in Greek letters", TAGS + GREEK_KNIGHT + "f3 d5\nc4 e6\nd4 " + GREEK_KNIGHT + "f6 1-0\n",
     TAGS + RETI, Gives::NO_RECORD_OUTSIDE_THE_TWINS},
    {"a first move in lower case", TAGS + "nf3 d5\ne4 dxe4\nng5 Nf6 1-0\n", TAGS + "1. Nf3 d5 2. e4 dxe4 3. Ng5 Nf6 1-0\n",
     Gives::NO_RECORD_OUTSIDE_THE_TWINS},
    {"a first word that is a NAG", TAGS + "$1 Nf3 d5\nc4 e6\nd4 Nf6 1-0\n", TAGS + RETI,
     Gives::NO_RECORD_OUTSIDE_THE_TWINS},
    {"a first word that is an ellipsis", TAGS + "\xE2\x80\xA6 Nf3 d5\nc4 e6\nd4 Nf6 1-0\n", TAGS + RETI,
     Gives::NO_RECORD_OUTSIDE_THE_TWINS},
    // A bracket inside the moves that opens no tag.
    {"a bracket at the start of a line inside a variation",
     TAGS + "1. e4 e5 2. Nf3 (2. d4 exd4\n[x] 3. c3) 2... Nc6 3. Bb5 1-0\n", TAGS + "1. e4 e5 2. Nf3 Nc6 3. Bb5 1-0\n",
     Gives::TWINS_RECORDS},
    {"a clock mark on a line of its own", TAGS + "1. e4 e5\n[%clk 0:04:55]\n2. Nf3 Nc6 1-0\n",
     TAGS + "1. e4 e5 2. Nf3 Nc6 1-0\n", Gives::TWINS_RECORDS},
    {"the next game's tags in typographic quotes after moves without a marker",
     TAGS + "1. e4 e5 2. Nf3\n\n[Event " + OPEN_QUOTE + "y" + CLOSE_QUOTE + "]\n[Result " + OPEN_QUOTE + "1-0" +
         CLOSE_QUOTE + "]\n\n1. d4 Nf6 2. c4 e6 1-0\n",
     TAGS + "1. e4 e5 2. Nf3\n\n[Event \"y\"]\n[Result \"1-0\"]\n\n1. d4 Nf6 2. c4 e6 1-0\n", Gives::TWINS_RECORDS,
     {"2 games read, 2 replayed"}},
    // Moves that do not begin at move 1: the game's beginning was lost.
    {"a fragment from move 3", TAGS + "3. Nc3 Nf6 4. Bg5 e6 1-0\n", "", Gives::NO_RECORD,
     {"1 left out whose moves do not begin at move 1\n", "Line 4: a game whose moves begin at move 3, left out\n"}},
    {"a fragment from a black move", TAGS + "23... Nc3 24. bxc3 Qa5 0-1\n", "", Gives::NO_RECORD,
     {"Line 4: a game whose moves begin at move 23, left out\n"}},
    {"a fragment without tags", "7. Nc3 Nf6 8. Nf3 d5 1/2-1/2\n", "", Gives::NO_RECORD,
     {"Line 1: a game whose moves begin at move 7, left out\n"}},
    {"a fragment whose first move has no number", TAGS + "Nf3 Nf6 3. c4 e6 4. Nc3 Be7 1-0\n", "", Gives::NO_RECORD,
     {"1 left out whose moves do not begin at move 1\n",
      "Line 4: a game whose first move number, 3, stands after 2 moves, left out\n"}},
    // A move number that does not fit the moves before it: the text from there is not the game's.
    {"a game without its marker before a game without tags", "1. e4 e5 2. Nf3 Nc6\n1. d4 d5 2. c4 e6 0-1\n",
     "1. d4 d5 2. c4 e6 0-1\n", Gives::TWINS_RECORDS, {"2 games read, 1 replayed", "1 left out without a result"}},
    {"a game with tags without its marker before a game without tags",
     TAGS + "1. e4 e5 2. Nf3 Nc6\n1. d4 d5 2. c4 e6 0-1\n", TAGS + "1. e4 e5 2. Nf3 Nc6 1-0\n\n1. d4 d5 2. c4 e6 0-1\n",
     Gives::TWINS_RECORDS, {"2 games read, 2 replayed"}},
    {"a move number that does not fit right behind one that does", TAGS + "1. e4 e5 2. 5. Nf3 Nc6 0-1\n",
     TAGS + "1. e4 e5 1-0\n", Gives::TWINS_RECORDS},
    {"a move number that does not fit after a broken tag",
     SEVEN_TAGS + "[Annotator \"Team round of the\n2.Bundesliga\"]\n\n1. e4 e5 2. 5. Nf3 Nc6 0-1\n",
     SEVEN_TAGS + "[Annotator \"Team round of the 2.Bundesliga\"]\n\n1. e4 e5 1-0\n", Gives::TWINS_RECORDS},
    {"a null move", TAGS + "1. e4 e5 2. Nc3 0000 3. Nd5 Nf6 0-1\n", TAGS + "1. e4 e5 2. Nc3 1-0\n",
     Gives::TWINS_RECORDS},
    {"a comment left open at the end of a game",
     TAGS + "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 {unclosed note\n\n" + BLACK_WINS + "1. d4 d5 2. c4 e6 {a note} 3. Nc3 Nf6 0-1\n",
     TAGS + "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n", Gives::TWINS_RECORDS},
    // An end marker against the [Result] tag: which of the two is true is not known.
    {"a marker against the result tag", TAGS + "1. e4 e5 2. Nf3 Nc6 0-1\n", "", Gives::NO_RECORD,
     {"1 left out whose end marker and Result tag disagree\n",
      "Line 4: a game whose end marker 0-1 disagrees with its Result tag 1-0, left out\n"}},
    {"a win against a draw", "[Result \"1/2-1/2\"]\n\n1. e4 e5 1-0\n", "", Gives::NO_RECORD,
     {"Line 3: a game whose end marker 1-0 disagrees with its Result tag 1/2-1/2, left out\n"}},
    {"a result tag of an unfinished game disagrees with nothing", "[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n",
     TAGS + "1. e4 e5 2. Nf3 Nc6 1-0\n", Gives::TWINS_RECORDS},
    // Set-up and variant tags whatever the letter case of their names.
    {"a position tag in another case", "[Fen \"" + ODDS + "\"]\n[Result \"1-0\"]\n\n" + OPEN_GAME + "1-0\n", "",
     Gives::NO_RECORD, {"1 left out from a set-up position"}},
    {"set-up tags in lower case", "[setup \"1\"]\n[fen \"" + ODDS + "\"]\n[Result \"1-0\"]\n\n" + OPEN_GAME + "1-0\n", "",
     Gives::NO_RECORD, {"1 left out from a set-up position"}},
    {"a set-up tag alone in lower case", "[setup \"1\"]\n[Result \"1-0\"]\n\n" + OPEN_GAME + "1-0\n", "",
     Gives::NO_RECORD, {"1 left out from a set-up position"}},
    {"a variant tag in lower case", "[variant \"crazyhouse\"]\n[Result \"1-0\"]\n\n" + OPEN_GAME + "1-0\n", "",
     Gives::NO_RECORD, {"a game of the variant \"crazyhouse\""}},
    // A promotion whose piece cannot be read ends the replay; one written without a piece is the queen's.
    {"a promotion piece in brackets", TAGS + UNDER_PROMOTION + "5. bxa8(N) e5 6. Nb6 axb6 1-0\n",
     TAGS + UNDER_PROMOTION + "1-0\n", Gives::TWINS_RECORDS, {"ParsePgn : move bxa8 couldn't be converted"}},
    {"a promotion piece behind a slash", TAGS + UNDER_PROMOTION + "5. bxa8/N e5 6. Nb6 axb6 1-0\n",
     TAGS + UNDER_PROMOTION + "1-0\n", Gives::TWINS_RECORDS},
    {"a promotion piece behind a colon", TAGS + UNDER_PROMOTION + "5. bxa8:N e5 6. Nb6 axb6 1-0\n",
     TAGS + UNDER_PROMOTION + "1-0\n", Gives::TWINS_RECORDS},
    {"a promotion piece behind a blank", TAGS + UNDER_PROMOTION + "5. bxa8 =N e5 6. Nb6 axb6 1-0\n",
     TAGS + UNDER_PROMOTION + "1-0\n", Gives::TWINS_RECORDS},
    {"a promotion without its piece", TAGS + UNDER_PROMOTION + "5. bxa8 e5 6. Qxa7 1-0\n",
     TAGS + UNDER_PROMOTION + "5. bxa8=Q e5 6. Qxa7 1-0\n", Gives::TWINS_RECORDS},
    // What ordinary readers keep.
    {"castling with a NAG or an evaluation",
     TAGS + "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O$1 Nf6 5. d3 O-O+= 6. Bg5 h6 1-0\n",
     TAGS + "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6 5. d3 O-O 6. Bg5 h6 1-0\n", Gives::TWINS_RECORDS},
    {"a set-up game without its marker before a game with new tags",
     "[Event \"study\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/6PK/k7 w - - 0 1\"]\n\n1. Kg3 Kb2 2. Kf4\n\n" +
         PLAYERS + OPEN_GAME,
     PLAYERS + OPEN_GAME, Gives::TWINS_RECORDS, {"1 left out from a set-up position"}},
    // A position tag that names the initial position sets nothing up.
    {"a set-up tag with the initial position", SEVEN_TAGS + "[SetUp \"1\"]\n[FEN \"" + INITIAL + " w KQkq - 0 1\"]\n" +
     OPEN_GAME, SEVEN_TAGS + OPEN_GAME, Gives::TWINS_RECORDS, {"0 left out from a set-up position"}},
    {"the initial position without move counters", SEVEN_TAGS + "[SetUp \"1\"]\n[FEN \"" + INITIAL + " w KQkq -\"]\n" +
     OPEN_GAME, SEVEN_TAGS + OPEN_GAME, Gives::TWINS_RECORDS},
    {"the initial position with other counters and blanks", SEVEN_TAGS + "[FEN \" " + INITIAL + "  w KQkq - 3 7 \"]\n" +
     OPEN_GAME, SEVEN_TAGS + OPEN_GAME, Gives::TWINS_RECORDS},
    {"an empty position tag", SEVEN_TAGS + "[SetUp \"0\"]\n[FEN \"\"]\n" + OPEN_GAME, SEVEN_TAGS + OPEN_GAME,
     Gives::TWINS_RECORDS},
    {"the initial position with other castling rights", SEVEN_TAGS + "[FEN \"" + INITIAL + " w Kkq - 0 1\"]\n" +
     OPEN_GAME, "", Gives::NO_RECORD, {"1 left out from a set-up position"}},
    {"a position tag that cannot be read", SEVEN_TAGS + "[FEN " + INITIAL + " w KQkq - 0 1]\n" + OPEN_GAME, "",
     Gives::NO_RECORD, {"1 left out from a set-up position"}},
    {"a set-up tag with an empty position tag", SEVEN_TAGS + "[SetUp \"1\"]\n[FEN \"\"]\n" + OPEN_GAME, "",
     Gives::NO_RECORD, {"1 left out from a set-up position"}},
    // Black's move numbers with the ellipsis character.
    {"black move numbers with an ellipsis and a blank",
     SEVEN_TAGS + "\n1. e4 1" + ELLIPSIS + " e5 2. Nf3 2" + ELLIPSIS + " Nc6 3. Bb5 3" + ELLIPSIS + " a6\n",
     SEVEN_TAGS + OPEN_GAME, Gives::TWINS_RECORDS},
    {"black move numbers with an ellipsis and no blank",
     SEVEN_TAGS + "\n1. e4 1" + ELLIPSIS + "e5 2. Nf3 2" + ELLIPSIS + "Nc6 3. Bb5 3" + ELLIPSIS + "a6\n",
     SEVEN_TAGS + OPEN_GAME, Gives::TWINS_RECORDS},
    {"a lone ellipsis before black moves", SEVEN_TAGS + "\n1. e4 " + ELLIPSIS + " e5 2. Nf3 2. " + ELLIPSIS +
     " Nc6 3. Bb5 " + ELLIPSIS + "a6\n", SEVEN_TAGS + OPEN_GAME, Gives::TWINS_RECORDS},
    {"ellipses of the Windows code page", SEVEN_TAGS + OPEN_GAME_1252, SEVEN_TAGS + OPEN_GAME, Gives::TWINS_RECORDS},
    // A move number's dots: one dot before a move stands before White's move.
    {"a comment left open before a game without tags",
     "1. e4 e5 2. Nf3 {oops 1-0\n\n1. d4 d5 {x} 2. c4 e6 0-1\n", "", Gives::NO_RECORD,
     {"1 left out without a result"}},
    {"a comment left open before a game with tags",
     TAGS + "1. e4 e5 2. Nf3 {oops\n\n" + BLACK_WINS + "1. d4 d5 {x} 2. c4 e6 0-1\n", TAGS + "1. e4 e5 2. Nf3 1-0\n",
     Gives::TWINS_RECORDS},
    {"a white move number before a black move", TAGS + "1. e4 e5 2. Nf3 2.Nc6 3. Bb5 a6 0-1\n",
     TAGS + "1. e4 e5 2. Nf3 1-0\n", Gives::TWINS_RECORDS},
    {"black move numbers of every other form",
     TAGS + "1. e4 1... e5 2. Nf3 2. ... Nc6 3. Bb5 3" + ELLIPSIS + " a6 4 Ba4 4 Nf6 1-0\n",
     TAGS + "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 1-0\n", Gives::TWINS_RECORDS},
    // Variant tags whose value cannot be read as a string.
    {"a variant in typographic quotes", "[Variant " + OPEN_QUOTE + "Atomic" + CLOSE_QUOTE + "]\n" + ATOMIC_GAME, "",
     Gives::NO_RECORD, {"a game of the variant \"" + OPEN_QUOTE + "Atomic" + CLOSE_QUOTE + "\", left out"}},
    {"a variant in single quotes", "[Variant 'atomic']\n" + ATOMIC_GAME, "", Gives::NO_RECORD,
     {"a game of the variant \"'atomic'\", left out"}},
    {"a variant without quotes", "[Variant atomic]\n" + ATOMIC_GAME, "", Gives::NO_RECORD,
     {"a game of the variant \"atomic\", left out"}},
    {"a variant in escaped quotes", "[Variant \\\"Atomic\\\"]\n" + ATOMIC_GAME, "", Gives::NO_RECORD,
     {"1 left out from a set-up position"}},
    {"the standard game named in typographic quotes",
     "[Variant " + OPEN_QUOTE + "Standard" + CLOSE_QUOTE + "]\n" + ATOMIC_GAME, ATOMIC_GAME, Gives::TWINS_RECORDS},
    // Figurines, words of other scripts and null moves are no annotation signs.
    {"a word of Cyrillic letters among the moves", TAGS + "1. e4 e5 2. Nf3 \xD1\x85\xD0\xBE\xD1\x80\xD0\xBE\xD1\x88\xD0\xBE Nc6 3. Bb5 1-0\n",
     TAGS + "1. e4 e5 2. Nf3 1-0\n", Gives::TWINS_RECORDS},
    {"a promotion to a figurine", TAGS + UNDER_PROMOTION + "5. bxa8\xE2\x99\x98 e5 6. Nb6 axb6 1-0\n",
     TAGS + UNDER_PROMOTION + "1-0\n", Gives::TWINS_RECORDS},
    {"a null move of two dashes", TAGS + "1. e4 e5 2. Nc3 -- 3. Nd5 Nf6 0-1\n", TAGS + "1. e4 e5 2. Nc3 1-0\n",
     Gives::TWINS_RECORDS},
};

// Annotation signs that name no move, as words of their own and right behind a move.
const char* const SIGNS[] = {"=\u221e", "=/\u221e", "=~", "~=", "~~", "\u2192", "\u2191", "\u21c6",
                             "\u25a1", "\u2206", "\u2295", "\u2313", "\u2248", "+\u2212", "\u2212+"};

// Two rows per sign: the sign as a word of its own after a move, and the sign glued onto the move;
// both must give exactly the records of OPEN_WITH_RESULT.
std::vector<TwinRow> SignRows() {
  std::vector<TwinRow> rows;
  for (const char* sign : SIGNS) {
    const std::string s = sign;
    // rows holds two entries per sign already pushed, so rows.size() / 2 + 1 is the sign's place
    // in SIGNS counting from 1, and both rows of one sign share it: before the third sign, size 4
    // gives 4 / 2 + 1 = 3.
    const std::string what = "sign " + std::to_string(rows.size() / 2 + 1) + ", " + s + ",";
    // The sign is surrounded by blanks, so the reader meets it as a separate token after e4 and
    // after Nc6.
    rows.push_back({what + " as a word", TAGS + "1. e4 " + s + " e5 2. Nf3 Nc6 " + s + " 3. Bb5 a6 1-0\n",
                    TAGS + OPEN_WITH_RESULT, Gives::TWINS_RECORDS});
    // No blank before the sign, so it is attached to e4 and Nc6 and must be split off without
    // losing the move.
    rows.push_back({what + " behind a move", TAGS + "1. e4" + s + " e5 2. Nf3 Nc6" + s + " 3. Bb5 a6 1-0\n",
                    TAGS + OPEN_WITH_RESULT, Gives::TWINS_RECORDS});
  }
  return rows;
}

// The text in UTF-16 with its byte-order mark, as Windows writes a file it calls "Unicode".
std::string Utf16(const std::string& utf8, bool big_endian) {
  // The byte-order mark comes first, big endian writing the high byte first; each unit below
  // follows the same order.
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  // Appends one 16-bit code unit as two bytes; callers pass only values up to 0xFFFF, so u >> 8
  // holds the whole high byte.
  auto unit = [&](uint32_t u) {
    const char high = char(u >> 8), low = char(u & 0xFF);
    out += big_endian ? std::string{high, low} : std::string{low, high};
  };
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The count of bytes comes from the lead byte alone: 0xF0 and up starts four, 0xE0 three, 0xC0
    // two; anything below 0xC0 is taken as a one-byte character.
    const size_t bytes = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits: 0x3F >> 1 = 0x1F for two bytes, 0x0F for three,
    // 0x07 for four; for example a lead byte 0xC3 leaves 0x03.
    uint32_t code = bytes == 1 ? c : c & (0x3F >> (bytes - 1));
    // Each continuation byte adds six bits: a lead byte 0xC3 followed by 0x80 gives 0x03 << 6 |
    // 0x00 = 0xC0.
    for (size_t k = 1; k < bytes; k++) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += bytes;
    // Code points above the 16-bit range need a surrogate pair: 0x10000 becomes 0xD800 then
    // 0xDC00, and 0x10437 becomes 0xD801 then 0xDC37.
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      // Code points up to 0xFFFF fit a single unit, ASCII included, so CR and LF keep their place
      // in the text.
      unit(code);
    }
  }
  return out;
}

// Two games with a name outside ASCII, a sign beyond the first 65,536 in a comment, a malformed
// tag and Windows line ends.
const std::string UNICODE_GAMES = "[Event \"x\"]\r\n[White \"J\xC3\xBCrgen\"]\r\n[Black \"B\r\n[Result \"1-0\"]\r\n\r\n"
                                  "1. e4 {\xF0\x9F\x98\x80} e5 2. Nf3 Nc6 1-0\r\n\r\n" + BLACK_WINS + "1. d4 d5 0-1\r\n";

// The same two games in both byte orders; each clean twin is the UTF-8 text itself, so reading
// UTF-16 must give exactly the records of the UTF-8 file, and the output must show the White tag
// in UTF-8, both games replayed and the broken Black tag reported as malformed.
std::vector<TwinRow> Utf16Rows() {
  std::vector<TwinRow> rows;
  // Little endian comes first, so its row precedes the big-endian row.
  for (bool big_endian : {false, true})
    rows.push_back({big_endian ? "a file in UTF-16 big endian" : "a file in UTF-16 little endian",
                    Utf16(UNICODE_GAMES, big_endian), UNICODE_GAMES, Gives::TWINS_RECORDS,
                    {"[White \"J\xC3\xBCrgen\"]\r\n", "2 games read, 2 replayed",
                     "\nLine 3: a malformed tag, read as far as it goes\n"}});
  return rows;
}

// The hand-written table, then the sign rows, then the UTF-16 rows, in that order; this is the
// order in which the suite's instances are generated.
std::vector<TwinRow> AllTwinRows() {
  std::vector<TwinRow> rows = twin_rows;
  for (const std::vector<TwinRow>& more : {SignRows(), Utf16Rows()}) rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// Cuts step 1's file into consecutive 16-byte records for comparison as strings; a tail shorter
// than 16 bytes is dropped, and an empty file gives no records.
std::vector<std::string> RecordsOf(const std::string& temp) {
  std::vector<std::string> records;
  // Testing at + 16 <= size, rather than subtracting from size, stays correct when the file is
  // shorter than one record: a 40-byte file gives records at 0 and 16 and drops the last 8 bytes.
  for (size_t at = 0; at + 16 <= temp.size(); at += 16) records.push_back(temp.substr(at, 16));
  return records;
}

// The records step 1 writes for the file, and its output.
std::vector<std::string> StepOne(const std::string& pgn, std::string& out) {
  ScratchDir dir;
  WriteBytes(dir.path + "/games.pgn", pgn);
  // Runs the binary with -pgnsource games.pgn in that directory; a non-zero exit is reported
  // together with both output streams, and the records are read anyway.
  const BinaryResult result = RunTolvarIn(dir, {"-pgnsource", "games.pgn"});
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  // Only standard output is handed back, so the shown strings are searched for in it alone.
  out = result.out;
  // temp.dat is the file the records are read from, relative to the scratch directory.
  return RecordsOf(ReadBytes(dir.path + "/temp.dat"));
}

// Runs once for each row of AllTwinRows.
class PgnTwins : public testing::TestWithParam<TwinRow> {};

TEST_P(PgnTwins, GiveNoRecordOutsideTheirCleanTwin) {
  const TwinRow& row = GetParam();
  std::string out;
  const std::vector<std::string> messy = StepOne(row.messy, out);
  // Checked before the split on gives, so shown applies to every kind of row, including NO_RECORD
  // rows whose clean text is empty.
  for (const std::string& text : row.shown) EXPECT_NE(out.find(text), std::string::npos) << text << out;
  // NO_RECORD rows end here, so their clean text never reaches the binary.
  if (row.gives == Gives::NO_RECORD) {
    EXPECT_EQ(messy.size(), 0u);
    return;
  }
  std::string clean_out;
  const std::vector<std::string> clean = StepOne(row.clean, clean_out);
  // Without this, an empty clean result would let NO_RECORD_OUTSIDE_THE_TWINS pass for a messy
  // result that is also empty, and would make a broken clean twin look like a match.
  ASSERT_FALSE(clean.empty()) << clean_out;
  if (row.gives == Gives::TWINS_RECORDS) {
    // Exact equality compares order and count as well as content, so a record the messy run writes
    // twice, or in another order, fails.
    EXPECT_TRUE(messy == clean) << messy.size() << " records, the twin " << clean.size();
    return;
  }
  // For NO_RECORD_OUTSIDE_THE_TWINS, the messy run may write fewer records, repeat them, or
  // reorder them, but each one must be among the clean run's records; for example, a messy run
  // that stops replaying at its unreadable first line passes with no records at all.
  const std::set<std::string> allowed(clean.begin(), clean.end());
  for (size_t i = 0; i < messy.size(); i++) EXPECT_TRUE(allowed.count(messy[i])) << "record " << i << " is not the twin's";
}

// Each row becomes one instance, named by RowName<TwinRow>.
INSTANTIATE_TEST_SUITE_P(Pgn, PgnTwins, testing::ValuesIn(AllTwinRows()), RowName<TwinRow>);

}  // namespace
