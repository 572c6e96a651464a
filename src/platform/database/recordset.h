#pragma once
// The open rows of a view, with a current row.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/core/value.h"
#include "platform/database/field_ref.h"
#include "platform/database/fields.h"

namespace ark::db {

class Database;

using Bookmark = qint64;

enum class EditMode { None, Edit, AddNew };

// The open rows of a view, in the order of its record source.
class Recordset {
 public:
  // Opens `source` (a table name or a SELECT text) on `db`. `viewName` names the view
  // in errors.
  Recordset(std::shared_ptr<Database> db, const QString& source, const QString& viewName);
  ~Recordset();

  bool Eof() const;  // past the last row, and at once for an empty set
  bool Bof() const;
  void MoveFirst();
  void MoveNext();
  void MoveLast();
  // Rows visited so far: 0 when empty, at least 1 after opening a set with rows, all of
  // them after MoveLast; rows added by AddNew count, deleted ones do not.
  long RecordCount() const;

  FieldRef Fields(const QString& name) { return FieldRef(*this, name); }
  Value field(const QString& name) const;  // Null for a field without a value
  // Writes a field of the row being edited or added (raises without Edit/AddNew).
  // The value is converted to the column's kind at once.
  void setField(const QString& name, const Value& v);

  void Edit();
  void AddNew();
  // Stores the row begun by AddNew or opened by Edit; committed when it returns.
  // A row added joins the end of the set and becomes LastModified.
  void Update();
  void CancelUpdate();
  void Delete();  // the current row, committed at once
  EditMode editMode() const { return mode_; }

  // First row of the set, in its order, meeting the criteria (an SQL WHERE condition).
  void FindFirst(const QString& criteria);
  bool NoMatch() const { return noMatch_; }

  Bookmark LastModified() const;
  Bookmark bookmark() const;
  void setBookmark(Bookmark b);

  bool updatable() const { return !table_.isEmpty(); }
  const QString& table() const { return table_; }
  QStringList fieldNames() const;

  // Whole-set access for grids: every row of the set, visited or not.
  int size() const;
  int currentIndex() const;  // -1 when at EOF/BOF or empty
  void setCurrentIndex(int row);
  Value valueAt(int row, const QString& field) const;

  // Called whenever the current row changes (moves, AddNew, Delete, bookmark).
  void setCurrentChanged(std::function<void()> f) { currentChanged_ = std::move(f); }

 private:
  // `readNext`: the set is read right after, and the look at the schema waits for it.
  void open(std::shared_ptr<Database> db, const QString& source, bool readNext = false);
  void notifyCurrentChanged();
  // The owning view's hooks: current row changed, before and after a row is written.
  void setViewHooks(std::function<void()> changed, std::function<void()> beforeUpdate,
                    std::function<void()> afterUpdate);
  bool hasCurrentRow() const;
  FieldKind writeKind(const QString& field) const;
  std::shared_ptr<Database> sharedDatabase() const;
  struct Row;
  struct Impl;
  std::unique_ptr<Impl> d;
  QString table_;
  EditMode mode_ = EditMode::None;
  bool noMatch_ = false;
  std::function<void()> currentChanged_;
  friend class FieldRef;
  friend class View;
};

}  // namespace ark::db
