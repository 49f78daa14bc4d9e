/*
 * Defines the global opening book, closes its book.bin on destruction, and gives two tallies over
 * its clusters' counts: their sum and the largest.
 */
#include "opening_books/openingbook.h"

OpeningBook opening_book;

OpeningBook::OpeningBook() : index{}, file(nullptr) {}

OpeningBook::~OpeningBook() {
  if (file) fclose(file);
}

int32_t CountUniquePositions(const OpeningBook& book) {
  int32_t sum = 0;
  for (const BookCluster& cluster : book.clusters) sum += cluster.count;
  return sum;
}

int32_t MaxClusterSize(const OpeningBook& book) {
  int32_t largest = 0;
  // Starting from zero, clusters whose counts are all zero give 0.
  for (const BookCluster& cluster : book.clusters)
    if (cluster.count > largest) largest = cluster.count;
  return largest;
}
