// A test's own function in one entry of the seam for the life of a scope; the entry that was
// installed comes back at its end.
#pragma once
#include "platform/seam.h"

template <typename Function>
class SeamEntry {
 public:
  SeamEntry(Function& entry, Function replacement) : entry_(entry), installed_(entry) { entry_ = replacement; }
  ~SeamEntry() { entry_ = installed_; }
  SeamEntry(const SeamEntry&) = delete;
  SeamEntry& operator=(const SeamEntry&) = delete;

 private:
  Function& entry_;
  Function installed_;
};
