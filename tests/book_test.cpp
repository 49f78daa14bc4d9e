// The book probe on small book files written record by record: the weights, the listing, the
// candidates, the master book's part, and index and cluster entries that cannot be right.
#include "opening_books/book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board_and_moves/game.h"
#include "board_and_moves/notation.h"
#include "board_and_moves/setup.h"
#include "opening_books/learntext.h"
#include "tests/book_building.h"
#include "tests/book_files.h"
#include "tests/engine_session.h"
#include "tests/move_lists.h"
#include "tests/run_binary.h"

namespace {

const std::string START = START_FEN;

// The positions after a first move, and Black's replies to 1.e4.
const std::map<std::string, std::string> after_move = {
    {"e4", AFTER_E4},
    {"d4", AFTER_D4},
    {"c4", "rnbqkbnr/pppppppp/8/8/2P5/8/PP1PPPPP/RNBQKBNR b"},
    {"Nf3", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b"},
    {"e4 e5", AFTER_E4_E5},
    {"e4 c5", AFTER_E4_C5},
};

// The record of a move from the start position (one move) or from 1.e4 (two moves).
BookRecord Record(const std::string& moves, uint16_t white_wins, uint16_t black_wins = 0) {
  const std::string before = moves.find(' ') == std::string::npos ? START : after_move.at("e4");
  return {BookKeyOfPositions(before.c_str(), after_move.at(moves).c_str()), white_wins, black_wins, 0,
          BOOK_RECORD_MARKER};
}

// A record of the same cluster that no move of the position reaches.
BookRecord Filler(uint64_t cluster_of, uint64_t n) { return {(cluster_of & ~0xFFFFFFFFFFFFull) | n, 9, 9, 9, 0}; }

struct BookFiles {
  ScratchDir dir;
  std::string book, index;
  std::vector<BookIndexEntry> entries = std::vector<BookIndexEntry>(BOOK_CLUSTERS, BookIndexEntry{0, 0});
  BookFiles() : book(dir.path + "/book.bin"), index(dir.path + "/index.dat") {}

  // book.bin with the records, cluster by cluster, and the index.dat that finds them.
  void Write(std::vector<BookRecord> records) {
    entries.assign(BOOK_CLUSTERS, BookIndexEntry{0, 0});
    auto by_cluster = [](const BookRecord& a, const BookRecord& b) {
      return BookKeyBucket(a.key) < BookKeyBucket(b.key);
    };
    std::stable_sort(records.begin(), records.end(), by_cluster);
    std::vector<BookEntry> laid_out;
    int32_t offset = 0;
    for (const BookRecord& r : records) {
      laid_out.push_back({r.key, r.white_wins, r.black_wins, r.draws, r.marker});
      BookIndexEntry& entry = entries[size_t(BookKeyBucket(r.key))];
      if (entry.size == 0) entry.start = offset;
      entry.size += BOOK_RECORD_BYTES;
      offset += BOOK_RECORD_BYTES;
    }
    WriteBytes(book, BookFileBytes(laid_out));
    WriteIndex(BOOK_INDEX_BYTES);
  }
  // The entries, cut or padded to a length in bytes.
  void WriteIndex(size_t length) {
    std::string bytes;
    for (const BookIndexEntry& e : entries) {
      uint8_t entry[BOOK_INDEX_ENTRY_BYTES];
      EncodeBookIndexEntry(e, entry);
      bytes.append(reinterpret_cast<const char*>(entry), BOOK_INDEX_ENTRY_BYTES);
    }
    bytes.resize(length, '\0');
    WriteBytes(index, bytes);
  }
  BookIndexEntry& EntryOf(const std::string& fen) { return entries[size_t(BookKeyBucket(KeyOf(fen)))]; }
};

struct Probe {
  Move move;
  std::string move_text;
  std::string out;
};

class BookProbe : public testing::Test {
 protected:
  void SetUp() override {
    ClearMasterBook(master_book);
    book_ = std::make_unique<OpeningBook>();
  }
  void TearDown() override { ClearMasterBook(master_book); }

  // A fresh book object opens the files as they are now.
  std::string Open() {
    book_ = std::make_unique<OpeningBook>();
    testing::internal::CaptureStdout();
    OpenOpeningBook(*book_, files_.book.c_str(), files_.index.c_str());
    return testing::internal::GetCapturedStdout();
  }

  // Probes the position the game's moves reach from the start.
  Probe ProbeAfter(const std::vector<std::string>& game, bool analysis = false, bool edited = false) {
    testing::internal::CaptureStdout();
    SetStartPosition();
    ResetGameRecord(WHITE);
    for (const std::string& san : game) MakeMoveCode(game_record, TestMove(san.c_str(), game_record.side));
    testing::internal::GetCapturedStdout();
    Position before;
    std::memcpy(&before, &board, sizeof board);
    testing::internal::CaptureStdout();
    Probe probe;
    probe.move = ProbeBook(*book_, game_record.side, analysis, edited);
    probe.out = testing::internal::GetCapturedStdout();
    probe.move_text = probe.move ? MoveText(probe.move) : "";
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0) << "the probe must leave the position as it was";
    return probe;
  }

  // The listing line of a probe's output, "" when there is none.
  static std::string Listing(const std::string& out) {
    for (const char* head : {"Best book moves in this position : ", "1.\t0\t0\t0\t0 Book moves : "}) {
      size_t at = out.find(head);
      if (at != std::string::npos) return out.substr(at, out.find('\n', at) - at);
    }
    return "";
  }

  BookFiles files_;
  std::unique_ptr<OpeningBook> book_;
};

TEST_F(BookProbe, TheMoversWinsWeigh) {
  files_.Write({Record("e4", 5, 50), Record("d4", 1), Record("c4", 0, 9), Record("Nf3", 2)});
  EXPECT_EQ(Open(), "");
  Probe probe = ProbeAfter({});
  EXPECT_EQ(Listing(probe.out), "Best book moves in this position : e4 (5) Nf3 (2) ");
  EXPECT_EQ(probe.move_text, "e2e4");  // Nf3 weighs no more than a few wins: not a candidate
  // Black to move counts Black's wins.
  files_.Write({Record("e4 e5", 90, 3), Record("e4 c5", 0, 7)});
  Open();
  probe = ProbeAfter({"e4"});
  EXPECT_EQ(Listing(probe.out), "Best book moves in this position : c5 (7) e5 (3) ");
  EXPECT_EQ(probe.move_text, "c7c5");
}

TEST_F(BookProbe, BooksBuiltFromGamesWeighTheMoversWins) {
  std::string pgn;
  for (int i = 0; i < 3; i++) pgn += PgnGame("1. e4 e5 2. Nf3", "1-0");
  pgn += PgnGame("1. d4 d5", "1-0");  // one win: chance
  for (int i = 0; i < 2; i++) pgn += PgnGame("1. c4 e5", "0-1");
  for (int i = 0; i < 5; i++) pgn += PgnGame("1. Nf3 d5", "1/2-1/2");
  ASSERT_TRUE(BuildBookFromPgn(files_.dir.path, pgn));
  EXPECT_EQ(Open(), "");
  Probe probe = ProbeAfter({});
  EXPECT_EQ(Listing(probe.out), "Best book moves in this position : e4 (3) ");
  EXPECT_EQ(probe.move_text, "e2e4");
  probe = ProbeAfter({"c4"});
  EXPECT_EQ(Listing(probe.out), "Best book moves in this position : e5 (2) ");
  EXPECT_EQ(probe.move_text, "e7e5");
  EXPECT_EQ(ProbeAfter({"e4", "e5", "Nf3"}).move, 0u);  // the games end there
  EXPECT_EQ(ProbeAfter({"Nf3"}).move, 0u);              // only draws
}

TEST_F(BookProbe, ATopWeightOfTwoIsPlayed) {
  files_.Write({Record("d4", 2), Record("e4", 2), Record("c4", 1)});
  Open();
  for (int i = 0; i < 10; i++) {
    const Probe probe = ProbeAfter({});
    EXPECT_EQ(Listing(probe.out), "Best book moves in this position : d4 (2) e4 (2) ");
    EXPECT_EQ(probe.move_text, "d2d4");  // generated before e4
  }
}

TEST_F(BookProbe, CandidatesLieWithinAHundredOfTheBest) {
  struct Case {
    std::vector<BookRecord> records;
    std::set<std::string> picks;
  };
  const Case cases[] = {
      {{Record("e4", 500), Record("d4", 450), Record("c4", 399)}, {"e2e4", "d2d4"}},
      {{Record("e4", 500), Record("d4", 400)}, {"e2e4"}},
  };
  for (const Case& c : cases) {
    files_.Write(c.records);
    Open();
    std::set<std::string> picks;
    for (int i = 0; i < 60; i++) picks.insert(ProbeAfter({}).move_text);
    EXPECT_EQ(picks, c.picks);
  }
}

TEST_F(BookProbe, AnalysisListsAndTakesTheTopMove) {
  files_.Write({Record("e4", 500), Record("d4", 450), Record("c4", 450)});
  Open();
  for (int i = 0; i < 5; i++) {
    const Probe probe = ProbeAfter({}, true);
    EXPECT_EQ(Listing(probe.out), "1.\t0\t0\t0\t0 Book moves : e4 (500) c4 (450) d4 (450) ");
    EXPECT_EQ(probe.move_text, "e2e4");
  }
}

TEST_F(BookProbe, MasterBookWeightsOutrankStatistics) {
  ParseMasterBookLine("d4! d5\n");
  ParseMasterBookLine("e4?\n");
  files_.Write({Record("e4", 5000), Record("c4", 900), Record("d4", 3)});
  Open();
  Probe probe = ProbeAfter({});
  EXPECT_EQ(probe.out.substr(0, probe.out.find("Best")),
            "Score Moves :\nMove number = 0\nMoves so far : [ ]\n"
            "master book moves found in this position : [d4! e4? ]\n");
  EXPECT_EQ(Listing(probe.out), "Best book moves in this position : d4 (20000003) c4 (900) e4 (-19995000) ");
  EXPECT_EQ(probe.move_text, "d2d4");
  // After an edited set-up only the statistics count, and no trace is printed.
  probe = ProbeAfter({}, false, true);
  EXPECT_EQ(probe.out, "Best book moves in this position : e4 (5000) c4 (900) d4 (3) \n");
  EXPECT_EQ(probe.move_text, "e2e4");
}

TEST_F(BookProbe, ABadMoveIsNeverPlayed) {
  ParseMasterBookLine("e4?\n");
  ParseMasterBookLine("d4??\n");
  files_.Write({Record("e4", 5000)});
  Open();
  Probe probe = ProbeAfter({});
  EXPECT_EQ(probe.move, 0u);
  EXPECT_EQ(Listing(probe.out), "");
}

TEST_F(BookProbe, NothingWeighsNothingIsListed) {
  files_.Write({Record("e4 e5", 50)});
  Open();
  Probe probe = ProbeAfter({});
  EXPECT_EQ(probe.move, 0u);
  EXPECT_EQ(probe.out,
            "Score Moves :\nMove number = 0\nMoves so far : [ ]\nmaster book moves found in this position : []\n");
  // Fool's mate: White has no move at all.
  probe = ProbeAfter({"f3", "e5", "g4", "Qh4"});
  EXPECT_EQ(probe.move, 0u);
  EXPECT_EQ(Listing(probe.out), "");
  EXPECT_NE(probe.out.find("Moves so far : [ f3 e5 g4 Qh4 ]\n"), std::string::npos);
}

TEST_F(BookProbe, WithoutABookNothingIsAsked) {
  ParseMasterBookLine("e4!\n");
  EXPECT_EQ(ProbeAfter({}).out, "");
  EXPECT_EQ(ProbeAfter({}).move, 0u);
}

TEST_F(BookProbe, OpeningFailures) {
  struct Case {
    size_t index_bytes;  // 0: no index file
    bool book_file;
    const char* out;
    bool opened;
  };
  const Case cases[] = {
      {0, true, "Cannot open index file\n", false},
      {BOOK_INDEX_BYTES - 1, true, "Index file size isn't right\n", false},
      {BOOK_INDEX_BYTES, false, "Cannot open index book \n", false},
      {BOOK_INDEX_BYTES, true, "", true},
      {BOOK_INDEX_BYTES + 100, true, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    files_.Write({Record("e4", 10)});
    if (c.index_bytes) files_.WriteIndex(c.index_bytes);
    else std::remove(files_.index.c_str());
    if (!c.book_file) std::remove(files_.book.c_str());
    EXPECT_EQ(Open(), c.out);
    EXPECT_EQ(book_->file != nullptr, c.opened);
    EXPECT_EQ(ProbeAfter({}).move_text, c.opened ? "e2e4" : "");
  }
}

// A large collection fills the start position's cluster with thousands of records: the
// probe reads a cluster of any size, and its last record counts.
TEST_F(BookProbe, ClustersOfAnySizeAreRead) {
  const uint64_t start_key = KeyOf(START);
  for (int records : {180, 181, 70000}) {
    SCOPED_TRACE(records);
    std::vector<BookRecord> cluster;
    for (int i = 1; i < records; i++) cluster.push_back(Filler(start_key, uint64_t(i)));
    cluster.push_back(Record("e4", 7));  // the last record of the cluster
    files_.Write(cluster);
    ASSERT_EQ(files_.EntryOf(START).size, records * BOOK_RECORD_BYTES);
    Open();
    const Probe probe = ProbeAfter({});
    EXPECT_EQ(probe.move_text, "e2e4");
    EXPECT_EQ(probe.out.find("Too big opening book cluster"), std::string::npos);
    EXPECT_EQ(probe.out.find("error reading"), std::string::npos);
  }
}

// A book.bin cut short, or an entry that runs past its end: the cluster is damaged, none of its
// records is used, and that is told.
TEST_F(BookProbe, AClusterPastTheEndIsNotRead) {
  ParseMasterBookLine("c4!\n");
  struct Row {
    const char* what;
    int32_t start;
    int32_t book_bytes;  // book.bin cut to this length
  };
  const int32_t record = BOOK_RECORD_BYTES;
  const std::vector<Row> rows = {
      {"the last record cut", 0, 2 * record - 1},
      {"only part of the first record", 0, record - 1},
      {"an entry one record late", record, 2 * record},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    files_.Write({Record("e4", 10), Record("d4", 20)});
    files_.EntryOf(START).start = row.start;
    files_.WriteIndex(BOOK_INDEX_BYTES);
    std::filesystem::resize_file(files_.book, uintmax_t(row.book_bytes));
    Open();
    const Probe probe = ProbeAfter({});
    EXPECT_NE(probe.out.find("there was some error reading an opening book cluster\n"), std::string::npos);
    EXPECT_EQ(Listing(probe.out), "Best book moves in this position : c4 (20000000) ");
  }
}

// Every index entry claims the whole of book.bin: a cluster is read only as far as its own
// records go, up to the first record of another cluster, and the entry is told as wrong.
TEST_F(BookProbe, AnEntryThatClaimsMoreThanItsClusterGivesItsOwnRecords) {
  ParseMasterBookLine("c4!\n");
  const BookRecord foreign = Record("e4 e5", 30);
  ASSERT_NE(BookKeyBucket(foreign.key), BookKeyBucket(KeyOf(START)));
  std::vector<BookEntry> laid_out;
  for (const BookRecord& r : {Record("e4", 10), Record("d4", 20), foreign, Record("Nf3", 40)})
    laid_out.push_back({r.key, r.white_wins, r.black_wins, r.draws, r.marker});
  WriteBytes(files_.book, BookFileBytes(laid_out));
  files_.entries.assign(BOOK_CLUSTERS, BookIndexEntry{0, 4 * BOOK_RECORD_BYTES});
  files_.WriteIndex(BOOK_INDEX_BYTES);
  Open();
  const Probe probe = ProbeAfter({});
  EXPECT_NE(probe.out.find("there was some error reading an opening book cluster\n"), std::string::npos);
  EXPECT_EQ(Listing(probe.out), "Best book moves in this position : c4 (20000000) d4 (20) e4 (10) ");
}

TEST_F(BookProbe, IndexEntriesOutsideTheBookReadAsEmptyClusters) {
  ParseMasterBookLine("c4!\n");
  const int32_t cluster = 2 * BOOK_RECORD_BYTES;
  const BookIndexEntry bad_entries[] = {
      {-18, cluster}, {0, -cluster}, {INT32_MIN, INT32_MIN}, {1 << 30, cluster}, {INT32_MAX, 18},
  };
  for (const BookIndexEntry& bad : bad_entries) {
    SCOPED_TRACE(testing::Message() << bad.start << " " << bad.size);
    files_.Write({Record("e4", 10), Record("d4", 20)});
    files_.EntryOf(START) = bad;
    files_.WriteIndex(BOOK_INDEX_BYTES);
    Open();
    const Probe probe = ProbeAfter({});
    EXPECT_NE(probe.out.find("there was some error reading an opening book cluster\n"), std::string::npos);
    EXPECT_EQ(Listing(probe.out), "Best book moves in this position : c4 (20000000) ");
  }
}

// The engine as a user starts it beside book files of the shapes the probe once failed on: a
// start cluster of thousands of records, where it plays 1.d4 from the book; a book.bin cut
// inside the start cluster, which is damaged and searched without the book; and an index whose
// every entry claims the whole of a 2 GB book.bin (a hole after the start cluster's records),
// where the probe reads the start cluster's own records in little memory and plays from them.
TEST(BookAtPlay, CrowdedCutAndOverclaimedClusters) {
  struct Row {
    const char* what;
    int fillers;          // records of the start cluster before the e4 one
    int cut_bytes;        // taken off the end of book.bin
    int64_t claim_bytes;  // book.bin made this long, and claimed whole by every entry; 0: not
    const char* listing;  // nullptr: none
    bool told;            // the cluster is told as damaged
  };
  const std::vector<Row> rows = {
      {"a cluster of 60000 records", 59999, 0, 0, "d4 (200) e4 (10) ", false},
      {"book.bin cut in the record after e4", 0, 5, 0, nullptr, true},
      {"every entry claims a book.bin of 2 GB", 0, 0, INT32_MAX / BOOK_RECORD_BYTES * BOOK_RECORD_BYTES,
       "d4 (200) e4 (10) ", true},
  };
  const uint64_t e4 = BookKeyOfPositions(START_FEN, AFTER_E4), d4 = BookKeyOfPositions(START_FEN, AFTER_D4);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<BookEntry> records;
    for (int i = 0; i < row.fillers; i++) records.push_back({(e4 & ~0xFFFFFFFFFFFFull) | uint64_t(i + 1), 9, 9, 9});
    records.push_back({e4, 10, 0, 0});
    records.push_back({d4, 200, 0, 0});
    std::string book = BookFileBytes(records);
    std::string index;
    for (int c = 0; c < BOOK_CLUSTERS; c++) {
      const bool start = uint64_t(c) == e4 >> 48;
      AppendLittleEndian(index, 0, 4);
      AppendLittleEndian(index, row.claim_bytes ? uint64_t(row.claim_bytes) : start ? book.size() : 0, 4);
    }
    book.resize(book.size() - size_t(row.cut_bytes));
    ScratchDir dir;
    WriteBytes(dir.path + "/book.bin", book);
    if (row.claim_bytes) std::filesystem::resize_file(dir.path + "/book.bin", uintmax_t(row.claim_bytes));
    WriteBytes(dir.path + "/index.dat", index);
    BinaryRun run;
    run.input = "xboard\nst 1\nwhite\ngo\n";  // the engine moves, then ends with its input
    run.working_dir = dir.path;
    run.timeout_seconds = 60;
    LimitMemory(run, 512);
    const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
    const std::string& out = result.out;
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(out.find("\nmove "), std::string::npos) << out;
    if (row.listing) {
      EXPECT_NE(out.find("Best book moves in this position : " + std::string(row.listing) + "\n"), std::string::npos)
          << out;
      EXPECT_NE(out.find("\nmove d2d4\n"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find("Best book moves in this position"), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("Too big opening book cluster"), std::string::npos);
    EXPECT_EQ(out.find("there was some error reading an opening book cluster\n") != std::string::npos, row.told);
  }
}

}  // namespace
