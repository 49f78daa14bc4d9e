/*
 * Loads test data files whole or as lines, with names resolved under TOLVAR_DATA_DIR. A file that
 * is missing or empty adds a nonfatal gtest failure, so the test continues with whatever text was
 * read.
 */
#include "tests/data_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string DataFilePath(const std::string& name) { return std::string(TOLVAR_DATA_DIR) + "/" + name; }

}  // namespace

std::string TextOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read the test data file " << path;
    return "";
  }
  // The file opens in binary mode, so a line ending in "\r\n" keeps its '\r' after getline in
  // LinesOfFile.
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (text.empty()) ADD_FAILURE() << "the test data file " << path << " is empty";
  return text;
}

std::vector<std::string> LinesOfFile(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(TextOfFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string DataFileText(const std::string& name) { return TextOfFile(DataFilePath(name)); }

std::vector<std::string> DataFileLines(const std::string& name) { return LinesOfFile(DataFilePath(name)); }
