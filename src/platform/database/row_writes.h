#pragma once
// The writes of a recordset: the values assigned to the row being edited or added, and the
// statements that write them, one for each set of fields a job writes.
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

#include "platform/core/value.h"
#include "platform/database/held_statement.h"
#include "platform/database/internal.h"

namespace ark::db::detail {

class RowWrites {
 public:
  // An Edit or AddNew of a row of `columns` fields begins: none assigned.
  void begin(int columns) {
    pending_.fill(Value::null(), columns);
    assigned_.fill(false, columns);
  }
  void assign(int col, Value v) {
    pending_[col] = std::move(v);
    assigned_[col] = true;
  }
  // Back to the row's own value, as though never assigned.
  void unassign(int col) {
    pending_[col] = Value::null();
    assigned_[col] = false;
  }
  bool assigned(int col) const { return assigned_[col]; }
  const Value& pending(int col) const { return pending_[col]; }

  // The fields assigned, by column in order: what the Update being made writes.
  const std::vector<int>& collect(int columns) {
    which_.clear();
    for (int c = 0; c < columns; ++c)
      if (assigned_[c]) which_.push_back(c);
    return which_;
  }
  // Binds the values of the fields collected as parameters 1, 2, ...
  void bind(sqlite3_stmt* st) const {
    for (int i = 0; i < int(which_.size()); ++i) bindValue(st, i + 1, pending_[which_[i]]);
  }

  // The statements writing the fields collected into the row of a rowid given last
  // (UPDATE), or into a new row (INSERT), of the table `table` (as SQL) whose columns are
  // `columns` (as SQL); made once for each set of fields.
  HeldStatement& update(const QString& table, const QStringList& columns) {
    Shape& s = shapeOf(updateShapes_);
    if (s.held.sql.isEmpty()) s.held.sql = updateSql(table, columns);
    return s.held;
  }
  HeldStatement& insert(const QString& table, const QStringList& columns) {
    Shape& s = shapeOf(insertShapes_);
    if (s.held.sql.isEmpty()) s.held.sql = insertSql(table, columns);
    return s.held;
  }
  // The statement deleting the row of a rowid.
  const QString& remove(const QString& table) {
    if (deleteSql_.isEmpty())
      deleteSql_ = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE rowid = ?");
    return deleteSql_;
  }
  // Forgets the statements, for a set opened on another source.
  void forgetStatements() {
    updateShapes_.clear();
    insertShapes_.clear();
    deleteSql_.clear();
  }

 private:
  // The statement that writes a set of fields, by their columns in order.
  struct Shape {
    std::vector<int> which;
    HeldStatement held;
  };
  Shape& shapeOf(std::vector<Shape>& shapes) {
    for (Shape& s : shapes)
      if (s.which == which_) return s;
    shapes.push_back({which_, {}});
    return shapes.back();
  }
  QString updateSql(const QString& table, const QStringList& columns) const;
  QString insertSql(const QString& table, const QStringList& columns) const;

  QVector<Value> pending_;
  QVector<bool> assigned_;
  std::vector<int> which_;
  std::vector<Shape> updateShapes_, insertShapes_;
  QString deleteSql_;
};

}  // namespace ark::db::detail
