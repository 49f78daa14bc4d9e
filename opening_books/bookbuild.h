// Book building, step 2: the temporary file read in chunks, each chunk counted by key into the
// sorted staging cluster and merged into the book's clusters, then the book files written.
#pragma once
#include <cstdint>
#include <cstdio>

#include "opening_books/bookcluster.h"
#include "opening_books/openingbook.h"
#include "opening_books/tempfile.h"

constexpr int32_t TEMP_CHUNK_RECORDS = 5000;

// False when the temporary file cannot be read or the book is not written whole.
bool BuildBook(const char* temp_name, const char* book_name, const char* index_name);
void TallyTempRecords(int32_t n);
void MergeStagingIntoBook();
void MergeClusterIntoBook(OpeningBook& book, const BookCluster& cluster);

// Fills the book's index and writes stats.txt, the index file and the book file; false when
// either book file is not written whole (a missing stats.txt is reported, and still true).
bool WriteBook(OpeningBook& book, const char* book_name, const char* index_name);
