/*
 * Checks the engine's thinking output the way a chess interface reads it. Searches splits the
 * output into searches at each "epd diagram : " line and keeps, for each one, the lines that
 * ReadAsThinking accepts. ParseThinkingLine splits one such line into its four numbers and its
 * moves. ReplayFault plays those moves on the global board, which it overwrites.
 */
#include "tests/thinking_lines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "board_and_moves/attacks.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"

namespace {

bool IsNumber(const std::string& word, bool sign) {
  // With sign set, a leading '-' is skipped: "-5" starts checking at index 1.
  size_t i = sign && !word.empty() && word[0] == '-' ? 1 : 0;
  // An empty word or a lone "-" is not a number.
  if (i == word.size()) return false;
  for (; i < word.size(); i++)
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
  return true;
}

// Castling is recognised only as a king moving two files, such as e1 to g1.
bool IsCastling(Move m) { return MovePiece(m) == KING && (MoveTo(m) == MoveFrom(m) + 2 || MoveTo(m) + 2 == MoveFrom(m)); }

}  // namespace

bool ReadAsThinking(const std::string& line) {
  int depth, score, time;
  char between;
  long long nodes;
  // %c takes any single character after the depth, so both "7.\t350\t0\t1234" and "7 350 0 1234"
  // give five conversions.
  return std::sscanf(line.c_str(), "%d%c %d %d %lld", &depth, &between, &score, &time, &nodes) == 5;
}

bool ParseThinkingLine(const std::string& line, ThinkingLine* parsed) {
  // The word loop keeps only text that ends in a blank, so without a trailing blank the last move
  // would be silently lost.
  if (line.empty() || line.back() != ' ' || line.find('\t') != std::string::npos) return false;
  std::vector<std::string> words;
  size_t from = 0;
  for (size_t blank; (blank = line.find(' ', from)) != std::string::npos; from = blank + 1)
    words.push_back(line.substr(from, blank - from));
  if (words.size() < 4) return false;
  for (size_t i = 0; i < words.size(); i++)
    if (words[i].empty()) return false;  // two blanks in a row
  if (!IsNumber(words[0], false) || !IsNumber(words[1], true) || !IsNumber(words[2], false) ||
      !IsNumber(words[3], false))
    return false;
  parsed->depth = std::stoi(words[0]);
  parsed->score = std::stoi(words[1]);
  parsed->centiseconds = std::stoll(words[2]);
  parsed->nodes = std::stoll(words[3]);
  parsed->moves.assign(words.begin() + 4, words.end());
  return true;
}

std::string ReplayFault(const std::string& position, const std::vector<std::string>& moves) {
  SetBoard(board, position.c_str());
  // The side to move starts from the position and flips after each move played.
  int side = board.wtm;
  std::string fault;
  testing::internal::CaptureStdout();  // the reader echoes every text it reads
  for (const std::string& text : moves) {
    Move m = WithNamedPromotion(TestMove(text.c_str(), side), text.c_str());
    if (m == 0) {
      fault = text + " names no single legal move";
      break;
    }
    // rfind at 0 is a prefix test, so "O-O-O" also counts as castling notation.
    if (text.find('(') != std::string::npos || IsCastling(m) != (text.rfind("O-O", 0) == 0) ||
        (MoveCaptured(m) != 0) != (text.find('x') != std::string::npos)) {
      fault = text + " is not standard notation";
      break;
    }
    MakeBoardMove(board, m, 0, side);
    side = 1 - side;
    bool check = IsAttacked(KingSquare(board, side), 1 - side);
    Move replies[MAX_LEGAL_MOVES];
    // Mate means the side is in check and the legal move generator writes no moves, returning the
    // list's start.
    bool mate = check && GenerateLegalMoves(board, replies, side) == replies;
    char mark = text.back();
    if ((mark == '+' || mark == '#') != check || (mark == '#') != mate) {
      fault = text + " has the wrong check mark";
      break;
    }
  }
  testing::internal::GetCapturedStdout();
  return fault;
}

std::vector<SearchOutput> Searches(const std::string& output) {
  const std::string label = "epd diagram : ";
  std::vector<SearchOutput> searches;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    // Thinking lines that come before the first label belong to no search and are dropped.
    if (line.rfind(label, 0) == 0) searches.push_back({line.substr(label.size()), {}});
    else if (ReadAsThinking(line) && !searches.empty()) searches.back().thinking.push_back(line);
  }
  return searches;
}
