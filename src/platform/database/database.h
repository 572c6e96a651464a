#pragma once
// Data views over SQLite files: a view names a database file, a connect string and a
// record source (a table name or a SELECT text in the desktop engine's dialect) and keeps
// a recordset with a current row. Every operation commits by itself; there are no
// transactions. Failures raise ark::RuntimeError naming the file and the table.
// Each class has a header of its own; this one brings them all.
#include "platform/database/binding.h"
#include "platform/database/database_file.h"
#include "platform/database/field_ref.h"
#include "platform/database/fields.h"
#include "platform/database/recordset.h"
#include "platform/database/sql.h"
#include "platform/database/view.h"
