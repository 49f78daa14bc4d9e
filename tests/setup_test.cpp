/*
 * Checks how the board set-up reads position text. SetUpText runs SetBoard with standard output
 * captured, so each test can require silence or an exact message. The board fields are then
 * compared, and CheckInvariants, whose empty result means the position is consistent, runs after
 * most set-ups. The tests cover the side, castling and en passant fields, runs of blanks, the
 * start position, malformed and truncated texts, clearing of search tables and fuzzed input.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board_and_moves/keys.h"
#include "board_and_moves/setup.h"
#include "search/evaluate.h"
#include "search/ordering.h"
#include "search/pawns.h"
#include "tests/invariants.h"

namespace {
// Only the placement field; rows append the side and any later fields themselves.
const char* const start_placement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Sets the board up and returns what the set-up printed.
std::string SetUpText(const std::string& text) {
  testing::internal::CaptureStdout();
  SetBoard(board, text.c_str());
  return testing::internal::GetCapturedStdout();
}

struct StateRow {
  std::string text;
  int wtm, castling, ep_square;
};

TEST(SetBoard, SideCastlingAndEnPassantFields) {
  const std::string start = start_placement;
  // The rows show the side read only after a blank or tab, an upper-case B taken as White, and an
  // en passant square kept only for the side able to take on it: e3 with Black to move stays, with
  // White to move it becomes 0.
  const std::vector<StateRow> rows = {
      {start + " w", 1, 0, 0},
      {start + " b KQkq - 0 1", 0, 15, 0},
      {start + "  b", 0, 0, 0},
      {start + "\tb", 0, 0, 0},
      {start + " B", 1, 0, 0},
      {start + "b KQkq", 1, 15, 0},  // a side letter glued to the placement is passed over as White's
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR \t b\t\tKQkq  \te3", 0, 15, E3},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", 0, 15, E3},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3", 1, 15, 0},
      {"rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6", 1, 15, E6},
      {"4k2r/8/8/8/8/8/8/4K3 b kq -", 0, 8, 0},
      {start + " w QK", 1, 1, 0},
      {start + " w Kq", 1, 6, 0},
      {start + " w \t-\t- 0 1", 1, 0, 0},
      {start + " w", 1, 0, 0},
      {start + " b KQ", 0, 3, 0},
  };
  for (const auto& row : rows) {
    // Every row must set up without printing a message.
    EXPECT_EQ(SetUpText(row.text), "") << row.text;
    EXPECT_EQ(board.wtm, row.wtm) << row.text;
    EXPECT_EQ(board.castling, row.castling) << row.text;
    EXPECT_EQ(board.ep_square, row.ep_square) << row.text;
    EXPECT_EQ(CheckInvariants(board, board.wtm), "") << row.text;
  }
}

// Any run of blanks and tabs between the fields, and behind the last, sets up what one blank
// does.
TEST(SetBoard, BlankRunsPartTheFieldsAsOneBlankDoes) {
  const std::vector<std::string> texts = {
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
      "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1",
      "4k2r/8/8/8/8/8/8/4K3 b k -",
      "4k3/8/8/8/8/8/8/4K3 b",
  };
  // A fixed seed repeats the same runs on every execution.
  std::mt19937 rng(50);
  auto blank_run = [&rng]() {
    std::string run;
    // Each run is one to four characters, each a blank or a tab: rng() % 4 of 2 gives three.
    for (unsigned n = 1 + rng() % 4; n > 0; n--) run += rng() % 2 ? ' ' : '\t';
    return run;
  };
  for (int trial = 0; trial < 400; trial++) {
    const std::string& text = texts[trial % texts.size()];
    SetUpText(text);
    // Reference fields come from the text with single blanks.
    const int wtm = board.wtm, castling = board.castling, ep_square = board.ep_square;
    const uint64_t hashcode = board.hashcode;
    std::string parted;
    for (char c : text) parted += c == ' ' ? blank_run() : std::string(1, c);
    // Half the trials also end with a trailing run.
    if (rng() % 2) parted += blank_run();
    EXPECT_EQ(SetUpText(parted), "") << parted;
    EXPECT_EQ(board.wtm, wtm) << parted;
    EXPECT_EQ(board.castling, castling) << parted;
    EXPECT_EQ(board.ep_square, ep_square) << parted;
    EXPECT_EQ(board.hashcode, hashcode) << parted;
  }
}

TEST(SetBoard, StartPositionFields) {
  SetStartPosition();
  EXPECT_EQ(board.castling, 15);
  EXPECT_EQ(board.material, 0);
  EXPECT_EQ(board.white_piece_count, 7);
  EXPECT_EQ(board.black_piece_count, 7);
  EXPECT_EQ(board.white_pawn_count, 8);
  EXPECT_EQ(board.black_pawn_count, 8);
  EXPECT_EQ(board.piece_count[1][KNIGHT], 2);
  EXPECT_EQ(board.piece_count[0][QUEEN], 1);
  EXPECT_EQ(board.white_king_sq, 4);
  EXPECT_EQ(board.black_king_sq, 60);
  EXPECT_EQ(board.sq[D1], QUEEN);
  EXPECT_EQ(board.sq[G8], -KNIGHT);
  EXPECT_EQ(board.psq_score, 0);
  EXPECT_EQ(board.hash_age, 0);
  EXPECT_EQ(CheckInvariants(board, 1), "");
}

struct MessageRow {
  std::string text, messages;
};

TEST(SetBoard, MalformedTextsReportAndGoOn) {
  const std::vector<MessageRow> rows = {
      {"8/8/8/8/8/8/8/8 w", "Error in position : king not found\n"},
      {"", "Error in epd decoding 0\nError in position : king not found\n"},
      {"rnbqkbnr/pppppppp/8/8 w", "Error in epd decoding 32\nError in position : king not found\n"},
      {"rnbqkbn/rpppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "Error in epd decoding 7\n"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN9 w", "Error in epd decoding 63\n"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKB8 w", "Error in epd decoding 70\n"},
      {"rnbqkbnr/ppp0ppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", ""},
      {"4k3/8/8/8/8/8/8/4K2\tb", "Error in epd decoding 63\n"},  // the tab parts the fields: b is no bishop
  };
  for (const auto& row : rows) {
    // Everything printed is compared, so a missing or extra line fails the row; the board must
    // still be consistent after every report.
    EXPECT_EQ(SetUpText(row.text), row.messages) << row.text;
    EXPECT_EQ(CheckInvariants(board, board.wtm), "") << row.text;
  }
}

TEST(SetBoard, EmptyBoardKeys) {
  // With no pieces the hashcode holds only the side key, and the pawn hashcode stays 0.
  SetUpText("8/8/8/8/8/8/8/8 w");
  EXPECT_EQ(board.white_king_sq, 0);
  EXPECT_EQ(board.black_king_sq, 0);
  EXPECT_EQ(board.material, 0);
  EXPECT_EQ(board.hashcode, wtm_key);
  EXPECT_EQ(board.pawn_hashcode, 0u);
  // An empty text also leaves no piece and White to move.
  SetUpText("");
  EXPECT_EQ(board.all, 0u);
  EXPECT_EQ(board.wtm, 1);
}

TEST(SetBoard, TextEndingEarlyReadsNothingBeyond) {
  for (const char* text : {"4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3 ", "4k3/8/8/8/8/8/8/4K3 b",
                           "4k3/8/8/8/8/8/8/4K3 b ", "4k3/8/8/8/8/8/8/4K3 b Kk", "4k3/8/8/8/8/8/8/4K3 w - e",
                           "4k3/8/8/8/8/8/8/4K3 \t ", "4k3/8/8/8/8/8/8/4K3\t\tb\t"}) {
    std::string exact(text);  // a heap copy of exactly the text's length, so an overread is caught
    char* copy = new char[exact.size() + 1];
    // end() + 1 also copies the terminating null that std::string keeps after its characters.
    std::copy(exact.begin(), exact.end() + 1, copy);
    testing::internal::CaptureStdout();
    SetBoard(board, copy);
    // The messages are dropped; only reads outside the copy matter here.
    testing::internal::GetCapturedStdout();
    delete[] copy;
    EXPECT_EQ(CheckInvariants(board, board.wtm), "") << text;
  }
}

TEST(SetBoard, ClearsSearchTables) {
  // Nonzero values are planted first, so the checks below show that the set-up reset them, with
  // lazy_margin back to 2000.
  pawn_hash_table[5].key = 77;
  history[1][100] = 9;
  lazy_margin = 2600;
  SetUpText("4k3/8/8/8/8/8/8/4K3 w");
  uint64_t key = pawn_hash_table[5].key;  // a packed field: read by value
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(history[1][100], 0u);
  EXPECT_EQ(lazy_margin, 2000);
}

// Random bytes and mangled FEN texts never make the set-up read or write outside its arrays
// (the sanitizers watch), and the position is always consistent afterwards.
TEST(SetBoard, FuzzedTexts) {
  std::mt19937 rng(12345);
  const std::string alphabet = "pnbrqkPNBRQK12345678/ 0-9wbKQkqabcdefgh36\t";
  for (int trial = 0; trial < 3000; trial++) {
    std::string text;
    // Lengths run from 0 to 119, so the empty text is tried as well.
    int length = rng() % 120;
    for (int i = 0; i < length; i++)
      text += trial % 2 ? char(1 + rng() % 255) : alphabet[rng() % alphabet.size()];
    SetUpText(text);
    // ASSERT ends the test at the first inconsistent position and prints the text that caused it.
    ASSERT_EQ(CheckInvariants(board, board.wtm), "") << text;
  }
}
}  // namespace
