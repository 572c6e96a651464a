// The rows of a recordset as first read, and what has become of each since.
#include "platform/database/key_snapshot.h"

namespace ark::db::detail {

// Starts the next read with keys assumed ascending and the hash unbuilt, so positionOf halves
// until a key breaks the order.
void KeySnapshot::clear() {
  keys_.clear();
  flags_.clear();
  ascending_ = true;
  byRowid_.clear();
  byRowidBuilt_ = false;
  live_ = visited_ = visitedLive_ = addedBeyond_ = 0;
  liveRowsStale_ = true;
}

int KeySnapshot::add(qint64 rowid) {
  if (!keys_.empty() && rowid <= keys_.back()) ascending_ = false;
  const int index = count();
  keys_.push_back(rowid);
  flags_.push_back(kAdded);
  // Only a hash already built needs the new rowid; otherwise positionOf builds it later from
  // keys_.
  if (byRowidBuilt_) byRowid_.insert(rowid, index);
  ++live_;
  // Counted for recordCount until extendVisited reaches this row.
  ++addedBeyond_;
  liveRowsStale_ = true;
  return index;
}

const std::vector<int>& KeySnapshot::liveRows() {
  if (liveRowsStale_) {
    liveRows_.clear();
    // live_ counts the undeleted rows, so this reserves exactly enough.
    liveRows_.reserve(live_);
    for (int i = 0; i < count(); ++i)
      if (!deleted(i)) liveRows_.push_back(i);
    liveRowsStale_ = false;
  }
  return liveRows_;
}

}  // namespace ark::db::detail
