// The book at play: a book built from a few hundred games by the real jobs, and the engine
// started in that directory plays its first moves from it as White and as Black, then
// searches once the book has nothing to say; learn.txt in that directory outranks the games.
#include <gtest/gtest.h>
#include <utime.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/book_building.h"
#include "tests/engine_session.h"
#include "tests/run_binary.h"
#include "tests/thinking_lines.h"

namespace {

struct Ply {
  const char* san;
  const char* coordinates;
};
using Line = std::vector<Ply>;

// Every game of the collection follows one of these lines for three moves.
const std::vector<Line> lines = {
    {{"e4", "e2e4"}, {"e5", "e7e5"}, {"Nf3", "g1f3"}, {"Nc6", "b8c6"}, {"Bb5", "f1b5"}, {"a6", "a7a6"}},
    {{"e4", "e2e4"}, {"c5", "c7c5"}, {"Nf3", "g1f3"}, {"d6", "d7d6"}, {"d4", "d2d4"}, {"cxd4", "c5d4"}},
    {{"e4", "e2e4"}, {"e6", "e7e6"}, {"d4", "d2d4"}, {"d5", "d7d5"}, {"Nc3", "b1c3"}, {"Nf6", "g8f6"}},
    {{"d4", "d2d4"}, {"d5", "d7d5"}, {"c4", "c2c4"}, {"e6", "e7e6"}, {"Nc3", "b1c3"}, {"Nf6", "g8f6"}},
    {{"d4", "d2d4"}, {"Nf6", "g8f6"}, {"c4", "c2c4"}, {"g6", "g7g6"}, {"Nc3", "b1c3"}, {"Bg7", "f8g7"}},
    {{"c4", "c2c4"}, {"e5", "e7e5"}, {"Nc3", "b1c3"}, {"Nf6", "g8f6"}, {"g3", "g2g3"}, {"d5", "d7d5"}},
    {{"Nf3", "g1f3"}, {"d5", "d7d5"}, {"g3", "g2g3"}, {"Nf6", "g8f6"}, {"Bg2", "f1g2"}, {"e6", "e7e6"}},
};

constexpr int GAMES = 350;

std::string Collection() {
  const char* const results[4] = {"1-0", "0-1", "1/2-1/2", "1-0"};
  std::string pgn;
  for (int g = 0; g < GAMES; g++) {
    const Line& line = lines[size_t(g) % lines.size()];
    std::string movetext;
    for (size_t p = 0; p < line.size(); p++)
      movetext += (p % 2 ? " " : (p ? " " : "") + std::to_string(p / 2 + 1) + ". ") + line[p].san;
    pgn += PgnGame(movetext, results[(size_t(g) / lines.size()) % 4]);
  }
  return pgn;
}

// The line whose first plies are these moves.
const Line* LineOf(const std::vector<std::string>& played) {
  for (const Line& line : lines) {
    bool same = played.size() <= line.size();
    for (size_t p = 0; same && p < played.size(); p++) same = played[p] == line[p].coordinates;
    if (same) return &line;
  }
  return nullptr;
}

struct Answer {
  std::string move;     // the "move " answer
  std::string listing;  // the book listing, "" when none
  bool searched = false;  // a thinking line was printed
};

// What the engine printed after the last time it received the line.
Answer AnswerAfter(EngineSession& engine, const std::string& line) {
  EXPECT_TRUE(engine.WaitFor("\nmove ", 60)) << "no move after " << line;
  EXPECT_TRUE(engine.Sync());
  const std::string& out = engine.Output();
  const std::string text = out.substr(out.rfind("Process Queue Line [" + line + "]"));
  Answer answer;
  size_t at = text.find("\nmove ");
  if (at != std::string::npos) answer.move = text.substr(at + 6, text.find('\n', at + 6) - at - 6);
  const std::string head = "Best book moves in this position : ";
  at = text.find(head);
  if (at != std::string::npos) answer.listing = text.substr(at + head.size(), text.find('\n', at) - at - head.size());
  ThinkingLine line;
  for (const std::string& printed : SplitLines(text)) answer.searched |= ParseThinkingLine(printed, &line);
  return answer;
}

// The listed moves, each "san (weight) ", a capture with the man taken: "cxd4(p) (13) ".
bool Lists(const std::string& listing, const std::string& san) {
  const std::string text = " " + listing;
  return text.find(" " + san + " (") != std::string::npos || text.find(" " + san + "(") != std::string::npos;
}

class BookPlay : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir;
    built_ = BuildBookFromPgn(dir_->path, Collection());
  }
  static void TearDownTestSuite() { delete dir_; }

  // Plays the engine's side from the book until its line ends, the other side's moves from the
  // same line; the engine's moves must be book moves it listed. Then the engine must search.
  void PlayOutOfBook(EngineSession& engine, std::vector<std::string> played, std::string sent) {
    for (;;) {
      const Answer answer = AnswerAfter(engine, sent);
      played.push_back(answer.move);
      const Line* line = LineOf(played);
      ASSERT_NE(line, nullptr) << "the engine left the book with " << answer.move;
      EXPECT_TRUE(Lists(answer.listing, (*line)[played.size() - 1].san)) << answer.listing << " / " << answer.move;
      EXPECT_FALSE(answer.searched);
      if (played.size() == line->size()) {
        sent = "h2h3";  // White's move, out of the book
        break;
      }
      sent = (*line)[played.size()].coordinates;
      played.push_back(sent);
      if (played.size() == line->size()) break;
      engine.Send(sent);
    }
    engine.Send(sent);
    const Answer answer = AnswerAfter(engine, sent);
    EXPECT_EQ(answer.listing, "");
    EXPECT_TRUE(answer.searched) << engine.Output().substr(engine.Output().rfind("Process Queue Line [" + sent));
    EXPECT_EQ(answer.move.size(), 4u);
  }

  static ScratchDir* dir_;
  static bool built_;
};

