// learn.bin, the master-book tree stored in preorder (record, sibling flag, sibling, child flag,
// child), and the start-up rule that reads it while it is newer than learn.txt and rebuilds it
// from learn.txt otherwise.
#pragma once
#include <cstdio>

#include "opening_books/masterbook.h"

constexpr int MASTER_RECORD_BYTES = 6;

// Both files exist and the second was modified at least a second after the first.
bool IsFileNewer(const char* first, const char* second);

// Reads the node with its siblings and children; false when the file ends inside a record,
// in which case that node is left out and everything read in full is kept.
bool ReadMasterBookNode(MasterBookNode* node, FILE* file);
bool WriteMasterBookNode(const MasterBookNode* node, FILE* file);

void ReadMasterBook(MasterBook& book, const char* name);
void WriteMasterBook(const MasterBook& book, const char* name);

// Rebuilds master_book from the text file, or reads it from the tree file while that is the
// newer one, and prints the node count.
void LoadMasterBook(const char* text_name, const char* tree_name);
