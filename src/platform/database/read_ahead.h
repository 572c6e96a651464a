#pragma once
// Rows of an updatable recordset read ahead in one statement from the one a move reaches,
// each kept until this program writes to it; what another program writes meanwhile shows
// from the next reading ahead.
#include <QString>
#include <QVector>
#include <algorithm>
#include <vector>

#include "platform/database/database_file.h"
#include "platform/database/held_statement.h"
#include "platform/database/internal.h"
#include "platform/database/key_snapshot.h"

namespace ark::db::detail {

class ReadAhead {
 public:
  static constexpr int kSize = 48;

  // The statements that read one row, and up to kSize rows, from the statement that reads
  // the set's columns of one row by rowid; made once for a set.
  void prepare(const QString& rowSql) {
    if (!windowRead_.sql.isEmpty()) return;
    prepareFor(rowSql);
  }
  // Forgets the statements, for a set opened on another source.
  void forgetStatements() {
    windowRead_ = {};
    oneRowRead_ = {};
  }
  // Forgets the rows read.
  void clear() { start_ = end_ = 0; }

  // While the set is read with its rows: row i (below kSize) came with its key, in the
  // statement's columns from 1 on.
  void carry(int i, sqlite3_stmt* st, int columns) {
    rows_[i].read(st, columns, 1);
    state_[i] = kPresent;
  }
  // The first `rows` rows came with the keys, read at the connection's write count `mark`.
  void carried(int rows, quint64 mark) {
    start_ = 0;
    end_ = std::min(rows, kSize);
    mark_ = mark;
  }

  // Positions from i on, going by `step` (back when negative; i alone for 0), of a set of
  // `count` rows, to be read by the statement returned.
  HeldStatement& place(int i, int step, int count) {
    start_ = step < 0 ? std::max(0, i - kSize + 1) : i;
    end_ = step == 0 ? i + 1 : std::min(count, start_ + kSize);
    std::fill(state_.begin(), state_.end(), kGone);
    return end_ - start_ == 1 ? oneRowRead_ : windowRead_;
  }
  // Reads the rows placed with `st`, reset and bound by nothing else; false on an engine
  // failure. `mark`: the connection's write count now.
  bool read(sqlite3_stmt* st, const KeySnapshot& keys, int columns, quint64 mark);
  // Row i, read a moment ago as `row`, becomes the one row read.
  void adopt(int i, StoredRow& row, quint64 mark);

  // Forgets the rows read that this program has written to since they were read.
  void sync(const Database& db, const QString& table, const KeySnapshot& keys) {
    if (db.writeCount() != mark_) resync(db, table, keys);
  }

  bool holds(int i) const { return i >= start_ && i < end_; }
  // Row i, held: to be read again, or no longer in the table.
  bool unread(int i) const { return state_[i - start_] == kUnread; }
  bool gone(int i) const { return state_[i - start_] == kGone; }
  const StoredRow* row(int i) const { return &rows_[i - start_]; }

 private:
  enum Slot : quint8 { kUnread, kPresent, kGone };
  void prepareFor(const QString& rowSql);
  void resync(const Database& db, const QString& table, const KeySnapshot& keys);
  int start_ = 0, end_ = 0;  // the positions read ahead
  std::vector<StoredRow> rows_;
  std::vector<quint8> state_;
  quint64 mark_ = 0;  // the connection's write count they were read or checked at
  HeldStatement windowRead_, oneRowRead_;
  QVector<qint64> written_;
};

}  // namespace ark::db::detail
