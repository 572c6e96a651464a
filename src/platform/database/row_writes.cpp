// The writes of a recordset: the row being edited or added, and the statements writing it.
#include "platform/database/row_writes.h"

namespace ark::db::detail {

// Builds one "col = ?" per collected column, in which_ order, so bind fills parameters 1..n and
// the rowid takes parameter n+1; which_ {0,2} over columns a,b,c gives "UPDATE t SET a = ?, c = ?
// WHERE rowid = ?".
QString RowWrites::updateSql(const QString& table, const QStringList& columns) const {
  const int written = int(which_.size());
  QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
  for (int i = 0; i < written; ++i)
    sql += (i ? QStringLiteral(", ") : QString()) + columns[which_[i]] + QStringLiteral(" = ?");
  sql += QStringLiteral(" WHERE rowid = ?");
  return sql;
}

QString RowWrites::insertSql(const QString& table, const QStringList& columns) const {
  const int written = int(which_.size());
  QString sql = QStringLiteral("INSERT INTO ") + table;
  // With no field assigned, the column list would be empty, so the row takes every column's
  // default instead.
  if (written == 0) {
    sql += QStringLiteral(" DEFAULT VALUES");
  } else {
    QStringList cols;
    for (int c : which_) cols << columns[c];
    sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
    for (int i = 0; i < written; ++i) sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
    sql += QLatin1Char(')');
  }
  return sql;
}

}  // namespace ark::db::detail
