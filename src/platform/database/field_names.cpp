// The field names of a recordset and the column of each.
#include "platform/database/field_names.h"

#include "platform/database/internal.h"

namespace ark::db::detail {

void FieldNames::add(const QString& name) {
  const int c = names_.size();
  names_ << name;
  sqlNames_ << identifier(name);
  if (!column_.contains(name.toLower())) column_.insert(name.toLower(), c);
  if (!column_.contains(name)) column_.insert(name, c);
}

void FieldNames::clear() {
  names_.clear();
  sqlNames_.clear();
  column_.clear();
  for (NameHit& h : nameHits_) h = {};
  nextHit_ = 0;
}

}  // namespace ark::db::detail
