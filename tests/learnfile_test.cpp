// learn.bin byte for byte, damaged tree files, and the start-up choice between learn.bin and
// learn.txt by their modification times.
#include "opening_books/learnfile.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "opening_books/learntext.h"
#include "tests/run_binary.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void SetModifiedTime(const std::string& path, time_t seconds) {
  utimbuf times = {seconds, seconds};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

void BuildMasterBook(const std::vector<std::string>& lines) {
  ClearMasterBook(master_book);
  for (const std::string& line : lines) ParseMasterBookLine((line + "\n").c_str());
}

// The tree as text, in the file's order: the same text means the same tree.
std::string Describe(const MasterBookNode* node) {
  std::ostringstream text;
  std::vector<const MasterBookNode*> pending = {node};
  while (!pending.empty()) {
    const MasterBookNode* n = pending.back();
    pending.pop_back();
    if (!n) {
      text << ") ";
      continue;
    }
    const MasterBookRecord& r = n->record;
    text << "(" << int(r.from_rank) << "," << int(r.from_file) << "," << int(r.to) << "," << int(r.piece) << ","
         << int(r.annotation) << "," << int(r.promotion) << " ";
    pending.push_back(nullptr);
    if (n->first_child) pending.push_back(n->first_child);
    if (n->next_sibling) pending.push_back(n->next_sibling);
  }
  return text.str();
}

struct Loaded {
  std::string out;
  int64_t nodes;
  std::string tree;
};

Loaded Load(const std::string& text_name, const std::string& tree_name) {
  testing::internal::CaptureStdout();
  LoadMasterBook(text_name.c_str(), tree_name.c_str());
  Loaded loaded{testing::internal::GetCapturedStdout(), CountMasterBookNodes(&master_book.root),
                Describe(&master_book.root)};
  ClearMasterBook(master_book);
  return loaded;
}

Loaded ReadTree(const Bytes& bytes) {
  ScratchDir dir;
  const std::string tree = dir.path + "/learn.bin";
  WriteBytes(tree, bytes);
  testing::internal::CaptureStdout();
  ReadMasterBook(master_book, tree.c_str());
  Loaded loaded{testing::internal::GetCapturedStdout(), CountMasterBookNodes(&master_book.root),
                Describe(&master_book.root)};
  ClearMasterBook(master_book);
  return loaded;
}

Bytes TreeBytes(const std::vector<std::string>& lines) {
  ScratchDir dir;
  const std::string tree = dir.path + "/learn.bin";
  BuildMasterBook(lines);
  WriteMasterBook(master_book, tree.c_str());
  ClearMasterBook(master_book);
  return ReadBytes(tree);
}

TEST(LearnFile, TreeIsWrittenInPreorderWithFlagBytes) {
  // e4 (with d4 as its sibling and e5 as its reply)
  const Bytes expected = {0, 0, E4, PAWN, 2, 0, 1,  // e4!, a sibling follows
                          0, 0, D4, PAWN, 0, 0, 0,  // d4, no sibling
                          0,                        // d4 has no reply
                          1,                        // e4 has one
                          0, 0, E5, PAWN, 0, 0, 0, 0};
  EXPECT_EQ(TreeBytes({"e4! e5", "d4"}), expected);
  EXPECT_EQ(TreeBytes({}), Bytes(8, 0));
}

TEST(LearnFile, TreesReadBackAsWritten) {
  const std::vector<std::string> lines = {"1. e4 e5 Nf3 Nc6 Bb5!", "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6",
                                          "d4! Nf6 c4 e6 Nc3 Bb4 e3 O-O", "* c5!", "c4 e5 g3 Nf6 Bg2 d5 cxd5 Nxd5",
                                          "e4 d5 exd5 Qxd5 Nc3 Qa5 d4 Nf6 Bd2 c6 Bc4 Bf5 Qe2 e6 O-O-O??"};
  BuildMasterBook(lines);
  const std::string built = Describe(&master_book.root);
  const Loaded read = ReadTree(TreeBytes(lines));
  EXPECT_EQ(read.tree, built);
  EXPECT_EQ(read.out, "");
}

TEST(LearnFile, ACutFileKeepsTheNodesReadInFull) {
  const Bytes whole = TreeBytes({"e4! e5", "d4"});  // 24 bytes: e4 at 0, d4 at 7, e5 at 16
  struct Cut {
    size_t length;
    int64_t nodes;
    bool damaged;
  };
  const Cut cuts[] = {{0, 1, true},   {5, 1, true},   {6, 1, false}, {7, 1, true},  {13, 2, false},
                      {15, 2, false}, {16, 2, true},  {21, 2, true}, {22, 3, false}, {24, 3, false}};
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.length);
    const Loaded read = ReadTree(Bytes(whole.begin(), whole.begin() + long(cut.length)));
    EXPECT_EQ(read.nodes, cut.nodes);
    EXPECT_EQ(read.out, cut.damaged ? "Damaged file!\n" : "");
  }
  EXPECT_EQ(ReadTree({}).tree, ReadTree(Bytes(8, 0)).tree);  // a root cut short stays empty
}

