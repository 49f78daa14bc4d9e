/*
 * Exercises BookCluster from outside: FindOrInsert keeps keys sorted and unique while the record
 * array grows five at a time, Merge adds counts that stop at 65535 and sets the record's marker,
 * and MergeSorted gives the same cluster as merging each record alone. A last test fakes cluster
 * counts so that WriteBook's size check fails, then reads stats.txt and the directory to see that
 * no book file was left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include "opening_books/bookbuild.h"
#include "tests/book_files.h"

namespace {

TEST(BookCluster, KeysStaySortedAndUniqueAndTheArrayGrowsByFive) {
  std::mt19937_64 random(7);
  std::vector<uint64_t> keys;
  for (int i = 0; i < 60; i++) keys.push_back(random());
  // The smallest and largest 64-bit keys make the sorted order reach both of its ends.
  keys.push_back(0);
  keys.push_back(~0ull);
  std::vector<uint64_t> inserted = keys;
  // The first 20 keys go in a second time, so FindOrInsert must return their existing records; the
  // check at the end finds draws of 2 on exactly those keys.
  inserted.insert(inserted.end(), keys.begin(), keys.begin() + 20);  // some twice
  std::shuffle(inserted.begin(), inserted.end(), random);

  BookCluster cluster;
  EXPECT_EQ(cluster.capacity, 5);
  std::set<uint64_t> seen;
  for (uint64_t key : inserted) {
    BookRecord* r = cluster.FindOrInsert(key);
    ASSERT_EQ(r->key, key);
    if (seen.insert(key).second) {
      EXPECT_EQ(r->white_wins + r->black_wins + r->draws, 0);
    }
    r->draws++;
    // After each insert the capacity is the smallest multiple of five that holds count, never
    // below 5: count 6 gives (6 + 4) / 5 * 5 = 10, and count 10 stays at 10.
    EXPECT_EQ(cluster.capacity, std::max<int32_t>(5, (cluster.count + 4) / 5 * 5));
  }
  ASSERT_EQ(cluster.count, int32_t(seen.size()));
  std::vector<uint64_t> stored;
  for (int32_t i = 0; i < cluster.count; i++) stored.push_back(cluster.records[i].key);
  // A std::set iterates in ascending order, so this equality proves the records are ascending with
  // no duplicates.
  EXPECT_EQ(stored, std::vector<uint64_t>(seen.begin(), seen.end()));
  for (int32_t i = 0; i < 20; i++) EXPECT_EQ(cluster.FindOrInsert(keys[size_t(i)])->draws, 2);
}

TEST(BookCluster, MergeAddsCountsUpTo65535AndMarksTheRecord) {
  struct Row {
    uint16_t before, added, after;
  };
  // The sum stops at 65535 instead of wrapping: 65000 + 534 = 65534 still fits, 65000 + 535 lands
  // on 65535, and 65535 + 65535 stays 65535.
  const Row rows[] = {{0, 3, 3}, {100, 0, 100}, {65000, 534, 65534}, {65000, 535, 65535}, {65534, 1, 65535},
                      {65535, 1, 65535}, {65535, 65535, 65535}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.before) + " + " + std::to_string(row.added));
    BookCluster cluster;
    *cluster.FindOrInsert(42) = {42, row.before, row.before, row.before, 0};
    cluster.Merge({42, row.added, 0, row.added, 0});
    const BookRecord& r = cluster.records[0];
    EXPECT_EQ(r.white_wins, row.after);
    EXPECT_EQ(r.black_wins, row.before);
    EXPECT_EQ(r.draws, row.after);
    // Merge sets this marker even though both records carried 0.
    EXPECT_EQ(r.marker, 666666u);
  }
}

// A sorted run merged at once leaves the cluster as merging its records one by one does: new
// keys before, between and after the old ones, old keys whose counts add up to past 65535.
TEST(BookCluster, ASortedRunMergesAsItsRecordsOneByOne) {
  std::mt19937_64 random(11);
  for (int round = 0; round < 20; round++) {
    SCOPED_TRACE(round);
    BookCluster one_by_one, at_once;
    std::set<uint64_t> old_keys, run_keys;
    // Keys are drawn from 0..999 so that old and run keys often coincide; round 0 starts from an
    // empty cluster.
    for (int i = 0; i < round * 7; i++) old_keys.insert(random() % 1000);
    for (int i = 0; i < 1 + round * 5; i++) run_keys.insert(random() % 1000);
    for (uint64_t key : old_keys)
      for (BookCluster* c : {&one_by_one, &at_once}) c->Merge({key, 60000, 1, 2, 0});
    std::vector<BookRecord> run;
    // black_wins takes the key's low 16 bits, so a record placed at the wrong key shows up in the
    // comparison.
    for (uint64_t key : run_keys) run.push_back({key, 6000, uint16_t(key), 3, 0});
    for (const BookRecord& r : run) one_by_one.Merge(r);
    // MergeSorted is given the run in ascending key order, which iterating run_keys guarantees.
    at_once.MergeSorted(run.data(), int32_t(run.size()));
    ASSERT_EQ(at_once.count, one_by_one.count);
    EXPECT_LE(at_once.count, at_once.capacity);
    for (int32_t i = 0; i < at_once.count; i++) {
      const BookRecord &a = at_once.records[i], &b = one_by_one.records[i];
      EXPECT_TRUE(a.key == b.key && a.white_wins == b.white_wins && a.black_wins == b.black_wins &&
                  a.draws == b.draws && a.marker == b.marker)
          << i;
    }
  }
}

// A book that book.bin could not address (the smallest such: one record past 2^31 - 1 bytes)
// writes neither book file. Only the counts are faked, so nothing may read the records.
TEST(BookBuild, BookBeyondTwoGigabytesIsNotWritten) {
  ScratchDir dir;
  const std::filesystem::path here = std::filesystem::current_path();
  // WriteBook writes stats.txt into the current directory, which is why the test moves into the
  // scratch directory and later reads the file from there.
  std::filesystem::current_path(dir.path);
  auto book = std::make_unique<OpeningBook>();
  // 2147483647 / 18 is 119304647, and one record more gives 119304648 * 18 = 2147483664 bytes, the
  // figure in the expected message.
  const int32_t records = 2147483647 / 18 + 1;
  book->clusters[3].count = records / 2;
  book->clusters[9].count = records - records / 2;
  testing::internal::CaptureStdout();
  const bool written = WriteBook(*book, "book.bin", "index.dat");
  const std::string out = testing::internal::GetCapturedStdout();
  // The faked counts go back to zero before the book is released.
  book->clusters[3].count = book->clusters[9].count = 0;
  std::filesystem::current_path(here);

  const std::string message = "Opening book too large: 2147483664 bytes, at most 2147483647 can be addressed\n";
  EXPECT_EQ(out, message);
  EXPECT_FALSE(written);
  const std::string stats = ReadBytes(dir.path + "/stats.txt");
  // Clusters 3 and 9 hold every record, so each cluster after 9 starts at the full byte total and
  // has size 0.
  EXPECT_NE(stats.find("\t10 start = 2147483664 size = 0\n"), std::string::npos);
  EXPECT_EQ(stats.substr(stats.size() - message.size()), message);
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/index.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/book.bin"));
}

}  // namespace
