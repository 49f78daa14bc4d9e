// Book building step 2 driven as a user runs it: a temporary file made for each case, the real
// binary with -buildbook, and book.bin, index.dat, stats.txt and the progress lines compared
// byte for byte with what a plain model of the counting says they must be.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "board_and_moves/setup.h"
#include "tests/book_files.h"
#include "tests/row_name.h"

namespace {

struct BuiltBook {
  std::string book, index, stats, out;
};

// Chunks of 5000 records; a counter ends at 65535; results other than 1 and -1 are draws.
BuiltBook ModelOfBook(const std::vector<TempEntry>& entries) {
  std::map<uint64_t, BookEntry> records;
  std::vector<int> cluster_size(65536);
  int largest = 0;
  BuiltBook built;
  for (size_t start = 0;; start += 5000) {
    const size_t end = std::min(start + 5000, entries.size());
    for (size_t i = start; i < end; i++) {
      auto [at, added] = records.try_emplace(entries[i].key, BookEntry{entries[i].key, 0, 0, 0});
      if (added) largest = std::max(largest, ++cluster_size[entries[i].key >> 48]);
      uint32_t& counter = entries[i].result == 1 ? at->second.white_wins
                          : entries[i].result == -1 ? at->second.black_wins : at->second.draws;
      counter = std::min(counter + 1, 65535u);
    }
    built.out += std::to_string(end) + " positions so far ( max count = " + std::to_string(largest) + ")\n";
    if (end - start < 5000) break;
  }
  built.out += std::to_string(records.size()) + " unique positions\n";
  std::vector<BookEntry> in_order;
  for (const auto& [key, record] : records) in_order.push_back(record);  // clusters, then keys, ascending
  built.book = BookFileBytes(in_order);
  built.stats = "INDEX :\n";
  uint32_t offset = 0;
  for (int c = 0; c < 65536; c++) {
    const uint32_t size = uint32_t(cluster_size[c]) * 18;
    AppendLittleEndian(built.index, offset, 4);
    AppendLittleEndian(built.index, size, 4);
    built.stats += "\t" + std::to_string(c) + " start = " + std::to_string(offset) +
                   " size = " + std::to_string(cluster_size[c]) + "\n";
    offset += size;
  }
  built.stats += std::to_string(records.size()) + " unique positions\n" + std::to_string(largest) +
                 " max cluster size\n\n\n";
  return built;
}

std::vector<TempEntry> Copies(TempEntry entry, int n) { return std::vector<TempEntry>(size_t(n), entry); }

std::vector<TempEntry> Joined(std::vector<TempEntry> a, const std::vector<TempEntry>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Keys from a small pool spread over a few clusters, the first and the last among them, so
// that keys recur within and across chunks; results 1, -1, 0 and 3.
std::vector<TempEntry> PooledEntries(int n) {
  std::mt19937_64 random(15);
  const uint64_t clusters[] = {0, 1, 0x0b4c, 0x8904, 0x8905, 0xfffe, 0xffff};
  std::vector<uint64_t> pool;
  for (int i = 0; i < 400; i++) pool.push_back(clusters[i % 7] << 48 | (random() & 0xFFFFFFFFFFFFull));
  const int results[] = {1, -1, 0, 3};
  std::vector<TempEntry> entries;
  for (int i = 0; i < n; i++) entries.push_back({pool[random() % pool.size()], results[random() % 4]});
  return entries;
}

// Keys in random order, all in one cluster, each seen a few times across the chunks.
std::vector<TempEntry> CrowdedCluster(int keys) {
  std::mt19937_64 random(23);
  std::vector<TempEntry> entries;
  for (int i = 0; i < keys; i++) entries.push_back({0x0b4cull << 48 | (random() & 0xFFFFFFFFFFFFull), int(i % 3) - 1});
  for (int i = 0; i < keys / 2; i++) entries.push_back(entries[size_t(random() % size_t(keys))]);
  std::shuffle(entries.begin(), entries.end(), random);
  return entries;
}

struct BuildRow {
  const char* what;
  std::vector<TempEntry> entries;
  std::string trailing = "";  // bytes after the last whole record
  // A run that takes longer has gone wrong: it is killed. Book building does a chunk's work in
  // time of the order of the chunk, however its keys fall into clusters.
  double seconds = 120;
};

void PrintTo(const BuildRow& row, std::ostream* os) { *os << row.what; }

const std::vector<BuildRow> build_rows = {
    {"an empty temporary file", {}},
    {"exactly one chunk ends with an empty one", PooledEntries(5000)},
    {"sums across three chunks, a part-record at the end", PooledEntries(12345), std::string(7, '\x5a')},
    // The last key of the last chunk is new there and sorts after every other key of it.
    {"a key new in the last chunk starts from zero",
     Joined(PooledEntries(5000), {{0xffff000000000001ull, 1}, {0xffffffffffffffffull, -1}})},
    {"a crowded cluster of 100000 keys", CrowdedCluster(100000), "", 20},
    {"counters stop at 65535", Joined(Copies({0x0b4c6978bfd4378bull, 1}, 70000), Copies({0x0b4c6978bfd4378bull, -1}, 3))},
};

class BuildRows : public testing::TestWithParam<BuildRow> {};

TEST_P(BuildRows, BookFilesByteForByte) {
  const BuildRow& row = GetParam();
  ScratchDir dir;
  WriteBytes(dir.path + "/temp.dat", TempFileBytes(row.entries) + row.trailing);
  const BinaryResult result = RunTolvarIn(dir, {"-buildbook"}, row.seconds);
  ASSERT_FALSE(result.timed_out);
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  const BuiltBook expected = ModelOfBook(row.entries);
  const size_t progress = result.out.find("InitHT [17]\n");
  ASSERT_NE(progress, std::string::npos) << result.out;
  EXPECT_EQ(result.out.substr(progress + 12), expected.out);
  EXPECT_TRUE(ReadBytes(dir.path + "/book.bin") == expected.book);
  EXPECT_TRUE(ReadBytes(dir.path + "/index.dat") == expected.index);
  EXPECT_TRUE(ReadBytes(dir.path + "/stats.txt") == expected.stats);
}

INSTANTIATE_TEST_SUITE_P(BookBuild, BuildRows, testing::ValuesIn(build_rows), RowName<BuildRow>);

TEST(BookBuild, EmptyBookIsAnEmptyBookFileAndAZeroIndex) {
  const BuiltBook empty = ModelOfBook({});
  EXPECT_EQ(empty.book, "");
  EXPECT_EQ(empty.index, std::string(524288, '\0'));
  EXPECT_EQ(empty.out, "0 positions so far ( max count = 0)\n0 unique positions\n");
}

TEST(BookBuild, NoTemporaryFileWritesNothing) {
  ScratchDir dir;
  const BinaryResult result = RunTolvarIn(dir, {"-tempfile", "games.dat", "-buildbook"});
  EXPECT_NE(result.out.find("Cannot open temp file games.dat\n"), std::string::npos) << result.out;
  EXPECT_NE(result.exit_code, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// Distinct keys spread over every cluster, enough for a book.bin longer than index.dat.
std::vector<TempEntry> ManyKeys(int n) {
  std::vector<TempEntry> entries;
  for (int i = 0; i < n; i++) entries.push_back({uint64_t(i) * 0x9E3779B97F4A7C15ull, 1});
  return entries;
}

// A book that cannot be made whole: a directory in the place of a book file or of the
// temporary file, or a disk that fills (a file size limit) under one of the files. The failure
// is named on standard output (and in stats.txt), the step exits 1, the old book stays as it
// was, and no file is left half written. stats.txt alone failing is told, and the book is made.
TEST(BookBuild, BookFilesThatCannotBeMade) {
  struct Row {
    const char* what;
    const char* directory;  // made in the place of this name, or none
    std::vector<std::string> args;
    unsigned long long file_size_limit;
    int keys;  // distinct keys in temp.dat
    std::string said;
    int exit_code;
  };
  const std::vector<Row> rows = {
      {"a directory as index.dat", "index.dat", {"-buildbook"}, 0, 1,
       "Cannot open index for opening book index.dat\n", 1},
      {"a directory as book.bin", "book.bin", {"-buildbook"}, 0, 1,
       "Cannot open opening book book.bin for writing\n", 1},
      {"a directory as the temporary file", "games.dat", {"-tempfile", "games.dat", "-buildbook"}, 0, 1,
       "Cannot read temp file games.dat: no book is written\n", 1},
      {"the disk fills under the index", nullptr, {"-buildbook"}, 100000, 1,
       "Cannot write index for opening book index.dat\n", 1},
      {"the disk fills under the book", nullptr, {"-buildbook"}, 600000, 40000,
       "Cannot write opening book book.bin\n", 1},
      {"the disk fills under stats.txt only", nullptr, {"-buildbook"}, 1000000, 1,
       "Cannot write stats.txt: its cluster table is incomplete\n", 0},
  };
  const std::string old_book = "the old book", old_index = "the old index";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    const std::vector<TempEntry> entries = ManyKeys(row.keys);
    WriteBytes(dir.path + "/temp.dat", TempFileBytes(entries));
    WriteBytes(dir.path + "/book.bin", old_book);
    WriteBytes(dir.path + "/index.dat", old_index);
    if (row.directory) {
      std::filesystem::remove(dir.path + "/" + row.directory);
      std::filesystem::create_directory(dir.path + "/" + row.directory);
    }
    BinaryRun run;
    run.args = row.args;
    run.working_dir = dir.path;
    run.file_size_limit = row.file_size_limit;
    const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(result.exit_code, row.exit_code) << result.out << result.err;
    EXPECT_NE(result.out.find(row.said), std::string::npos) << result.out;
    const BuiltBook built = ModelOfBook(entries);
    const std::string in_place = row.directory ? row.directory : "";
    if (row.exit_code == 0) {
      EXPECT_TRUE(ReadBytes(dir.path + "/book.bin") == built.book);
      EXPECT_TRUE(ReadBytes(dir.path + "/index.dat") == built.index);
    } else {
      if (in_place != "book.bin") { EXPECT_EQ(ReadBytes(dir.path + "/book.bin"), old_book); }
      if (in_place != "index.dat") { EXPECT_EQ(ReadBytes(dir.path + "/index.dat"), old_index); }
    }
    if (row.directory && row.file_size_limit == 0 && row.args.size() == 1) {
      EXPECT_EQ(ReadBytes(dir.path + "/stats.txt"), built.stats.substr(0, built.stats.size() - 2) + row.said);
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "temp.dat" || name == "book.bin" || name == "index.dat" || name == "stats.txt" ||
                  name == "games.dat")
          << name << " is left behind";
    }
  }
}

// The table is lost, not the book.
TEST(BookBuild, NoStatsFileStillWritesTheBook) {
  ScratchDir dir;
  const std::vector<TempEntry> entries = {{0x0b4c6978bfd4378bull, -1}};
  WriteBytes(dir.path + "/temp.dat", TempFileBytes(entries));
  std::filesystem::create_directory(dir.path + "/stats.txt");
  const BinaryResult result = RunTolvarIn(dir, {"-buildbook"});
  EXPECT_NE(result.out.find("Cannot create stats.txt\n"), std::string::npos) << result.out;
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(ReadBytes(dir.path + "/book.bin") == ModelOfBook(entries).book);
  EXPECT_TRUE(ReadBytes(dir.path + "/index.dat") == ModelOfBook(entries).index);
}

// Both steps on a small collection: the book holds each move's counts under its key.
TEST(BookBuild, PgnCollectionToBookFiles) {
  const char *start = START_FEN, *e4 = AFTER_E4, *e4_e5 = AFTER_E4_E5, *e4_c5 = AFTER_E4_C5;
  const char *d4 = AFTER_D4, *d4_d5 = AFTER_D4_D5;
  const auto key = BookKeyOfPositions;
  const std::vector<TempEntry> moves = {{key(start, e4), 1},  {key(e4, e4_e5), 1}, {key(start, e4), -1},
                                        {key(e4, e4_c5), -1}, {key(start, d4), 0},  {key(d4, d4_d5), 0}};
  ScratchDir dir;
  const std::string tags = "[Event \"e2e\"]\n[Site \"here\"]\n\n";
  WriteBytes(dir.path + "/games.pgn", tags + "1. e4 e5 1-0\n\n" + tags + "1. e4 c5 0-1\n\n" + tags + "1. d4 d5 1/2-1/2\n");
  ASSERT_EQ(RunTolvarIn(dir, {"-pgnsource", "games.pgn", "-tempfile", "games.dat"}).exit_code, 0);
  EXPECT_EQ(ReadBytes(dir.path + "/games.dat"), TempFileBytes(moves));
  const BinaryResult result = RunTolvarIn(dir, {"-tempfile", "games.dat", "-buildbook"});
  EXPECT_NE(result.out.find("\n5 unique positions\n"), std::string::npos) << result.out;
  const BuiltBook expected = ModelOfBook(moves);
  EXPECT_TRUE(ReadBytes(dir.path + "/book.bin") == expected.book);
  EXPECT_TRUE(ReadBytes(dir.path + "/index.dat") == expected.index);
  // 1. e4 won once for each side; both first moves share the start position's cluster.
  EXPECT_EQ(expected.book.substr(0, 36), key(start, e4) < key(start, d4)
                                             ? BookFileBytes({{key(start, e4), 1, 1, 0}, {key(start, d4), 0, 0, 1}})
                                             : BookFileBytes({{key(start, d4), 0, 0, 1}, {key(start, e4), 1, 1, 0}}));
}

}  // namespace
