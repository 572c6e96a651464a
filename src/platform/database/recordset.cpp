// The open rows of a view: a snapshot of the record source in its order, with a current
// row; a set over one table writes each change to that table at once, by rowid.
#include <QRegularExpression>
#include <algorithm>

#include "platform/database/field_names.h"
#include "platform/database/held_statement.h"
#include "platform/database/internal.h"
#include "platform/database/key_snapshot.h"
#include "platform/database/read_ahead.h"
#include "platform/database/row_writes.h"

namespace ark::db {

using detail::Statement;

namespace {
const QString kIdent = QStringLiteral(
    "(?:[A-Za-z_\\x{00C0}-\\x{FFFF}][\\w\\x{00C0}-\\x{FFFF}]*|\\[[^\\]]+\\]|\"[^\"]+\")");

QString unbracket(const QString& name) {
  if (name.size() >= 2 && ((name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) ||
                           (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))))
    return name.mid(1, name.size() - 2);
  return name;
}

// Text outside quotes, for looking for keywords.
QString withoutQuotedText(const QString& sql) {
  QString out;
  QChar open;
  for (QChar c : sql) {
    if (open.isNull()) {
      if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
        open = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        out += QLatin1Char(' ');
      } else {
        out += c;
      }
    } else if (c == open) {
      open = QChar();
    }
  }
  return out;
}

struct SourcePlan {
  QString table;     // empty: read-only
  QString keys;      // updatable: the rowid of each row, first column, in the set's order
  QString row;       // updatable: the set's columns of one row, by rowid
  QString readOnly;  // the rows themselves
  QString cols;      // updatable: the set's columns as the statements above name them
  bool wholeTable = false;  // a table name: the rows in rowid order
  bool keysCarryRows = false;  // `keys` gives each row's columns after its rowid
  std::vector<Value> keysValues, readOnlyValues;  // what the texts above take as parameters
};

