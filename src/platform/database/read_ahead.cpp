// Rows of an updatable recordset read ahead from the one a move reaches.
#include "platform/database/read_ahead.h"

namespace ark::db::detail {

// The one-row statement is copied after rowid is put first but before its "WHERE rowid = ?"
// becomes an IN list of kSize marks, so both read rowid in column 0 and the row's columns from 1.
void ReadAhead::prepareFor(const QString& rowSql) {
  QString marks = QStringLiteral("?");
  for (int k = 1; k < kSize; ++k) marks += QStringLiteral(",?");
  QString& windowSql = windowRead_.sql;
  windowSql = rowSql;
  windowSql.replace(0, 6, QStringLiteral("SELECT rowid,"));
  oneRowRead_ = {windowSql};
  windowSql.replace(QStringLiteral(" WHERE rowid = ?"),
                    QStringLiteral(" WHERE rowid IN (") + marks + QLatin1Char(')'));
  rows_.resize(kSize);
  state_.assign(kSize, kGone);
}

// Positions of deleted rows are left unbound, so their marks match no row. Rows may come in any
// order: each is matched to the first held position with its rowid not yet filled. Positions no
// row came for stay kGone.
bool ReadAhead::read(sqlite3_stmt* st, const KeySnapshot& keys, int columns, quint64 mark) {
  for (int p = start_; p < end_; ++p)
    if (!keys.deleted(p)) sqlite3_bind_int64(st, p - start_ + 1, keys.key(p));
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const qint64 rowid = sqlite3_column_int64(st, 0);
    for (int p = start_; p < end_; ++p) {
      if (keys.key(p) != rowid || keys.deleted(p) || state_[p - start_] == kPresent) continue;
      rows_[p - start_].read(st, columns, 1);
      state_[p - start_] = kPresent;
      break;
    }
  }
  // On failure mark_ keeps its old value.
  if (rc != SQLITE_DONE) return false;
  mark_ = mark;
  return true;
}

// The caller's row is swapped in, not copied.
void ReadAhead::adopt(int i, StoredRow& row, quint64 mark) {
  start_ = i;
  end_ = i + 1;
  std::fill(state_.begin(), state_.end(), kGone);
  std::swap(rows_[0], row);
  state_[0] = kPresent;
  mark_ = mark;
}

void ReadAhead::resync(const Database& db, const QString& table, const KeySnapshot& keys) {
  written_.clear();
  // When the written rows cannot be listed, every held row is read again.
  if (!db.rowsWrittenSince(mark_, table, written_)) {
    std::fill(state_.begin(), state_.end(), kUnread);
  } else {
    for (qint64 rowid : std::as_const(written_))
      for (int p = start_; p < end_; ++p)
        if (keys.key(p) == rowid) state_[p - start_] = kUnread;
  }
  mark_ = db.writeCount();
}

}  // namespace ark::db::detail
