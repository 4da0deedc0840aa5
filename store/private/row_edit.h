#pragma once

#include "platform/dao/recordset.h"

namespace store::detail {

// Seeks `id` on the primary key of `rs`; starts an edit of the row found or a
// new row carrying that id.
inline void addOrEdit(platform::dao::Recordset& rs, qint32 id) {
  rs.setIndex(QStringLiteral("primaryKey"));
  rs.seek(QStringLiteral("="), id);
  if (rs.noMatch()) {
    rs.addNew();
    rs.setField(QStringLiteral("id"), id);
  } else {
    rs.edit();
  }
}

// Writes No into the Yes/No field `name` of the pending row, where the table
// has that field (tables of older or hand-made libraries may lack one).
inline void writeNo(platform::dao::Recordset& rs, const QString& name) {
  if (rs.hasField(name)) rs.setField(name, false);
}

// Drops an edit or new row left pending by a failed copy.
inline void cancelPending(platform::dao::Recordset& rs) {
  try {
    if (rs.isOpen() && rs.editMode() != platform::dao::EditMode::None) rs.cancelUpdate();
  } catch (...) {
    // Nothing is pending any more.
  }
}

}  // namespace store::detail
