#pragma once
// One SQLite database file, shared by every view on it.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/value.h"
#include "platform/database/fields.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ark::db {

// The program uses the engine from one thread only: without its locks a per-row commit
// costs about a tenth less. Takes effect only before the engine's first use in the process
// (opening a file calls it); where something else came first the engine keeps its locks.
void configureEngine();

// One database file. Views on one file share it (one connection per file in the process),
// with WAL, synchronous=NORMAL and a busy time-out, and hour(), year(), month(), day()
// registered.
class Database {
 public:
  // The shared database of a file; opened on first use. Raises when it cannot be opened.
  // The program never creates a file: a missing file is an error, and a file that is no
  // database (an empty one too) is refused as it is. A file the user cannot write (or
  // whose folder they cannot write) opens in its own journal mode for reading; writes
  // then fail.
  static std::shared_ptr<Database> open(const QString& path);

  const QString& path() const { return path_; }
  sqlite3* handle() const { return db_; }

  // Runs one action statement (DELETE or UPDATE) in the desktop engine's dialect;
  // committed when it returns.
  void Execute(const QString& statement);

  // translateSql with the kinds of the tables the statement names; `rows` gives those of
  // the columns a criteria is tried on when it names no table.
  QString translate(const QString& jetSql, const QHash<QString, FieldKind>* rows = nullptr);

  // translate() of a SELECT, with the texts and numbers written after its outer FROM
  // taken out as parameters, their values in `values` in order. Texts that differ only in
  // such values are translated once: the translation depends on a value only through
  // whether it reads as a date and whether it has letters, and is made again whenever it
  // does more with one (a date text turned into a date).
  QString translateSelect(const QString& jetSql, std::vector<Value>& values);

  // Forgets the prepared statements and column kinds when the file's tables have changed
  // since they were taken (by this program or another), so that the next opening of a
  // record source meets the tables as they are.
  void checkSchema();
  // The same check as the first statement of a read that goes on: the connection's read
  // stays open until endSchemaRead, so the statements after it share the read. True when
  // the schema had changed (what was known is forgotten and nothing is left open).
  bool schemaChangedAtRead();
  void endSchemaRead();
  // Changes each time checkSchema forgets what it had.
  quint64 schemaEpoch() const { return schemaEpoch_; }
  // Changes whenever a cached statement is finalised: a statement held since the same
  // count is still the one prepared.
  quint64 statementGeneration() const { return statementsDropped_; }

  // Every write through this connection is counted and the last few are kept, by table
  // (lower-cased) and rowid, so that rows read ahead can tell whether this program has
  // changed them since. A rowid of -1 stands for any row, an empty table for any table.
  quint64 writeCount() const { return writes_; }
  void noteWrite(const QString& table, qint64 rowid);
  // The rowids of `table` written since `mark`; false when that cannot be told (too many
  // writes, or one to any row).
  bool rowsWrittenSince(quint64 mark, const QString& table, QVector<qint64>& rowids) const;

  // The declared kind of each column of a table, lower-cased names (cached).
  const QHash<QString, FieldKind>& columnKinds(const QString& table);
  // The declared length of the text columns that have one (VARCHAR(n), CHAR(n)).
  const QHash<QString, int>& columnLengths(const QString& table);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

 private:
  explicit Database(QString path, sqlite3* db) : path_(std::move(path)), db_(db) {}
  void loadColumns(const QString& table);
  // A statement prepared once and kept while it is in use; reset, with its bindings
  // cleared, before it is handed out. The least recently used ones are finalised beyond
  // a few dozen, so that a text made for one row does not stay for the whole run. Only
  // the statement asked for last is safe to hold across another call.
  // `context` names the file and table in the error when it cannot be prepared.
  sqlite3_stmt* cachedStatement(const QString& sql, const std::function<QString()>& context);
  QString path_;
  sqlite3* db_ = nullptr;
  // The journal mode the file had before this program put it in WAL ("delete",
  // "truncate", ...); empty when it was WAL already or could not be changed.
  QByteArray ownJournalMode_;
  QHash<QString, QHash<QString, FieldKind>> kinds_;
  QHash<QString, QHash<QString, int>> lengths_;
  struct CachedStatement {
    sqlite3_stmt* st = nullptr;
    quint64 used = 0;
  };
  QHash<QString, CachedStatement> statements_;
  quint64 statementUses_ = 0;
  quint64 statementsDropped_ = 0;
  struct Write {
    QString table;
    qint64 rowid = -1;
  };
  static constexpr int kWritesKept = 16;
  Write recentWrites_[kWritesKept];
  quint64 writes_ = 0;
  sqlite3_stmt* schemaVersion_ = nullptr;
  QHash<QString, QString> selects_;  // by the text's form: the translation, or null
  std::optional<qint64> schema_;
  bool schemaChanged(qint64 version);
  quint64 schemaEpoch_ = 0;
  friend class Recordset;
};

}  // namespace ark::db
