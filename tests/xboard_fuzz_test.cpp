// Random protocol sessions against the real binary: moves, commands, set-ups, edit blocks,
// analysis and pondering, sent in bursts of random size and pace. After every session a last,
// unique command must be answered once the input closes, every line must have reached the
// engine in order, and the engine must end cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "tests/engine_session.h"

namespace {

const std::vector<std::string> kMoves = {"e2e4", "d2d4", "g1f3", "b1c3", "c2c4", "e7e5", "d7d5", "g8f6", "b8c6",
                                         "c7c5", "f1c4", "f8c5", "e1g1", "e8g8", "a2a3", "h7h6", "e7e8q", "a7a8n",
                                         "h7g8n", "a1b1", "h8h7", "c1c7", "e2e5", "a9a1"};
const std::vector<std::string> kFens = {
    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",           "6r1/6pP/5Npk/6p1/8/8/8/K7 w - - 0 1",
    "k7/8/1K6/8/8/8/8/2Q5 w - - 0 1",          "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1",
    "8/4P3/5k2/8/8/8/8/7K w - - 0 1",          "7k/8/8/8/8/8/6q1/K7 b - - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
};
const std::vector<std::string> kWords = {
    "force", "go",   "undo", "remove", "new",  "white",     "black",      "hard",       "easy",
    "analyze", "exit", ".",  "?",      "draw", "hint",      "post",       "nopost",     "print",
    "result 1-0 {White mates}", "books off", "books on", "protover 2", "variant normal", "otim 300",
    "computer", "playother", "accepted done", "", "usermove e2e4", "level 40 0:05 0", "hash 8",
};
const std::vector<std::string> kEditLines = {"#", "c", "Ke1", "ke8", "Pe2", "xe2", "Qd1", "Rz9", "K"};

template <typename T>
const T& Pick(std::mt19937& rng, const std::vector<T>& items) {
  return items[rng() % items.size()];
}

// One step of a session: a line, or a few that belong together. A session that keeps its
// searches short sets a depth; the others keep the clocks small, so that analysis and
// pondering still run until input stops them.
std::vector<std::string> Step(std::mt19937& rng, bool depth_limited) {
  const std::string keep_short = depth_limited ? "sd 3" : "time 300";
  unsigned r = rng() % 100;
  if (r < 35) return {Pick(rng, kMoves)};
  if (r < 80) {
    const std::string& word = Pick(rng, kWords);
    // these set the clocks or the limits anew
    if (word == "new" || word.rfind("level", 0) == 0) return {word, keep_short};
    return {word};
  }
  if (r < 87) return {"setboard " + Pick(rng, kFens)};
  if (r < 93) {
    std::vector<std::string> block = {"edit"};
    for (unsigned n = rng() % 5; n > 0; n--) block.push_back(Pick(rng, kEditLines));
    block.insert(block.end(), {".", keep_short});
    return block;
  }
  if (r < 97) return {depth_limited ? "sd 4" : "time 200"};
  // longer than the queue
  return std::vector<std::string>(61 + rng() % 20, Pick(rng, kWords) == "." ? "." : "post");
}

class FuzzedSessions : public ::testing::TestWithParam<int> {};

TEST_P(FuzzedSessions, EveryLineReachesTheEngineAndTheLastIsAnswered) {
  const int kSessions = 4;
  for (int session = 0; session < kSessions; session++) {
    const int id = GetParam() * kSessions + session;
    std::mt19937 rng(unsigned(7919 * id + 17));
    const bool depth_limited = id % 2 == 0;
    std::vector<std::string> sent = {depth_limited ? "sd 3" : "time 300"};
    EngineSession engine;
    engine.Send(sent[0]);
    for (int steps = 10 + int(rng() % 15); steps > 0;) {
      // one write: the lines reach the engine together
      std::string burst;
      const size_t first = sent.size();
      for (int n = 1 + int(rng() % 4); n > 0 && steps > 0; n--, steps--)
        for (const std::string& line : Step(rng, depth_limited)) {
          burst += (sent.size() == first ? "" : "\n") + line;
          sent.push_back(line);
        }
      engine.Send(burst);
      usleep(useconds_t(rng() % 40000));
    }
    const std::string last = "sd " + std::to_string(100000 + id);
    engine.Send(last);
    sent.push_back(last);
    SCOPED_TRACE("session " + std::to_string(id));
    const int status = engine.Finish(60);
    const std::string& out = engine.Output();
    const std::string tail = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_EQ(status, 0) << tail;
    EXPECT_NE(out.find("search depth mode sd = " + std::to_string(100000 + id) + "\n"), std::string::npos)
        << "the last line was not answered:\n" << tail;
    size_t at = 0;
    for (const std::string& line : sent) {
      size_t echo = out.find("AddTo Queue [" + line + "]\n", at);
      ASSERT_NE(echo, std::string::npos) << "line [" << line << "] never reached the engine";
      at = echo + 1;
    }
    EXPECT_EQ(CountOf(out, "dropped"), 0);
    EXPECT_EQ(engine.Errors().find("runtime error"), std::string::npos) << engine.Errors();
    EXPECT_EQ(engine.Errors().find("Sanitizer"), std::string::npos) << engine.Errors();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FuzzedSessions, ::testing::Range(0, 8));

}  // namespace
