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

// The cluster last read; the buffer grows to the largest cluster read so far, since a large
// collection fills the clusters of the first moves with thousands of records.
BookRecord* book_cluster_buffer = nullptr;
int32_t book_cluster_capacity = 0;
Move book_moves[BOOK_MOVES];
int32_t book_weights[BOOK_WEIGHTS];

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

bool MakeClusterRoom(int64_t records) {
  if (records <= book_cluster_capacity) return true;
  void* grown = std::realloc(book_cluster_buffer, size_t(records) * sizeof(BookRecord));
  if (!grown) return false;
  book_cluster_buffer = static_cast<BookRecord*>(grown);
  book_cluster_capacity = int32_t(records);
  return true;
}

// The records of the cluster that lie wholly inside book.bin. Index entries come from a file:
// one that points outside it reads as an empty cluster, and one that runs past its end (a cut
// file) gives the whole records before the end.
int64_t ReadableRecords(FILE* file, const BookIndexEntry& entry) {
  const int64_t length = FileLength(file);
  if (entry.start < 0 || entry.size < 0 || entry.start > length) return 0;
  return std::min<int64_t>(entry.size, length - entry.start) / BOOK_RECORD_BYTES;
}

// Fills book_cluster_buffer with the cluster of the key; the answer is the number of records
// that can be used, which falls short of the index's count when the file is damaged.
int ReadBookCluster(OpeningBook& book, uint64_t key) {
  const BookIndexEntry& entry = book.index[BookKeyBucket(key)];
  const int32_t indexed = entry.size / BOOK_RECORD_BYTES;
  const int64_t readable = ReadableRecords(book.file, entry);
  int read = 0;
  if (readable > 0 && MakeClusterRoom(readable) && fseek(book.file, entry.start, SEEK_SET) == 0)
    while (read < readable && ReadBookRecord(book.file, &book_cluster_buffer[read])) read++;
  if (read < indexed || entry.start < 0 || entry.size < 0)
    printf("there was some error reading an opening book cluster\n");
  return read;
}

int32_t MoverWins(const BookRecord* records, int count, uint64_t key, int side) {
  for (int r = 0; r < count; r++)
    if (records[r].key == key) return side ? records[r].white_wins : records[r].black_wins;
  return 0;
}

void AddWinWeights(uint64_t key_before, int n, int records, int side) {
  for (int i = 0; i < n; i++) {
    MakeBoardMove(board, book_moves[i], 0, side);
    const int32_t wins = MoverWins(book_cluster_buffer, records, BookKey(key_before, board.hashcode), side);
    if (wins >= LEAST_COUNTED_WINS) book_weights[i] += wins;
    UnmakeBoardMove(board, book_moves[i], 0, side);
  }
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
  FILE* index = fopen(index_name, "rb");
  if (!index) {
    printf("Cannot open index file\n");
    return;
  }
  const bool whole = ReadBookIndex(book, index);
  fclose(index);
  if (!whole) {
    printf("Index file size isn't right\n");
    return;
  }
  book.file = fopen(book_name, "rb");
  if (!book.file) printf("Cannot open index book \n");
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
  const int records = ReadBookCluster(book, key_before);
  SavePlyState(0);
  for (int32_t& w : book_weights) w = 0;
  if (!edited_position) ScoreMoves(master_book, book_moves, book_weights, n, game_record.moves, game_record.count);
  AddWinWeights(key_before, n, records, side);
  SortByWeight(n);
  if (n == 0 || book_weights[0] <= 0) return 0;
  PrintBookListing(n, analysis);
  const int candidates = CountCandidates(n);
  if (analysis) return book_moves[0];
  return PickCandidate(candidates);
}
