#pragma once
// A data control: a view's file, connect string and record source, its recordset and the
// controls bound to it.
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/database/binding.h"
#include "platform/database/recordset.h"

namespace ark::db {

class Database;

// A data control: DatabaseName, Connect, RecordSource and the Recordset.
class View {
 public:
  View(QString name, QString connect, QString recordSource);
  ~View();

  const QString& name() const { return name_; }
  void setDatabaseName(const QString& path) { databaseName_ = path; }
  const QString& databaseName() const { return databaseName_; }
  // The connect string is kept as given; a password in it is accepted and ignored.
  void setConnect(const QString& c) { connect_ = c; }
  const QString& connect() const { return connect_; }
  void setRecordSource(const QString& s) { recordSource_ = s; }
  const QString& recordSource() const { return recordSource_; }

  // (Re)opens the record source: the first row is current (none when empty), changes
  // committed through other views are visible, bound controls show the first row.
  // Edits of bound controls not yet written are written first.
  void Refresh();
  // The same, for a set that is read at once (a look-up): the file is asked fewer times.
  void RefreshToRead();
  // The open recordset; opened on first use.
  Recordset& recordset();
  bool isOpen() const { return rs_ != nullptr; }
  Database& database();

  // Bound controls follow the current row. On Update the bound controls' values go
  // into the row.
  void bind(Binding b);
  // Writes the edits of bound controls that are dirty (Edit, their fields, Update).
  void saveBoundEdits();
  // Bound controls show the current row again, dropping edits not yet written.
  void discardBoundEdits() { showBound(); }
  // Another listener of current-row changes (grids).
  void addCurrentChangedListener(std::function<void()> f);

 private:
  void reopen(bool readNext);
  void showBound();
  void attach();
  void assignBinding(const Binding& b);
  QString name_, connect_, recordSource_, databaseName_;
  std::shared_ptr<Database> db_;
  std::unique_ptr<Recordset> rs_;
  QVector<Binding> bindings_;
  QVector<std::function<void()>> listeners_;
  bool savingBoundEdits_ = false;
  friend class Recordset;
};

}  // namespace ark::db
