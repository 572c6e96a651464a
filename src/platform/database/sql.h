#pragma once
// The desktop engine's SQL dialect turned into SQLite's, and values joined into SQL.
#include <QHash>
#include <QString>
#include <functional>

#include "platform/core/value.h"
#include "platform/database/fields.h"

namespace ark::db {

// The kinds of a table's columns by lower-cased name, or null when the table is not known.
// An empty table name asks for the columns of the rows a criteria is tried on when the
// statement names no table.
using TableKinds = std::function<const QHash<QString, FieldKind>*(const QString& table)>;

// The desktop engine's SQL dialect turned into SQLite's: "Delete * from" and date
// literals #mm/dd/yyyy#. Comparisons (=, <>, <, <=, >, >=, Between, In) with a date-time
// column or a date literal compare date values, whatever form the cells hold, and those
// of a text column ignore letter case and accents; an ORDER BY of such a column sorts
// dates by value and texts in dictionary order. Everything else is unchanged; text inside
// quotes is left alone. Without `tables` only the date literals say what is a date.
QString translateSql(const QString& jetSql);
QString translateSql(const QString& jetSql, const TableKinds& tables);

// A text value joined into an SQL text or criteria: between single quotes, each quote
// inside doubled. Use it wherever a value is joined into SQL.
QString quoted(const QString& text);
QString quoted(const Value& v);  // Null joins as '' (the text form of Null is empty)

}  // namespace ark::db
