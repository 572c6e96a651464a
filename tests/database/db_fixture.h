#pragma once
// SQLite files for the database layer's tests, made and read directly through the C API
// so that what the views wrote is checked independently of them.
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "platform/core/runtime.h"
#include "platform/database/database.h"
#include "support/sqlite_file.h"
#include "support/tempdir.h"

namespace ark::db::test {

inline void exec(const QString& path, const QString& sql, bool create = false) {
  ark::test::sqliteExec(path, sql, create);
}

// The first column of the first row as text: "NULL" for a null, "" for no row.
inline QString query(const QString& path, const QString& sql) {
  return ark::test::sqliteValue(path, sql);
}

// A temporary folder with one database file made from `sql`.
class DbFile {
 public:
  explicit DbFile(const QString& sql, const QString& name = QStringLiteral("dados.mdb"))
      : path_(dir_.file(name)) {
    test::exec(path_, sql, true);
  }
  const QString& path() const { return path_; }
  QString query(const QString& sql) const { return test::query(path_, sql); }
  void exec(const QString& sql) const { test::exec(path_, sql); }

 private:
  ark::test::TempDir dir_;
  QString path_;
};

// The ids of the rows from the current one to the end, in the set's order: "3,1,2".
inline QString ids(Recordset& rs) {
  QStringList out;
  for (; !rs.Eof(); rs.MoveNext()) out << rt::Text(rs.field(QStringLiteral("id")));
  return out.join(QLatin1Char(','));
}

}  // namespace ark::db::test
