#pragma once
// Column kinds, and values converted for a column as the desktop engine converts them.
#include <QString>

#include "platform/core/value.h"

namespace ark::db {

// The kind of a column, from its declared type.
enum class FieldKind { Text, Long, Double, Currency, DateTime, YesNo, Unknown };
FieldKind kindOfDeclaredType(const QString& declaredType);

// Converts a value written into a column of the given kind, as the desktop engine does
// (pt-BR number texts, day-first date texts, "Sim"/"Verdadeiro"/"True" ...). Null stays
// Null; raises a type mismatch naming `context` when the value cannot be converted.
Value convertForColumn(const Value& v, FieldKind kind, const QString& context);
// The same, also refusing a text longer than `maxLength` characters (0: no limit).
Value convertForColumn(const Value& v, FieldKind kind, const QString& context, int maxLength);

}  // namespace ark::db