// An ORDER BY that names a result column by its number needs the set's own columns.
bool ordersByPosition(const QString& tail) {
  static const QRegularExpression re(
      QStringLiteral("\\border\\s+by\\s+(.*[\\s,])?\\d+\\s*(asc|desc)?\\s*(,|$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return re.match(withoutQuotedText(tail)).hasMatch();
}

// A table name, or a SELECT of all or some plain columns of one table with optional
// WHERE and ORDER BY, is updatable; anything else (aggregates, DISTINCT, joins, GROUP BY,
// sub-selects) is read-only.
SourcePlan planSource(const QString& translated) {
  static const QRegularExpression tableOnly(
      QStringLiteral("^\\s*(") + kIdent + QStringLiteral(")\\s*$"),
      QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression select(
      QStringLiteral("^\\s*select\\s+(.+?)\\s+from\\s+(") + kIdent + QStringLiteral(")(\\s.*)?$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
          QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression columns(QStringLiteral("^\\s*(\\*|") + kIdent +
                                              QStringLiteral("(\\s*,\\s*") + kIdent +
                                              QStringLiteral(")*)\\s*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression tailStart(QStringLiteral("^\\s*(where\\b|order\\s+by\\b|$)"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression forbidden(
      QStringLiteral("\\b(select|join|group|union|having|distinct)\\b|;"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QString byRowid = QStringLiteral(" WHERE rowid = ?");

  if (auto m = tableOnly.match(translated); m.hasMatch()) {
    if (m.captured(1).compare(QLatin1String("select"), Qt::CaseInsensitive) != 0) {
      const QString table = detail::identifier(unbracket(m.captured(1)));
      SourcePlan p;
      p.table = unbracket(m.captured(1));
      p.keys = QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" ORDER BY rowid");
      p.readOnly = QStringLiteral("SELECT * FROM ") + table;
      p.row = p.readOnly + byRowid;
      p.cols = QStringLiteral("*");
      p.wholeTable = true;
      return p;
    }
  }
  SourcePlan readOnly;
  readOnly.readOnly = translated;
  auto m = select.match(translated);
  if (!m.hasMatch()) return readOnly;
  const QString cols = m.captured(1);
  const QString tail = m.captured(3);
  if (!columns.match(cols).hasMatch()) return readOnly;
  const QString bare = withoutQuotedText(tail);
  if (!tailStart.match(tail).hasMatch() || forbidden.match(bare).hasMatch()) return readOnly;
  SourcePlan p;
  p.table = unbracket(m.captured(2));
  const QString from = QStringLiteral(" FROM ") + detail::identifier(p.table);
  // Sorting the rowids alone is what keeps a large set cheap to open; without an ORDER BY
  // the rows come as the engine reads the same columns, as they always did.
  if (orderBy.match(bare).hasMatch() && !ordersByPosition(tail))
    p.keys = QStringLiteral("SELECT rowid") + from + tail;
  else {
    p.keys = QStringLiteral("SELECT rowid AS __rowid, ") + cols + from + tail;
    p.keysCarryRows = true;
  }
  p.row = QStringLiteral("SELECT ") + cols + from + byRowid;
  p.cols = cols;
  p.readOnly = translated;
  return p;
}

// Resets a cached statement when leaving the scope, so that it holds no read snapshot.
struct ResetOnExit {
  sqlite3_stmt* st;
  ~ResetOnExit() {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
};

// Ends the read that the schema check of a load left open for the statements after it.
struct SchemaRead {
  Database* db = nullptr;
  ~SchemaRead() {
    if (db) db->endSchemaRead();
  }
};

}  // namespace

// The set keeps the rowid of each of its rows, in its order, and reads a row's values
// when the row becomes current, converting each field when it is first asked for; so a
// set costs its keys, and one that nobody reads costs a prepared statement. A read-only
// set (an aggregate, DISTINCT, a join) has no rowid to come back by and is read whole,
// on first use.
//
// The rows and their order are fixed when the set is first read after it was opened;
// a row's values are those it holds when it becomes current. A row that is no longer in
// the table when a move reaches it (deleted through another view or by a statement) is
// passed over and leaves the set.
struct Recordset::Impl {
  Recordset* owner = nullptr;
  std::shared_ptr<Database> db;
  QString source, viewName, tableName;
  detail::FieldNames names;
  QString sqlTable;
  using Held = detail::HeldStatement;
  QVector<FieldKind> readKinds;
  QVector<FieldKind> writeKinds;
  QVector<int> lengths;
  SourcePlan plan;

  bool loaded = false;
  detail::KeySnapshot rows;
  std::vector<QVector<Value>> values;  // read-only: every row, read whole

  int pos = 0;
  bool eof = true;

  // The current row as read: its values as stored, each converted on first use.
  int cachedPos = -1;
  const detail::StoredRow* current = nullptr;
  QVector<Value> converted;
  QVector<bool> isConverted;

  detail::ReadAhead window;
  Held setRead;  // the keys, or a read-only set's rows
  QString tableKey;
  // The translation the set was last opened on, to reopen one of the same form cheaply.
  QString openedSql;
  quint64 openedEpoch = 0;
  // Reopened without looking at the schema: the load looks, in the read it makes anyway.
  bool schemaUnchecked = false;

  detail::RowWrites writes;
  int posBeforeAdd = 0;
  bool eofBeforeAdd = true;
  qint64 lastModified = -1;

  // The owning view's hooks.
  std::function<void()> viewChanged, beforeUpdate, afterUpdate;

  sqlite3_stmt* statement(const QString& sql) {
    return db->cachedStatement(sql, [this] { return context(); });
  }

  // A write made for every row finds its statement without hashing its text. Every user
  // of a cached statement resets it and clears its bindings when done with it.
  sqlite3_stmt* statement(Held& h) {
    if (h.st && h.generation == db->statementGeneration()) return h.st;
    h.st = statement(h.sql);
    h.generation = db->statementGeneration();
    return h.st;
  }

  QString context(const QString& field = {}) const {
    QString where = db ? db->path() : QString();
    QString what = viewName;
    if (!field.isEmpty())
      what = (tableName.isEmpty() ? what : tableName) + QLatin1Char('.') + field;
    else if (!tableName.isEmpty())
      where += QStringLiteral(", tabela ") + tableName;
    return what.isEmpty() ? where : what + QStringLiteral(", ") + where;
  }

  bool updatable() const { return !plan.table.isEmpty(); }
  int count() const { return rows.count(); }
  bool deleted(int i) const { return rows.deleted(i); }

  bool hasCurrent() {
    ensureLoaded();
    return !eof && pos >= 0 && pos < count() && !deleted(pos);
  }

  // --- reading ---------------------------------------------------------------------------

  void ensureLoaded() {
    if (!loaded) load();
  }

  void load() {
    SchemaRead held;
    if (schemaUnchecked) {
      schemaUnchecked = false;
      if (db->schemaChangedAtRead()) {
        // The tables changed under a reopen of the same form: open it as new.
        owner->open(db, source);
        if (!loaded) load();
        return;
      }
      held.db = db.get();
    }
    {
      if (setRead.sql.isEmpty()) setRead.sql = updatable() ? plan.keys : plan.readOnly;
      sqlite3_stmt* st = statement(setRead);
      ResetOnExit reset{st};
      detail::bindAll(st, updatable() ? plan.keysValues : plan.readOnlyValues);
      const int cols = names.size();
      // Rows that come with their keys are the first ones read ahead.
      const bool carried = updatable() && plan.keysCarryRows;
      if (carried) window.prepare(plan.row);
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (updatable()) {
          const qint64 rowid = sqlite3_column_int64(st, 0);
          if (carried && rows.keyCount() < detail::ReadAhead::kSize)
            window.carry(rows.keyCount(), st, cols);
          rows.appendKey(rowid);
        } else {
          QVector<Value> row;
          row.reserve(cols);
          for (int c = 0; c < cols; ++c) row.append(detail::readColumn(st, c, readKinds[c]));
          values.push_back(std::move(row));
        }
      }
      if (rc != SQLITE_DONE) throw detail::engineError(db->handle(), context());
      if (carried) window.carried(rows.keyCount(), db->writeCount());
    }
    rows.fix(updatable() ? rows.keyCount() : int(values.size()));
    loaded = true;
    if (rows.live() > 0) {
      if (!landOn(0, 1)) eof = true;
    }
  }

  void dropCache() {
    cachedPos = -1;
    current = nullptr;
  }

  void dropWindow() {
    window.clear();
    dropCache();
  }

  // Reads ahead from row i, going by `step`; only row i for a jump (step 0).
  void readWindow(int i, int step) {
    window.prepare(plan.row);
    Held& held = window.place(i, step, count());
    dropCache();
    sqlite3_stmt* st = statement(held);
    ResetOnExit reset{st};
    if (!window.read(st, rows, names.size(), db->writeCount()))
      throw detail::engineError(db->handle(), context());
  }

  // Makes row i, read a moment ago as `row`, the row read.
  void adopt(int i, detail::StoredRow& row) {
    window.prepare(plan.row);
    window.adopt(i, row, db->writeCount());
    dropCache();
    fetch(i);
  }

  // Makes row i the row read; false when the table no longer has it. A move reads ahead
  // in its direction (`step`), a jump reads the one row.
  bool fetch(int i, int step = 0) {
    if (!updatable()) {
      cachedPos = i;
      return true;
    }
    if (window.holds(i)) window.sync(*db, tableKey, rows);
    if (!window.holds(i) || window.unread(i)) readWindow(i, step);
    if (window.gone(i)) return false;
    current = window.row(i);
    const int cols = names.size();
    converted.fill(Value::null(), cols);
    isConverted.fill(false, cols);
    cachedPos = i;
    return true;
  }

  // The value of a field of the current row.
  Value currentValue(int col) {
    if (!updatable()) return values[pos].value(col, Value::null());
    if (cachedPos != pos && !fetch(pos))
      throw RuntimeError(3167, QStringLiteral("O registro foi excluído (%1)").arg(context()));
    return cachedValue(col);
  }

  Value cachedValue(int col) {
    if (!isConverted[col]) {
      converted[col] = current->value(col, readKinds[col]);
      isConverted[col] = true;
    }
    return converted[col];
  }

  // --- position --------------------------------------------------------------------------

  void land(int index) {
    pos = index;
    eof = false;
    rows.extendVisited(index);
  }

  void markDeleted(int i) {
    if (rows.markDeleted(i) && cachedPos == i) dropCache();
  }

  // Makes current the first row from i on, going by `step`, that is still in the table.
  bool landOn(int i, int step, bool readAhead = true) {
    for (; i >= 0 && i < count(); i += step) {
      if (deleted(i)) continue;
      if (fetch(i, readAhead ? step : 0)) {
        land(i);
        return true;
      }
      markDeleted(i);
    }
    return false;
  }

  int columnOf(const QString& name) {
    // The names are known for sure once the schema has been looked at.
    if (schemaUnchecked) ensureLoaded();
    const int col = names.find(name);
    if (col < 0) throw detail::itemNotFound(name, context());
    return col;
  }

  // A move drops a pending Edit or AddNew, as the engine does; after AddNew the move is
  // made from the row that was current before it.
  void dropPending(EditMode& mode) {
    if (mode == EditMode::AddNew) {
      pos = posBeforeAdd;
      eof = eofBeforeAdd;
    }
    mode = EditMode::None;
  }

  const std::vector<int>& liveRowIndexes() {
    ensureLoaded();
    return rows.liveRows();
  }
};

Recordset::Recordset(std::shared_ptr<Database> db, const QString& source, const QString& viewName)
    : d(std::make_unique<Impl>()) {
  d->owner = this;
  d->viewName = viewName;
  open(std::move(db), source);
}

Recordset::~Recordset() = default;

void Recordset::open(std::shared_ptr<Database> db, const QString& source, bool readNext) {
  d->dropWindow();
  const bool sameFile = d->db == db;
  d->db = std::move(db);
  d->source = source;
  mode_ = EditMode::None;
  noMatch_ = false;
  d->loaded = false;
  d->rows.clear();
  d->values.clear();
  d->pos = 0;
  d->eof = true;
  d->lastModified = -1;
  d->schemaUnchecked = false;

  // A set read at once looks at the schema in that read, not in one of its own.
  const bool again = sameFile && !d->openedSql.isEmpty();
  const bool deferCheck = again && readNext;
  if (!deferCheck) d->db->checkSchema();
  // A source made for one row is translated and prepared once for every row: the values
  // written into it are parameters.
  std::vector<Value> values;
  QString translated = d->db->translateSelect(source, values);
  // Reopened on a source of the same form (a per-row look-up): only the values change.
  if (again && translated == d->openedSql && d->openedEpoch == d->db->schemaEpoch()) {
    d->plan.keysValues = values;
    d->plan.readOnlyValues = std::move(values);
    d->schemaUnchecked = deferCheck;
    notifyCurrentChanged();
    return;
  }
  if (deferCheck) {
    const quint64 epoch = d->db->schemaEpoch();
    d->db->checkSchema();
    if (d->db->schemaEpoch() != epoch) translated = d->db->translateSelect(source, values);
  }
  d->openedSql.clear();
  d->window.forgetStatements();
  d->tableName.clear();
  table_.clear();
  d->names.clear();
  d->readKinds.clear();
  d->writes.forgetStatements();
  d->writeKinds.clear();
  d->lengths.clear();

  SourcePlan plan = planSource(translated);
  plan.keysValues = values;
  plan.readOnlyValues = std::move(values);
  sqlite3_stmt* columns = nullptr;
  if (!plan.table.isEmpty()) {
    d->tableName = plan.table;
    // A view or a table without rowid cannot be written by rowid: read it as it is.
    try {
      columns = d->statement(plan.row);
    } catch (const RuntimeError&) {
      plan.table.clear();
      plan.keys.clear();
      plan.row.clear();
      plan.wholeTable = false;
      d->tableName.clear();
    }
  }
  d->plan = plan;
  d->setRead = {};
  d->tableKey = plan.table.toLower();
  // The statement that reads the set is prepared now, so that a source naming what the
  // file lacks fails when it is opened, as it always has; it runs on first use.
  if (!columns)
    columns = d->statement(plan.readOnly);
  else
    d->statement(plan.keys);
  // The statement asked for last may be held; the one for the columns is asked again.
  if (d->updatable()) columns = d->statement(plan.row);

  const int n = sqlite3_column_count(columns);
  for (int c = 0; c < n; ++c) {
    const QString name =
        QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(columns, c)));
    d->names.add(name);
    const char* decl = sqlite3_column_decltype(columns, c);
    d->readKinds << (decl ? kindOfDeclaredType(QString::fromUtf8(decl)) : FieldKind::Unknown);
  }
  if (d->updatable()) {
    const auto& kinds = d->db->columnKinds(plan.table);
    const auto& lengths = d->db->columnLengths(plan.table);
    for (const QString& name : d->names.names()) {
      d->writeKinds << kinds.value(name.toLower(), FieldKind::Unknown);
      d->lengths << lengths.value(name.toLower(), 0);
    }
  }
  table_ = plan.table;
  d->sqlTable = d->updatable() ? detail::identifier(plan.table) : QString();
  d->openedSql = translated;
  d->openedEpoch = d->db->schemaEpoch();
  notifyCurrentChanged();
}

void Recordset::setViewHooks(std::function<void()> changed, std::function<void()> beforeUpdate,
                             std::function<void()> afterUpdate) {
  d->viewChanged = std::move(changed);
  d->beforeUpdate = std::move(beforeUpdate);
  d->afterUpdate = std::move(afterUpdate);
}

bool Recordset::hasCurrentRow() const {
  return d->hasCurrent();
}

FieldKind Recordset::writeKind(const QString& field) const {
  return d->writeKinds.value(d->columnOf(field), FieldKind::Unknown);
}

std::shared_ptr<Database> Recordset::sharedDatabase() const {
  return d->db;
}

void Recordset::notifyCurrentChanged() {
  if (d->viewChanged) d->viewChanged();
  if (currentChanged_) currentChanged_();
}

// --- position -------------------------------------------------------------------------

bool Recordset::Eof() const {
  d->ensureLoaded();
  return d->eof;
}
bool Recordset::Bof() const {
  d->ensureLoaded();
  return d->rows.live() == 0;
}

void Recordset::MoveFirst() {
  d->dropPending(mode_);
  d->ensureLoaded();
  if (!d->landOn(0, 1)) {
    d->eof = true;
    throw errors::noCurrentRecord(d->context());
  }
  notifyCurrentChanged();
}

void Recordset::MoveLast() {
  d->dropPending(mode_);
  d->ensureLoaded();
  // Mostly a sizing, followed by MoveFirst: the last row alone is read.
  if (!d->landOn(d->count() - 1, -1, false)) {
    d->eof = true;
    throw errors::noCurrentRecord(d->context());
  }
  d->rows.extendVisited(d->count() - 1);
  notifyCurrentChanged();
}

void Recordset::MoveNext() {
  d->dropPending(mode_);
  d->ensureLoaded();
  if (d->eof) throw errors::noCurrentRecord(d->context());
  if (!d->landOn(d->pos + 1, 1)) {
    const int n = d->count();
    d->rows.extendVisited(n - 1);
    d->eof = true;
    d->pos = n;
  }
  notifyCurrentChanged();
}

long Recordset::RecordCount() const {
  d->ensureLoaded();
  return d->rows.recordCount();
}

// --- fields ---------------------------------------------------------------------------

Value Recordset::field(const QString& name) const {
  const int col = d->columnOf(name);
  if (mode_ == EditMode::AddNew || (mode_ == EditMode::Edit && d->writes.assigned(col)))
    return d->writes.pending(col);
  if (!d->hasCurrent()) throw errors::noCurrentRecord(d->context(name));
  return d->currentValue(col);
}

void Recordset::setField(const QString& name, const Value& v) {
  const int col = d->columnOf(name);
  if (mode_ == EditMode::None) throw detail::noEditInProgress(d->context(name));
  // The text the row already holds is no change and is not written again: a text another
  // program stored past the column's width, or in another encoding, survives a change of
  // the row's other fields.
  if (mode_ == EditMode::Edit && v.isText() && d->hasCurrent()) {
    const Value held = d->currentValue(col);
    if (held.isText() && held.text() == v.text()) {
      d->writes.unassign(col);
      return;
    }
  }
  d->writes.assign(col, detail::convertNamed(v, d->writeKinds.value(col, FieldKind::Unknown),
                                             d->lengths.value(col, 0),
                                             [&] { return d->context(name); }));
}

QStringList Recordset::fieldNames() const {
  if (d->schemaUnchecked) d->ensureLoaded();
  return d->names.names();
}

Value FieldRef::value() const {
  return rs_.field(name_);
}

FieldRef& FieldRef::operator=(const Value& v) {
  rs_.setField(name_, v);
  return *this;
}

// --- changes --------------------------------------------------------------------------

void Recordset::Edit() {
  if (!updatable()) throw detail::readOnly(d->context());
  d->dropPending(mode_);
  if (!d->hasCurrent()) throw errors::noCurrentRecord(d->context());
  if (d->cachedPos != d->pos && !d->fetch(d->pos))
    throw RuntimeError(3167, QStringLiteral("O registro foi excluído (%1)").arg(d->context()));
  d->writes.begin(d->names.size());
  mode_ = EditMode::Edit;
}

void Recordset::AddNew() {
  if (!updatable()) throw detail::readOnly(d->context());
  d->dropPending(mode_);
  // The row joins the set as it stands: the set is read before it is added to.
  d->ensureLoaded();
  d->posBeforeAdd = d->pos;
  d->eofBeforeAdd = d->eof;
  d->writes.begin(d->names.size());
  mode_ = EditMode::AddNew;
  notifyCurrentChanged();
}

void Recordset::CancelUpdate() {
  if (mode_ == EditMode::None) return;
  const bool wasAdd = mode_ == EditMode::AddNew;
  d->dropPending(mode_);
  if (wasAdd) notifyCurrentChanged();
}

void Recordset::Update() {
  if (mode_ == EditMode::None) throw detail::noEditInProgress(d->context());
  if (d->beforeUpdate) d->beforeUpdate();
  sqlite3* h = d->db->handle();
  const std::vector<int>& which = d->writes.collect(d->names.size());
  const int written = int(which.size());

  if (mode_ == EditMode::Edit) {
    if (written > 0) {
      sqlite3_stmt* st = d->statement(d->writes.update(d->sqlTable, d->names.sqlNames()));
      ResetOnExit reset{st};
      d->writes.bind(st);
      sqlite3_bind_int64(st, written + 1, d->rows.key(d->pos));
      if (sqlite3_step(st) != SQLITE_DONE) throw detail::engineError(h, d->context());
      if (sqlite3_changes(h) == 0)
        throw RuntimeError(3167, QStringLiteral("O registro foi excluído (%1)").arg(d->context()));
      d->db->noteWrite(d->tableKey, d->rows.key(d->pos));
      // The row now holds what was written, as it was converted for its column.
      if (d->cachedPos == d->pos) {
        for (int c : which) {
          d->converted[c] = d->writes.pending(c);
          d->isConverted[c] = true;
        }
      }
    }
    d->lastModified = d->pos;
  } else {
    sqlite3_stmt* st = d->statement(d->writes.insert(d->sqlTable, d->names.sqlNames()));
    {
      ResetOnExit reset{st};
      d->writes.bind(st);
      if (sqlite3_step(st) != SQLITE_DONE) throw detail::engineError(h, d->context());
    }
    const qint64 rowid = sqlite3_last_insert_rowid(h);
    d->db->noteWrite(d->tableKey, rowid);
    // A rowid the table gave out again belonged to a row that has left it.
    if (const int old = d->rows.positionOf(rowid); old >= 0) d->markDeleted(old);
    const int index = d->rows.add(rowid);
    d->lastModified = index;
    d->pos = d->posBeforeAdd;
    d->eof = d->eofBeforeAdd;
  }
  mode_ = EditMode::None;
  if (d->afterUpdate) d->afterUpdate();
  notifyCurrentChanged();
}

void Recordset::Delete() {
  if (!updatable()) throw detail::readOnly(d->context());
  d->dropPending(mode_);
  if (!d->hasCurrent()) throw errors::noCurrentRecord(d->context());
  sqlite3_stmt* st = d->statement(d->writes.remove(d->sqlTable));
  {
    ResetOnExit reset{st};
    sqlite3_bind_int64(st, 1, d->rows.key(d->pos));
    if (sqlite3_step(st) != SQLITE_DONE) throw detail::engineError(d->db->handle(), d->context());
  }
  d->db->noteWrite(d->tableKey, d->rows.key(d->pos));
  d->markDeleted(d->pos);
  notifyCurrentChanged();
}

// --- search and bookmarks ---------------------------------------------------------------

void Recordset::FindFirst(const QString& criteria) {
  sqlite3* h = d->db->handle();
  d->ensureLoaded();
  int found = -1;
  detail::StoredRow match;
  bool matched = false;
  if (updatable()) {
    // A whole table is in rowid order: the first match that is in the set is the one.
    // Any other order takes the match that comes first in it.
    const bool inOrder = d->plan.wholeTable && d->rows.ascending();
    detail::Parameterized p;
    p.sql = d->db->translateSelect(QStringLiteral("SELECT rowid FROM ") +
                                       detail::identifier(table_) + QStringLiteral(" WHERE (") +
                                       criteria + QStringLiteral(")"),
                                   p.values);
    // The match's columns come with it: the row is not looked up a second time.
    const QString head = QStringLiteral("SELECT rowid FROM ");
    const bool withRow = p.sql.startsWith(head);
    if (withRow)
      p.sql.replace(0, head.size(),
                    QStringLiteral("SELECT rowid, ") + d->plan.cols + QStringLiteral(" FROM "));
    if (inOrder) p.sql += QStringLiteral(" ORDER BY rowid");
    sqlite3_stmt* st = d->statement(p.sql);
    ResetOnExit reset{st};
    detail::bindAll(st, p.values);
    const int cols = d->names.size();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const int i = d->rows.positionOf(sqlite3_column_int64(st, 0));
      if (i < 0 || d->deleted(i) || (found >= 0 && i > found)) continue;
      found = i;
      if (withRow) match.read(st, cols, 1);
      if (inOrder) break;
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw detail::engineError(h, d->context());
    matched = withRow;
  } else if (d->names.size() > 0) {
    // A read-only set: the criteria are tried on each row's values in turn.
    QStringList cols;
    for (int c = 0; c < d->names.size(); ++c)
      cols << QStringLiteral("?%1 AS %2").arg(c + 1).arg(detail::identifier(d->names.name(c)));
    QHash<QString, FieldKind> kinds;
    for (int c = 0; c < d->names.size(); ++c)
      kinds.insert(d->names.name(c).toLower(), d->readKinds.value(c, FieldKind::Unknown));
    Statement st(detail::prepare(
        h,
        d->db->translate(QStringLiteral("SELECT 1 FROM (SELECT ") +
                             cols.join(QStringLiteral(", ")) + QStringLiteral(") WHERE (") +
                             criteria + QStringLiteral(")"),
                         &kinds),
        d->context()));
    for (int i = 0; i < d->count() && found < 0; ++i) {
      sqlite3_reset(st.get());
      for (int c = 0; c < d->names.size(); ++c)
        detail::bindValue(st.get(), c + 1, d->values[i][c]);
      int rc = sqlite3_step(st.get());
      if (rc == SQLITE_ROW)
        found = i;
      else if (rc != SQLITE_DONE)
        throw detail::engineError(h, d->context());
    }
  }
  // The match was read from the table a moment ago: it is there to be made current.
  if (found >= 0 && matched) {
    d->dropPending(mode_);
    d->adopt(found, match);
  } else if (found >= 0) {
    d->dropPending(mode_);
    if (!d->fetch(found)) {
      d->markDeleted(found);
      found = -1;
    }
  }
  noMatch_ = found < 0;
  if (found >= 0) {
    d->land(found);
    notifyCurrentChanged();
  }
}

Bookmark Recordset::LastModified() const {
  if (d->lastModified < 0) throw errors::noCurrentRecord(d->context());
  return d->lastModified;
}

Bookmark Recordset::bookmark() const {
  if (!d->hasCurrent()) throw errors::noCurrentRecord(d->context());
  return d->pos;
}

void Recordset::setBookmark(Bookmark b) {
  d->ensureLoaded();
  if (b < 0 || b >= qint64(d->count()) || d->deleted(int(b)))
    throw RuntimeError(3159, QStringLiteral("Indicador inválido (%1)").arg(d->context()));
  d->dropPending(mode_);
  if (!d->fetch(int(b))) {
    d->markDeleted(int(b));
    throw RuntimeError(3167, QStringLiteral("O registro foi excluído (%1)").arg(d->context()));
  }
  d->land(int(b));
  notifyCurrentChanged();
}

// --- whole-set access for grids ---------------------------------------------------------

int Recordset::size() const {
  d->ensureLoaded();
  return d->rows.live();
}

int Recordset::currentIndex() const {
  if (!d->hasCurrent()) return -1;
  const auto& live = d->liveRowIndexes();
  auto it = std::lower_bound(live.begin(), live.end(), d->pos);
  return int(it - live.begin());
}

void Recordset::setCurrentIndex(int row) {
  const auto& live = d->liveRowIndexes();
  if (row < 0 || row >= int(live.size()))
    throw RuntimeError(3159, QStringLiteral("Indicador inválido (%1)").arg(d->context()));
  setBookmark(live[row]);
}

Value Recordset::valueAt(int row, const QString& field) const {
  const int col = d->columnOf(field);
  const auto& live = d->liveRowIndexes();
  if (row < 0 || row >= int(live.size())) return Value::null();
  const int i = live[row];
  if (!d->updatable()) return d->values[i].value(col, Value::null());
  if (i == d->cachedPos) return d->cachedValue(col);
  // Another row is read for the one field, leaving the current row as it is.
  sqlite3_stmt* st = d->statement(d->plan.row);
  ResetOnExit reset{st};
  sqlite3_bind_int64(st, 1, d->rows.key(i));
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) return detail::readColumn(st, col, d->readKinds[col]);
  if (rc != SQLITE_DONE) throw detail::engineError(d->db->handle(), d->context());
  return Value::null();
}

}  // namespace ark::db
