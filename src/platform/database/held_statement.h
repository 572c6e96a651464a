#pragma once
// A statement a recordset keeps for itself, found again without hashing its text.
#include <QString>

struct sqlite3_stmt;

namespace ark::db::detail {

// Valid while the connection has finalised none since `generation`.
struct HeldStatement {
  QString sql;
  sqlite3_stmt* st = nullptr;
  quint64 generation = 0;
};

}  // namespace ark::db::detail
