#include "opening_books/book.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "board_and_moves/attacks.h"
#include "board_and_moves/game.h"
#include "board_and_moves/keys.h"
#include "board_and_moves/makemove.h"
#include "board_and_moves/notation.h"
#include "opening_books/learnfile.h"
#include "platform/system.h"

namespace {

constexpr int BOOK_MOVES = 1024;
constexpr int BOOK_WEIGHTS = 512;
// A cluster passes through the buffer this many records at a time: a large collection fills
// the clusters of the first moves with thousands of records, and an index entry may claim far
// more than its cluster holds.
constexpr int CLUSTER_READ_RECORDS = 512;

BookRecord book_cluster_buffer[CLUSTER_READ_RECORDS];  // the part of the cluster read last
Move book_moves[BOOK_MOVES];
int32_t book_weights[BOOK_WEIGHTS];
// Per legal move: the book key of the move, and the mover's wins in the first record with that
// key, -1 while none is found.
uint64_t book_move_keys[MAX_LEGAL_MOVES];
int32_t book_move_wins[MAX_LEGAL_MOVES];

// A win counted once may be chance: only a move won with more than once weighs.
constexpr int32_t LEAST_COUNTED_WINS = 2;
// Moves this far below the best, or weighing no more than a few wins, are not played.
constexpr int32_t CANDIDATE_MARGIN = 100;
constexpr int32_t CANDIDATE_LEAST_WEIGHT = 3;

bool ReadBookIndex(OpeningBook& book, FILE* file) {
  uint8_t bytes[BOOK_INDEX_ENTRY_BYTES];
  for (BookIndexEntry& entry : book.index) {
    if (fread(bytes, 1, BOOK_INDEX_ENTRY_BYTES, file) != size_t(BOOK_INDEX_ENTRY_BYTES)) return false;
    entry = DecodeBookIndexEntry(bytes);
  }
  return true;
}

void KeysAfterMoves(uint64_t key_before, int n, int side) {
  for (int i = 0; i < n; i++) {
    MakeBoardMove(board, book_moves[i], 0, side);
    book_move_keys[i] = BookKey(key_before, board.hashcode);
    book_move_wins[i] = -1;
    UnmakeBoardMove(board, book_moves[i], 0, side);
  }
}

void TakeMoverWins(const BookRecord* records, int count, int n, int side) {
  for (int r = 0; r < count; r++)
    for (int i = 0; i < n; i++)
      if (book_move_wins[i] < 0 && records[r].key == book_move_keys[i])
        book_move_wins[i] = side ? records[r].white_wins : records[r].black_wins;
}

// The records the index gives the cluster, -1 when they do not all lie inside book.bin (an
// entry that points outside it, a file cut short): such a cluster is damaged and not read.
int64_t IndexedRecords(FILE* file, const BookIndexEntry& entry) {
  const int64_t length = FileLength(file);
  const int64_t records = entry.size / BOOK_RECORD_BYTES;
  if (entry.start < 0 || entry.size < 0 || entry.start + records * BOOK_RECORD_BYTES > length) return -1;
  return records;
}

// Reads up to `count` records of the cluster into the buffer; the answer is how many are the
// cluster's own (of its bucket), which falls short when the file fails or the records of
// another cluster begin.
int ReadClusterPart(FILE* file, int count, int32_t bucket) {
  int read = 0;
  while (read < count && ReadBookRecord(file, &book_cluster_buffer[read]) &&
         BookKeyBucket(book_cluster_buffer[read].key) == bucket)
    read++;
  return read;
}

// The mover's wins after each legal move, from the records of the key's cluster. A cluster
// whose records do not all lie inside book.bin is not read, and one whose entry claims more
// than the cluster's own records is read only as far as they go; either is told.
void ReadMoverWins(OpeningBook& book, uint64_t key_before, int n, int side) {
  const int32_t bucket = BookKeyBucket(key_before);
  const BookIndexEntry& entry = book.index[bucket];
  const int64_t records = IndexedRecords(book.file, entry);
  bool whole = records >= 0 && (records == 0 || fseek(book.file, entry.start, SEEK_SET) == 0);
  for (int64_t done = 0; whole && done < records;) {
    const int part = int(std::min<int64_t>(records - done, CLUSTER_READ_RECORDS));
    const int read = ReadClusterPart(book.file, part, bucket);
    TakeMoverWins(book_cluster_buffer, read, n, side);
    done += read;
    whole = read == part;
  }
  if (!whole) printf("there was some error reading an opening book cluster\n");
}

void AddWinWeights(int n) {
  for (int i = 0; i < n; i++)
    if (book_move_wins[i] >= LEAST_COUNTED_WINS) book_weights[i] += book_move_wins[i];
}

// Heaviest first; moves of equal weight keep their generation order.
void SortByWeight(int n) {
  struct WeighedMove {
    int32_t weight;
    Move move;
  };
  WeighedMove list[MAX_LEGAL_MOVES];
  for (int i = 0; i < n; i++) list[i] = {book_weights[i], book_moves[i]};
  std::stable_sort(list, list + n, [](const WeighedMove& a, const WeighedMove& b) { return a.weight > b.weight; });
  for (int i = 0; i < n; i++) book_weights[i] = list[i].weight, book_moves[i] = list[i].move;
}

void PrintBookListing(int n, bool analysis) {
  printf(analysis ? "1.\t0\t0\t0\t0 Book moves : " : "Best book moves in this position : ");
  for (int i = 0; i < n; i++) {
    if (book_weights[i] == 0) continue;
    PrintMove(book_moves[i]);
    printf("(%d) ", book_weights[i]);
  }
  printf("\n");
}

int CountCandidates(int n) {
  for (int i = 1; i < n; i++)
    if (book_weights[i] <= CANDIDATE_LEAST_WEIGHT || book_weights[i] + CANDIDATE_MARGIN <= book_weights[0]) return i;
  return n;
}

// One step of the key generator's state and the library generator seeded from the clock.
Move PickCandidate(int candidates) {
  srand(unsigned(time(nullptr)));
  const uint32_t r1 = Random32();
  const uint32_t r2 = uint32_t(rand());
  return book_moves[(r1 + r2) % uint32_t(candidates)];
}

}  // namespace

