#pragma once
// The field names of a recordset and the column of each, looked up for every field read.
#include <QHash>
#include <QString>
#include <QStringList>

namespace ark::db::detail {

class FieldNames {
 public:
  // A column of the set, as the engine names it.
  void add(const QString& name);
  void clear();

  int size() const { return names_.size(); }
  const QStringList& names() const { return names_; }
  const QString& name(int col) const { return names_[col]; }
  // The names as SQL identifiers.
  const QStringList& sqlNames() const { return sqlNames_; }

  // The column of a field named in any letter case; -1 when the set has none.
  int find(const QString& name) {
    // Jobs name a field by the same literal on every row: a text already looked up is
    // known by where its characters are, without hashing them. The entry holds a copy, so
    // those characters stay as they are for as long as it is kept.
    // A walk names fewer fields than the entries, so none pushes out another it uses.
    const QChar* chars = name.constData();
    if (!name.isEmpty())
      for (const NameHit& hit : nameHits_)
        if (hit.name.constData() == chars && hit.name.size() == name.size()) return hit.col;
    // Callers mostly write a name as the table has it: no lower-casing for each read.
    auto it = column_.constFind(name);
    if (it == column_.cend()) it = column_.constFind(name.toLower());
    if (it == column_.cend()) return -1;
    nameHits_[nextHit_] = {name, it.value()};
    nextHit_ = (nextHit_ + 1) % kNameHits;
    return it.value();
  }

 private:
  QStringList names_;
  QStringList sqlNames_;
  QHash<QString, int> column_;  // lower-cased name, and the name as the set has it -> column
  struct NameHit {
    QString name;
    int col = -1;
  };
  static constexpr int kNameHits = 24;
  NameHit nameHits_[kNameHits];
  int nextHit_ = 0;
};

}  // namespace ark::db::detail
