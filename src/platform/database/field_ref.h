#pragma once
// A field of a recordset's current row, named: Fields(name).
#include <QString>

#include "platform/core/value.h"

namespace ark::db {

class Recordset;

// Fields(name): reads as a Value, takes a Value by assignment.
class FieldRef {
 public:
  FieldRef(Recordset& rs, QString name) : rs_(rs), name_(std::move(name)) {}
  Value value() const;
  operator Value() const { return value(); }
  FieldRef& operator=(const Value& v);
  FieldRef& operator=(const FieldRef& other) { return *this = other.value(); }

 private:
  Recordset& rs_;
  QString name_;
};

}  // namespace ark::db
