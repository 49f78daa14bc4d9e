// The engine's thinking lines as a chess interface reads them: the lines it takes for thinking
// output, the protocol's layout of one (depth, score, centiseconds, nodes, the line of moves),
// and the line of moves replayed in standard notation from the position the search began in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ThinkingLine {
  int depth = 0;
  int score = 0;
  int64_t centiseconds = 0;
  int64_t nodes = 0;
  std::vector<std::string> moves;
};

// An interface takes every line that starts with four numbers for thinking output, whatever
// stands between the first two (a '.' makes some of them read the time as seconds).
bool ReadAsThinking(const std::string& line);

// The line in the protocol's layout: four numbers and the moves, each followed by one blank.
bool ParseThinkingLine(const std::string& line, ThinkingLine* parsed);

// Plays the moves from the position (FEN or EPD text) on `board`; "" when each is a legal move
// written as standard notation writes it (O-O, a capture with its x, a check with + and a mate
// with #), else what is wrong.
std::string ReplayFault(const std::string& position, const std::vector<std::string>& moves);

struct SearchOutput {
  std::string position;  // from the search's "epd diagram : " line
  std::vector<std::string> thinking;
};

// The searches in the output, each with the lines an interface reads as its thinking output.
std::vector<SearchOutput> Searches(const std::string& output);
