#include "opening_books/masterbook.h"

#include <cstdio>
#include <vector>

MasterBook master_book;

bool SameMasterBookRecord(const MasterBookRecord& a, const MasterBookRecord& b) {
  return a.from_rank == b.from_rank && a.from_file == b.from_file && a.to == b.to && a.piece == b.piece &&
         a.annotation == b.annotation && a.promotion == b.promotion;
}

namespace {

// Frees a whole subtree without a stack: while the node has replies it is rotated below its
// first reply, so the node in hand is freed only once it has none. Each rotation moves one
// node off the reply path for good, so the work stays linear however the tree is shaped.
void FreeSubtree(MasterBookNode* node) {
  while (node) {
    if (MasterBookNode* child = node->first_child) {
      node->first_child = child->next_sibling;
      child->next_sibling = node;
      node = child;
    } else {
      MasterBookNode* next = node->next_sibling;
      node->next_sibling = nullptr;
      delete node;
      node = next;
    }
  }
}

}  // namespace

MasterBookNode::~MasterBookNode() {
  FreeSubtree(next_sibling);
  FreeSubtree(first_child);
}

void ClearMasterBook(MasterBook& book) {
  FreeSubtree(book.root.next_sibling);
  FreeSubtree(book.root.first_child);
  book.root.next_sibling = nullptr;
  book.root.first_child = nullptr;
  book.root.record = {};
}

MasterBookNode* AddMasterBookSibling(MasterBookNode* node, const MasterBookRecord& record) {
  if (node->record.piece == 0) {
    node->record = record;
    return node;
  }
  for (;; node = node->next_sibling) {
    if (SameMasterBookRecord(node->record, record)) return node;
    if (!node->next_sibling) break;
  }
  node->next_sibling = new MasterBookNode;
  node->next_sibling->record = record;
  return node->next_sibling;
}

MasterBookNode* AddMasterBookChild(MasterBookNode* node, const MasterBookRecord& record) {
  if (node->first_child) return AddMasterBookSibling(node->first_child, record);
  node->first_child = new MasterBookNode;
  node->first_child->record = record;
  return node->first_child;
}

void AddMasterBookLine(MasterBookNode* root, int count, const MasterBookRecord* records) {
  if (count <= 0) return;
  MasterBookNode* node = AddMasterBookSibling(root, records[0]);
  for (int i = 1; i < count; i++) node = AddMasterBookChild(node, records[i]);
}

int64_t CountMasterBookNodes(const MasterBookNode* node) {
  int64_t count = 0;
  std::vector<const MasterBookNode*> pending = {node};
  while (!pending.empty()) {
    const MasterBookNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    count++;
    pending.push_back(n->next_sibling);
    pending.push_back(n->first_child);
  }
  return count;
}

bool MasterBookRecordMatches(const MasterBookRecord& record, Move move) {
  if (record.piece == MASTER_ANY_MOVE) return true;
  return record.piece == MovePiece(move) && record.to == MoveTo(move) &&
         (record.from_file == 0 || record.from_file == File(MoveFrom(move)) + 1) &&
         (record.from_rank == 0 || record.from_rank == Rank(MoveFrom(move)) + 1) &&
         record.promotion == MovePromotion(move);
}

// Depth first in the tree's order, each matching branch to its end before the next alternative,
// so that the mark found last sets a move's weight. `resume` holds, for every game move matched
// so far, the alternative to go on with once the replies below it are done.
void ScoreMasterBookMoves(const MasterBookNode* node, const Move* game_moves, int game_count, const Move* legal,
                          int32_t* weights, int legal_count) {
  std::vector<const MasterBookNode*> resume;
  for (;;) {
    if (!node) {
      if (resume.empty()) return;
      node = resume.back();
      resume.pop_back();
      continue;
    }
    const int ply = int(resume.size());
    if (ply < game_count) {
      if (node->first_child && MasterBookRecordMatches(node->record, game_moves[ply])) {
        resume.push_back(node->next_sibling);
        node = node->first_child;
      } else {
        node = node->next_sibling;
      }
      continue;
    }
    for (int i = 0; i < legal_count; i++) {
      if (node->record.annotation == 0 || !MasterBookRecordMatches(node->record, legal[i])) continue;
      PrintMasterBookNode(node);
      weights[i] = node->record.annotation * MASTER_ANNOTATION_WEIGHT;
    }
    node = node->next_sibling;
  }
}

namespace {

const char* AnnotationMarks(int annotation) {
  static const char* const marks[7] = {"??", "?", "?!", "", "!?", "!", "!!"};
  return annotation >= -3 && annotation <= 3 ? marks[annotation + 3] : "";
}

}  // namespace

void PrintMasterBookNode(const MasterBookNode* node) {
  static const char* const piece_letters[7] = {"", "", "N", "B", "R", "Q", "K"};
  static const char* const promotions[6] = {"", "", "=N", "=B", "=R", "=Q"};
  const MasterBookRecord& r = node->record;
  if (r.piece == MASTER_ANY_MOVE) {
    printf("* ");
    return;
  }
  if (r.piece < PAWN || r.piece > KING) {
    printf("wrong piece type ");
    return;
  }
  const char* promotion = r.promotion >= KNIGHT && r.promotion <= QUEEN ? promotions[r.promotion] : "";
  printf("%s%c%c%s%s ", piece_letters[r.piece], 'a' + File(r.to & 63), '1' + Rank(r.to & 63), promotion,
         AnnotationMarks(r.annotation));
}
