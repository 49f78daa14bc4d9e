// The master book: hand-written opening lines held as a tree of annotated moves. Each node's
// replies hang off its first child and its alternatives off its next sibling, so lines that
// share their first moves share those nodes. Trees read from a file may be of any depth, so
// nothing here walks them by recursion.
#pragma once
#include <cstdint>

#include "board_and_moves/bitboards.h"

// One move of a line; these six bytes are also the record of learn.bin.
struct MasterBookRecord {
  int8_t from_rank;   // 1..8, 0 = any
  int8_t from_file;   // 1..8 for a..h, 0 = any
  uint8_t to;         // destination square
  int8_t piece;       // 1..6; MASTER_ANY_MOVE matches every move; 0 marks the empty root
  int8_t annotation;  // -3 "??" .. 3 "!!"
  int8_t promotion;   // 2..5, 0 none
};

constexpr int8_t MASTER_ANY_MOVE = 127;
constexpr int32_t MASTER_ANNOTATION_WEIGHT = 10000000;

bool SameMasterBookRecord(const MasterBookRecord& a, const MasterBookRecord& b);

class MasterBookNode {
 public:
  MasterBookRecord record = {};
  MasterBookNode* next_sibling = nullptr;  // owned
  MasterBookNode* first_child = nullptr;   // owned
  MasterBookNode() = default;
  ~MasterBookNode();  // frees the sibling and child subtrees
  MasterBookNode(const MasterBookNode&) = delete;
  MasterBookNode& operator=(const MasterBookNode&) = delete;
};

// The root is the first move of the first line; a root whose piece is 0 is an empty book.
class MasterBook {
 public:
  MasterBookNode root;
};

extern MasterBook master_book;

// Frees everything below the root and empties the root.
void ClearMasterBook(MasterBook& book);

// The node on the chain starting at node that holds the record, appended when there is none;
// the empty root itself takes the first record.
MasterBookNode* AddMasterBookSibling(MasterBookNode* node, const MasterBookRecord& record);
// The same on the chain of node's replies.
MasterBookNode* AddMasterBookChild(MasterBookNode* node, const MasterBookRecord& record);
void AddMasterBookLine(MasterBookNode* root, int count, const MasterBookRecord* records);

// The node itself, its replies and its alternatives, all the way down.
int64_t CountMasterBookNodes(const MasterBookNode* node);

bool MasterBookRecordMatches(const MasterBookRecord& record, Move move);
// Follows the game's moves down every matching line; at the end of the game each legal move
// that an annotated node matches gets weight annotation x MASTER_ANNOTATION_WEIGHT.
void ScoreMasterBookMoves(const MasterBookNode* node, const Move* game_moves, int game_count, const Move* legal,
                          int32_t* weights, int legal_count);
void PrintMasterBookNode(const MasterBookNode* node);