ScratchDir* BookPlay::dir_ = nullptr;
bool BookPlay::built_ = false;

TEST_F(BookPlay, TheFirstMovesAsWhiteComeFromTheBook) {
  ASSERT_TRUE(built_);
  EngineSession engine({}, dir_->path);
  engine.SendLines({"xboard", "st 20", "white", "go"});
  PlayOutOfBook(engine, {}, "go");
  EXPECT_EQ(engine.Finish(), 0);
}

TEST_F(BookPlay, TheFirstMovesAsBlackComeFromTheBook) {
  ASSERT_TRUE(built_);
  EngineSession engine({}, dir_->path);
  engine.SendLines({"xboard", "st 20", "e2e4"});
  PlayOutOfBook(engine, {"e2e4"}, "e2e4");
  EXPECT_EQ(engine.Finish(), 0);
}

TEST_F(BookPlay, TheMasterBookOutranksTheGames) {
  ASSERT_TRUE(built_);
  ScratchDir dir;
  for (const char* name : {"book.bin", "index.dat"})
    std::filesystem::copy_file(dir_->path + "/" + name, dir.path + "/" + name);
  std::ofstream(dir.path + "/learn.txt") << "[a repertoire]\n1. e4 c5!\n1. e4 e5?\n";
  for (int run = 0; run < 2; run++) {
    EngineSession engine({}, dir.path);
    engine.SendLines({"xboard", "st 20", "e2e4"});
    const Answer answer = AnswerAfter(engine, "e2e4");
    EXPECT_EQ(answer.move, "c7c5");
    EXPECT_NE(engine.Output().find("master book moves found in this position : [c5! e5? ]\n"), std::string::npos);
    EXPECT_TRUE(Lists(answer.listing, "e5"));  // listed with its negative weight, never played
    EXPECT_EQ(engine.Finish(), 0);
    // The first start compiles learn.txt; once learn.bin is the newer file it is read instead.
    EXPECT_NE(engine.Output().find(run == 0 ? "(Re)building learn.txt from learn.bin\n3 nodes\n"
                                            : "Reading the master opening book from learn.bin\n3 nodes\n"),
              std::string::npos);
    const time_t now = time(nullptr);
    utimbuf older = {now - 10, now - 10};
    ASSERT_EQ(utime((dir.path + "/learn.txt").c_str(), &older), 0);
  }
}

// learn.txt counts only beside a built book: alone it gives no book move, and beside one its
// marks weigh a move the book's games never played. A line with a move it cannot read, a
// promotion without its piece, is named and left out.
TEST_F(BookPlay, TheMasterBookCountsOnlyBesideABook) {
  ASSERT_TRUE(built_);
  const std::string refused = "1. e4 d5 exd5 c6 dxc6 Nf6 cxb7 Nbd7 bxa8";
  for (const bool book : {true, false}) {
    SCOPED_TRACE(book ? "beside a book" : "alone");
    ScratchDir dir;
    if (book)
      for (const char* name : {"book.bin", "index.dat"})
        std::filesystem::copy_file(dir_->path + "/" + name, dir.path + "/" + name);
    std::ofstream(dir.path + "/learn.txt") << "1. a3!!\n" << refused << "\n";
    EngineSession engine({}, dir.path);
    engine.SendLines({"xboard", "sd 2", "white", "go"});
    const Answer answer = AnswerAfter(engine, "go");
    EXPECT_EQ(answer.searched, !book);
    if (book) {
      EXPECT_EQ(answer.move, "a2a3");
      EXPECT_TRUE(Lists(answer.listing, "a3")) << answer.listing;
    } else {
      EXPECT_EQ(answer.listing, "");
    }
    EXPECT_NE(engine.Output().find("Error parsing the string " + refused), std::string::npos) << engine.Output();
    EXPECT_EQ(engine.Finish(), 0);
  }
}

// A learn.txt line longer than a read buffer is one line: the mark on its late a3 is White's
// second move, never the first.
TEST_F(BookPlay, ALongMasterBookLineIsOneLine) {
  ASSERT_TRUE(built_);
  ScratchDir dir;
  for (const char* name : {"book.bin", "index.dat"})
    std::filesystem::copy_file(dir_->path + "/" + name, dir.path + "/" + name);
  std::ofstream(dir.path + "/learn.txt") << "1. e4! e5" + std::string(1100, ' ') + "a3!!\n";
  EngineSession engine({}, dir.path);
  engine.SendLines({"xboard", "st 20", "white", "go"});
  EXPECT_EQ(AnswerAfter(engine, "go").move, "e2e4");
  engine.Send("e7e5");
  EXPECT_EQ(AnswerAfter(engine, "e7e5").move, "a2a3");
  EXPECT_EQ(engine.Finish(), 0);
}

}  // namespace
