#include "opening_books/learnfile.h"

#include <cstdint>
#include <string>
#include <vector>

#include "opening_books/bookfile.h"
#include "opening_books/learntext.h"
#include "platform/system.h"

namespace {

bool ReadMasterBookRecord(FILE* file, MasterBookRecord& record) {
  uint8_t bytes[MASTER_RECORD_BYTES];
  if (fread(bytes, 1, MASTER_RECORD_BYTES, file) != size_t(MASTER_RECORD_BYTES)) return false;
  record = {int8_t(bytes[0]), int8_t(bytes[1]), bytes[2], int8_t(bytes[3]), int8_t(bytes[4]), int8_t(bytes[5])};
  return true;
}

void WriteMasterBookRecord(FILE* file, const MasterBookRecord& record) {
  const uint8_t bytes[MASTER_RECORD_BYTES] = {uint8_t(record.from_rank), uint8_t(record.from_file), record.to,
                                              uint8_t(record.piece),     uint8_t(record.annotation),
                                              uint8_t(record.promotion)};
  fwrite(bytes, 1, MASTER_RECORD_BYTES, file);
}

// A flag the file does not hold any more reads as 0, which ends the chain.
bool ReadFlag(FILE* file) {
  const int c = fgetc(file);
  return c != EOF && c != 0;
}

void WriteFlag(FILE* file, bool set) { fputc(set ? 1 : 0, file); }

// A line of any length, its line end included: the end of a long line read on its own would be
// a line from the start position. Every byte is kept, a zero byte too, so the line ends where
// its line end is (the parser reads it up to its first zero byte). False at the end of the file.
bool ReadWholeLine(FILE* file, std::string& line) {
  line.clear();
  for (int c; (c = getc(file)) != EOF;) {
    line += char(c);
    if (c == '\n') return true;
  }
  return !line.empty();
}

}  // namespace

bool IsFileNewer(const char* first, const char* second) {
  int64_t first_time, second_time;
  return FileModifiedTime(first, &first_time) && FileModifiedTime(second, &second_time) && second_time > first_time;
}

// The nodes whose child flag is still to come wait on a list of our own, not on the call
// stack: a damaged file may hold a chain of any length.
bool ReadMasterBookNode(MasterBookNode* node, FILE* file) {
  std::vector<MasterBookNode*> awaiting_child_flag;
  MasterBookNode** link = nullptr;  // the pointer that holds node; none for the first
  for (;;) {
    if (!ReadMasterBookRecord(file, node->record)) {
      if (link) {
        *link = nullptr;
        delete node;
      } else {
        node->record = {};
      }
      return false;
    }
    if (ReadFlag(file)) {
      awaiting_child_flag.push_back(node);
      link = &node->next_sibling;
      node = *link = new MasterBookNode;
      continue;
    }
    for (;;) {
      if (ReadFlag(file)) {
        link = &node->first_child;
        node = *link = new MasterBookNode;
        break;
      }
      if (awaiting_child_flag.empty()) return true;
      node = awaiting_child_flag.back();
      awaiting_child_flag.pop_back();
    }
  }
}

bool WriteMasterBookNode(const MasterBookNode* node, FILE* file) {
  std::vector<const MasterBookNode*> awaiting_child_flag;
  for (;;) {
    WriteMasterBookRecord(file, node->record);
    WriteFlag(file, node->next_sibling);
    if (node->next_sibling) {
      awaiting_child_flag.push_back(node);
      node = node->next_sibling;
      continue;
    }
    for (;;) {
      WriteFlag(file, node->first_child);
      if (node->first_child) {
        node = node->first_child;
        break;
      }
      if (awaiting_child_flag.empty()) return !ferror(file);
      node = awaiting_child_flag.back();
      awaiting_child_flag.pop_back();
    }
  }
}

void ReadMasterBook(MasterBook& book, const char* name) {
  ClearMasterBook(book);
  FILE* file = OpenBookFileToRead(name, "Cannot read %s\n");
  if (!file) return;
  if (!ReadMasterBookNode(&book.root, file)) printf("Damaged file!\n");
  fclose(file);
}

// A tree file cut short would be newer than the text and be read back damaged at every later
// start, so the tree is written beside it and takes its name only when whole; a tree that
// could not be written leaves the old file, which is no newer than the text, and the text is
// read again at the next start.
void WriteMasterBook(const MasterBook& book, const char* name) {
  // The tree only spares the next start the text's reading: a pipe of its name, which would
  // wait for a reader, and a device are not written.
  if (IsDevice(name)) {
    printf("Cannot write %s: not a regular file\n", name);
    return;
  }
  char beside[BESIDE_NAME_SIZE];
  FILE* file = OpenToReplace(name, beside, sizeof beside);
  if (!file) {
    printf("Cannot write %s\n", name);
    return;
  }
  const bool written = WriteMasterBookNode(&book.root, file);
  if (!CloseWritten(file) || !written || (beside[0] && !ReplaceFile(beside, name))) {
    printf("Cannot write %s\n", name);
    if (beside[0]) RemoveFile(beside);
  }
}

void LoadMasterBook(const char* text_name, const char* tree_name) {
  ClearMasterBook(master_book);
  if (IsFileNewer(text_name, tree_name)) {
    printf("Reading the master opening book from %s\n", tree_name);
    ReadMasterBook(master_book, tree_name);
  } else {
    printf("(Re)building %s from %s\n", text_name, tree_name);
    FILE* text = OpenBookFileToRead(text_name, "Cannot open %s ! \n");
    if (!text) return;
    std::string line;
    while (ReadWholeLine(text, line))
      if (IsMasterBookLine(line.c_str())) ParseMasterBookLine(line.c_str());
    fclose(text);
    WriteMasterBook(master_book, tree_name);
  }
  printf("%lld nodes\n", static_cast<long long>(CountMasterBookNodes(&master_book.root)));
}
