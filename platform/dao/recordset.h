#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <type_traits>

#include "platform/dao/table_def.h"
#include "platform/error.h"

namespace platform::dao {

namespace detail {
class RecordsetImpl;
}

// A position in a recordset that can be returned to (DAO's Bookmark).
// Valid for the recordset (table) it was taken from while that row exists.
struct Bookmark {
  qint64 row = 0;
  bool valid = false;
  friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

enum class EditMode { None, Edit, AddNew };

// A recordset, shared like a DAO object reference: copies refer to the same
// recordset (same position, same pending edit). A default-constructed
// Recordset is "Nothing".
//
// Table-type recordsets (Database::openRecordset) walk one table in the order
// of their current index (or in storage order without one), re-reading the
// table at every move, so writes committed by other connections are seen and
// no statement stays open between calls. Snapshot recordsets
// (Database::openSql) hold the result of one SELECT, read once, read-only.
//
// Failures throw platform::Error: ErrorKind::NotFound for "no current record"
// and unknown fields or indexes, Duplicate, TooLong, ZeroLength for a failed
// Update, Busy when the file is locked.
class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&);
  Recordset& operator=(const Recordset&);
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;

  // False for "Nothing" and after close() (or closing its database).
  bool isOpen() const;
  explicit operator bool() const { return isOpen(); }
  void close();

  bool isTableType() const;
  // The table name (table-type) or the SQL text (snapshot).
  QString name() const;

  // --- Index and Seek (table-type only) ---
  // Makes the named index current (name compared without regard to case)
  // and moves to the first row in its order.
  void setIndex(const QString& indexName);
  QString index() const;
  // Seeks the first row, in index order, whose leading key fields equal
  // `keys` (a full key or a leading part of it). Only "=" is offered.
  // Sets noMatch(); with no match there is no current record and eof() is
  // true.
  void seek(const QString& comparison, const QVariantList& keys);
  template <typename... Keys>
  void seek(const QString& comparison, const Keys&... keys) {
    seek(comparison, QVariantList{keyValue(keys)...});
  }
  bool noMatch() const;

  // --- Navigation, in index order ---
  // On an empty recordset moveFirst/moveLast leave bof() and eof() true.
  void moveFirst();
  void moveLast();
  // Throws NotFound ("No current record.") when already at eof (bof).
  void moveNext();
  void movePrevious();
  // Moves n rows (negative: backwards) from `start`, or from the current
  // row when `start` is not valid; past either end gives eof() or bof().
  void move(int n, const Bookmark& start = {});
  bool eof() const;
  bool bof() const;
  // Exact number of rows (table-type: as the table is now).
  int recordCount() const;
  Bookmark bookmark() const;
  void setBookmark(const Bookmark& bookmark);
  // Re-reads the recordset and moves to the first row (snapshot: runs the
  // SELECT again).
  void requery();

  // --- Changes (table-type only) ---
  // AddNew starts a new row holding the fields' defaults; Edit copies the
  // current row. Any move, seek or requery drops a pending AddNew/Edit.
  void addNew();
  void edit();
  // Stores the pending row. After AddNew the current row stays the one that
  // was current before (as in DAO); lastInsertId() and lastModified() give
  // the new row. After Edit the edited row stays current. On failure the
  // pending row stays pending (cancelUpdate drops it).
  void update();
  void cancelUpdate();
  EditMode editMode() const;
  // Deletes the current row. Afterwards there is no current record and
  // moveNext() goes on to the row after the deleted one.
  void deleteRow();
  // Rowid of the row the last AddNew/Update stored: the value of the
  // table's auto-increment field when it has one.
  qint64 lastInsertId() const;
  Bookmark lastModified() const;

  // --- Fields, by name without regard to case ---
  // Values: Null = invalid QVariant; Long, Byte -> int; Boolean -> bool;
  // Date -> QDateTime (local time); Text, Memo -> QString;
  // LongBinary -> QByteArray. Reading works on the pending row during
  // AddNew/Edit and on the current row otherwise.
  QVariant field(const QString& name) const;
  QVariant operator[](const QString& name) const { return field(name); }
  // Only during AddNew/Edit. The value is converted to the field's type
  // (Error on a failed conversion) and a text longer than its field's width
  // is refused at once (TooLong); zero-length and required rules are checked
  // by update().
  void setField(const QString& name, const QVariant& value);
  bool hasField(const QString& name) const;
  QStringList fieldNames() const;
  QVariant field(int index) const;
  // The definition of a field of a table-type recordset (type, width...).
  Field fieldDef(const QString& name) const;

 private:
  template <typename T>
  static QVariant keyValue(const T& value) {
    if constexpr (std::is_constructible_v<QVariant, const T&>) {
      return QVariant(value);  // text literals become QString
    } else {
      return QVariant::fromValue(value);
    }
  }

  friend class Database;
  explicit Recordset(std::shared_ptr<detail::RecordsetImpl> impl);
  detail::RecordsetImpl& impl() const;
  std::shared_ptr<detail::RecordsetImpl> m_impl;
};

}  // namespace platform::dao
