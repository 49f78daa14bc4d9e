// The position files the tests read, kept under tests/data. A file that cannot be read or holds
// nothing fails the test that asked for it: a suite read from nothing would pass with no cases.
#pragma once
#include <string>
#include <vector>

// The bytes of a file; a missing or empty file is a test failure.
std::string TextOfFile(const std::string& path);
// Its lines without their line ends, the same way.
std::vector<std::string> LinesOfFile(const std::string& path);

// The same for a file under tests/data, named as it lies there ("perft.epd").
std::string DataFileText(const std::string& name);
std::vector<std::string> DataFileLines(const std::string& name);
