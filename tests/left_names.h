// The names a run may leave in a directory: the temporary names beside the files the book steps
// write ("temp.dat." and six characters) and the engine's tablebase links' folders.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// The paths of the entries of `dir` whose names start with one of the prefixes. The directory
// may change while it is read: a run still at work makes and removes names there.
inline std::vector<std::string> NamesStartingWith(const std::string& dir, std::initializer_list<const char*> prefixes) {
  std::vector<std::string> found;
  std::error_code error;
  const std::filesystem::directory_iterator end;
  for (auto entry = std::filesystem::directory_iterator(dir, error); !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    for (const char* prefix : prefixes)
      if (name.rfind(prefix, 0) == 0) found.push_back(entry->path().string());
  }
  return found;
}

inline std::vector<std::string> LinksFolders(const std::string& dir) {
  return NamesStartingWith(dir, {"tolvar-tables-"});
}
