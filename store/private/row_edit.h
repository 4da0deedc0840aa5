#pragma once

#include <QString>
#include <QVariant>

#include "platform/dao/recordset.h"
#include "platform/text/encoding.h"

// Row handling shared by the store's files: the index every table is sought
// on, the width of the format field, seeking a row by id, starting the edit of
// a row, dropping an edit a failure left pending, and reading a Yes/No value.
namespace store::detail {

// The primary-key index on "id" that every table of a library has.
inline const QString kPrimaryKey = QStringLiteral("primaryKey");

// The width of the content row's format field "gs".
constexpr qint32 kFormatWidth = 6;

// `gs` cut to the width of the format field.
inline QString formatField(const QString& gs) {
  return platform::text::leftWhole(gs, kFormatWidth);
}

// Seeks `id` on the primary key of `rs`; true when the row is there, the
// cursor then standing on it. A closed recordset holds no row.
inline bool seekById(platform::dao::Recordset& rs, qint32 id) {
  if (!rs.isOpen()) return false;
  if (rs.index().compare(kPrimaryKey, Qt::CaseInsensitive) != 0) rs.setIndex(kPrimaryKey);
  rs.seek(QStringLiteral("="), id);
  return !rs.noMatch();
}

// Starts an edit of the row `id` of `rs`, or a new row carrying that id.
inline void addOrEdit(platform::dao::Recordset& rs, qint32 id) {
  if (seekById(rs, id)) {
    rs.edit();
  } else {
    rs.addNew();
    rs.setField(QStringLiteral("id"), id);
  }
}

// Writes No into the Yes/No field `name` of the pending row, where the table
// has that field (tables of older or hand-made libraries may lack one).
inline void writeNo(platform::dao::Recordset& rs, const QString& name) {
  if (rs.hasField(name)) rs.setField(name, false);
}

// Drops an edit or new row a failure left pending.
inline void cancelPending(platform::dao::Recordset& rs) {
  try {
    if (rs.isOpen() && rs.editMode() != platform::dao::EditMode::None) rs.cancelUpdate();
  } catch (...) {
    // Nothing is pending any more.
  }
}

// A Yes/No value as stored: a number, NULL (No), or in a library from
// elsewhere a word such as "True".
inline bool storedFlag(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return value.toLongLong() != 0;
  const QString word = value.toString().trimmed().toLower();
  return word == u"true" || word == u"yes" || word == u"on" || word.toLongLong() != 0;
}

// Whether a tree row is a class the walks enter: flagged as a path, with an
// id above 0. Every other row is listed with the books.
inline bool isClassRow(qint32 id, const QVariant& path) {
  return storedFlag(path) && id > 0;
}

}  // namespace store::detail
