// The opening book object: the 65536 clusters that book building fills, the image of
// index.dat, and the open book.bin that the probe reads at play time.
#pragma once
#include <cstdio>

#include "opening_books/bookcluster.h"
#include "opening_books/bookfile.h"

class OpeningBook {
 public:
  OpeningBook();
  ~OpeningBook();  // closes book.bin when it is open
  OpeningBook(const OpeningBook&) = delete;
  OpeningBook& operator=(const OpeningBook&) = delete;

  BookCluster clusters[BOOK_CLUSTERS];
  BookIndexEntry index[BOOK_CLUSTERS];
  FILE* file;  // book.bin, read with "rb"; null when there is no book
};

extern OpeningBook opening_book;

int32_t CountUniquePositions(const OpeningBook& book);
int32_t MaxClusterSize(const OpeningBook& book);