TEST(LearnFile, EndlessChainsEndWithTheFile) {
  // Every flag set: each record is followed by a sibling until the file runs out.
  Bytes siblings;
  for (int i = 0; i < 300000; i++) siblings.insert(siblings.end(), {0, 0, E4, PAWN, 0, 0, 1});
  Loaded read = ReadTree(siblings);
  EXPECT_EQ(read.nodes, 300000);
  EXPECT_EQ(read.out, "Damaged file!\n");
  // Every sibling flag clear and every child flag set: a line as deep as the file is long.
  Bytes children;
  for (int i = 0; i < 300000; i++) children.insert(children.end(), {0, 0, E4, PAWN, 0, 0, 0, 1});
  read = ReadTree(children);
  EXPECT_EQ(read.nodes, 300000);
  EXPECT_EQ(read.out, "Damaged file!\n");
  read = ReadTree(Bytes(7 * 1000 + 3, 0xFF));
  EXPECT_EQ(read.nodes, 1000);
}

TEST(LearnFile, TheNewerFileIsRead) {
  ScratchDir dir;
  const std::string text = dir.path + "/learn.txt", tree = dir.path + "/learn.bin";
  WriteText(text, "[Event]\n1. e4 e5 Nf3 Nc6 Bb5!\ne4 c5 Nf3\ne4 e5 2. Nf3\nd4; no\n");
  Loaded built = Load(text, tree);
  EXPECT_EQ(built.out, "(Re)building " + text + " from " + tree +
                           "\nError parsing the string e4 e5 2. Nf3\n in line 453\n7 nodes\n");
  SetModifiedTime(text, 1000000);
  SetModifiedTime(tree, 1000001);
  Loaded read = Load(text, tree);
  EXPECT_EQ(read.out, "Reading the master opening book from " + tree + "\n7 nodes\n");
  EXPECT_EQ(read.tree, built.tree);
  // The same time is not newer: the text is read again.
  SetModifiedTime(tree, 1000000);
  EXPECT_EQ(Load(text, tree).out.rfind("(Re)building ", 0), 0u);
  // A tree file that is newer and empty.
  WriteBytes(tree, {});
  SetModifiedTime(tree, 1000001);
  EXPECT_EQ(Load(text, tree).out, "Reading the master opening book from " + tree + "\nDamaged file!\n1 nodes\n");
}

// A line longer than any read buffer is one line: its end is no line from the start position.
TEST(LearnFile, ALongLineIsReadWhole) {
  ScratchDir dir;
  const std::string text = dir.path + "/learn.txt", tree = dir.path + "/learn.bin";
  const std::string too_many = "e4" + std::string(3000, ' ') + std::string(1000, '+') + "e5 Nf3 " + [] {
    std::string moves;
    for (int i = 0; i < 250; i++) moves += "Nc6 Nb8 ";
    return moves;
  }();
  WriteText(text, "1. e4 e5" + std::string(1100, ' ') + "a3!!\n" + too_many + "\nd4 d5\n");
  const Loaded loaded = Load(text, tree);
  BuildMasterBook({"e4 e5 a3!!", "d4 d5"});
  EXPECT_EQ(loaded.tree, Describe(&master_book.root));
  ClearMasterBook(master_book);
  EXPECT_EQ(loaded.out, "(Re)building " + text + " from " + tree + "\nError parsing the string " + too_many +
                            "\n in line 500\n5 nodes\n");
}

// A line that starts with a zero byte is read as the line it is, too short to hold a move, up to
// its own line end: the engine starts, and the line after it is read as a line of its own.
TEST(LearnFile, ALineThatStartsWithAZeroByte) {
  ScratchDir dir;
  const std::string text = "1. e4 e5 Nf3 Nc6 Bb5!\n" + std::string(1, '\0') + "\nd4\n";
  WriteText(dir.path + "/learn.txt", text);
  BinaryRun run;
  run.input = "xboard\nquit\n";
  run.working_dir = dir.path;
  const BinaryResult r = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("(Re)building learn.txt from learn.bin\n6 nodes\n"), std::string::npos) << r.out;
}

TEST(LearnFile, MissingFiles) {
  ScratchDir dir;
  const std::string text = dir.path + "/learn.txt", tree = dir.path + "/learn.bin";
  WriteBytes(tree, Bytes(8, 0));
  Loaded loaded = Load(text, tree);
  EXPECT_EQ(loaded.out, "(Re)building " + text + " from " + tree + "\nCannot open " + text + " ! \n");
  EXPECT_EQ(loaded.nodes, 1);
  // A tree file that cannot be written: the book built from the text is still used.
  WriteText(text, "e4 e5\n");
  const std::string no_dir = dir.path + "/missing/learn.bin";
  testing::internal::CaptureStdout();
  LoadMasterBook(text.c_str(), no_dir.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "(Re)building " + text + " from " + no_dir + "\nCannot write " + no_dir + "\n2 nodes\n");
  ClearMasterBook(master_book);
}

}  // namespace