void OpenOpeningBook(OpeningBook& book, const char* book_name, const char* index_name) {
  // Book building puts the two files in place as one pair: both are opened between its turns.
  HoldDirectory pair(book_name, true);
  FILE* index = OpenBookFileToRead(index_name, "Cannot open index file\n");
  if (!index) return;
  const bool whole = ReadBookIndex(book, index);
  fclose(index);
  if (!whole) {
    printf("Index file size isn't right\n");
    return;
  }
  book.file = OpenBookFileToRead(book_name, "Cannot open index book \n");
}

void OpenBooks(const char* book_name, const char* index_name) {
  OpenOpeningBook(opening_book, book_name, index_name);
  LoadMasterBook("learn.txt", "learn.bin");
}

void ScoreMoves(const MasterBook& book, const Move* legal, int32_t* weights, int legal_count, const Move* game_moves,
                int game_count) {
  printf("Score Moves :\n");
  printf("Move number = %d\n", game_count);
  printf("Moves so far : [ ");
  for (int i = 0; i < game_count; i++) PrintMove(game_moves[i]);
  printf("]\n");
  printf("master book moves found in this position : [");
  ScoreMasterBookMoves(&book.root, game_moves, game_count, legal, weights, legal_count);
  printf("]\n");
}

Move ProbeBook(OpeningBook& book, int side, bool analysis, bool edited_position) {
  if (!book.file) return 0;
  for (Move& m : book_moves) m = 0;
  const uint64_t key_before = board.hashcode;
  const int n = int(GenerateLegalMoves(board, book_moves, side) - book_moves);
  SavePlyState(0);
  KeysAfterMoves(key_before, n, side);
  ReadMoverWins(book, key_before, n, side);
  for (int32_t& w : book_weights) w = 0;
  if (!edited_position) ScoreMoves(master_book, book_moves, book_weights, n, game_record.moves, game_record.count);
  AddWinWeights(n);
  SortByWeight(n);
  if (n == 0 || book_weights[0] <= 0) return 0;
  PrintBookListing(n, analysis);
  const int candidates = CountCandidates(n);
  if (analysis) return book_moves[0];
  return PickCandidate(candidates);
}
