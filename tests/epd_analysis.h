// The EPD runner run as a user runs it: `tolvar -analyse` on a suite written into a scratch
// directory, with the report, "notfound.epd" and standard output read back; and the patterns
// the report's lines are matched against.
#pragma once
#include <string>
#include <vector>

#include "tests/run_binary.h"

struct Analysis {
  BinaryResult run;
  std::vector<std::string> report;
  std::string report_text;
  std::string notfound;
  bool notfound_exists = false;
};

// The bytes of a file, "" when there is none (`exists` tells which).
std::string ReadFile(const std::string& path, bool* exists = nullptr);
void WriteFile(const std::string& path, const std::string& text);

// Writes the suite as "suite.epd" and runs the analysis on it with the given extra options;
// the report, when asked for, is "report.txt".
Analysis Analyse(const std::string& suite, std::vector<std::string> options, double timeout = 60);

// A pattern is literal text with three kinds of field: "{n}" a signed integer, "{f}" a number
// as %g writes it, "{moves}" any number of moves, each followed by a blank.
bool Matches(const std::string& text, const std::string& pattern);

// The first four fields as the engine writes them back, from the test's own set-up of the text.
std::string EpdText(const std::string& fen);
