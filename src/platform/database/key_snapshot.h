#pragma once
// The rows of a recordset as first read (each one's rowid, in the set's order), and what
// has become of each since: deleted, or added by this set.
#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace ark::db::detail {

class KeySnapshot {
 public:
  // Forgets every row, before the set is read again.
  void clear();

  // While the set is read: the next row's rowid (an updatable set).
  void appendKey(qint64 rowid) {
    if (!keys_.empty() && rowid <= keys_.back()) ascending_ = false;
    keys_.push_back(rowid);
  }
  int keyCount() const { return int(keys_.size()); }
  // Once it is read: `rows` rows, none deleted.
  void fix(int rows) {
    flags_.assign(rows, 0);
    live_ = rows;
  }
  // A row added by this set, after the others; its position.
  int add(qint64 rowid);

  int count() const { return int(flags_.size()); }
  bool deleted(int i) const { return flags_[i] & kDeleted; }
  qint64 key(int i) const { return keys_[i]; }
  // The rowids come in ascending order (a whole table read in rowid order).
  bool ascending() const { return ascending_; }
  int live() const { return live_; }

  // Marks row i deleted; false when it was already.
  bool markDeleted(int i) {
    if (deleted(i)) return false;
    if (i < visited_)
      --visitedLive_;
    else if (flags_[i] & kAdded)
      --addedBeyond_;
    flags_[i] |= kDeleted;
    --live_;
    liveRowsStale_ = true;
    return true;
  }

  // The row of the set with this rowid, or -1.
  int positionOf(qint64 rowid) {
    if (ascending_) {
      auto it = std::lower_bound(keys_.begin(), keys_.end(), rowid);
      return it != keys_.end() && *it == rowid ? int(it - keys_.begin()) : -1;
    }
    if (!byRowidBuilt_) {
      byRowid_.reserve(int(keys_.size()));
      for (int i = 0; i < int(keys_.size()); ++i) byRowid_.insert(keys_[i], i);
      byRowidBuilt_ = true;
    }
    return byRowid_.value(rowid, -1);
  }

  // RecordCount: the rows up to `visited` reached so far that are still in the set, plus
  // the rows added beyond them.
  void extendVisited(int index) {
    while (visited_ <= index && visited_ < count()) {
      if (!deleted(visited_)) {
        ++visitedLive_;
        if (flags_[visited_] & kAdded) --addedBeyond_;
      }
      ++visited_;
    }
  }
  long recordCount() const { return visitedLive_ + addedBeyond_; }

  // The positions of the rows still in the set, for grids; rebuilt after a change of them.
  const std::vector<int>& liveRows();

 private:
  enum RowFlag : quint8 { kDeleted = 1, kAdded = 2 };
  std::vector<qint64> keys_;   // updatable: rowid of each row of the set
  std::vector<quint8> flags_;  // RowFlag of each row
  bool ascending_ = true;      // keys can be searched by halving
  QHash<qint64, int> byRowid_;  // otherwise, built when first needed
  bool byRowidBuilt_ = false;
  int live_ = 0;
  int visited_ = 0;
  int visitedLive_ = 0;
  int addedBeyond_ = 0;
  std::vector<int> liveRows_;
  bool liveRowsStale_ = true;
};

}  // namespace ark::db::detail
