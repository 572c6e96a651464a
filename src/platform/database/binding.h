#pragma once
// A control bound to a field of a view.
#include <QString>
#include <functional>

#include "platform/core/value.h"

namespace ark::db {

// A control bound to a field of a view: it shows the current row's value and carries
// its edit back when the row is written.
struct Binding {
  QString field;
  std::function<void(const Value&)> show;  // the current row's value; Null when none
  std::function<Value()> read;             // the control's value, for Update
  std::function<bool()> dirty;             // an edit not yet written (may be empty)
  std::function<void()> clean;             // the edit has been written (may be empty)
};

}  // namespace ark::db
