/*
 * Keeps the state that both kinds of recordset share, namely the connection, the closed flag and
 * the position flags, and leaves moving and reading to the derived class. Callers read the end,
 * start and no-match flags without a virtual call, so a derived class has to set them itself as it
 * moves or seeks. Work on the database goes through connection(), which turns a closed recordset
 * or connection into an Error.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

#include "platform/dao/private/connection.h"
#include "platform/dao/recordset.h"

namespace platform::dao::detail {

// What both kinds of recordset share; members a kind does not offer throw
// "operation not supported".
class RecordsetImpl {
 public:
  explicit RecordsetImpl(std::shared_ptr<Connection> connection);
  virtual ~RecordsetImpl() = default;

  bool isOpen() const { return !m_closed && m_connection->isOpen(); }
  virtual void close() { m_closed = true; }
  virtual bool isTableType() const = 0;
  virtual QString name() const = 0;

  virtual void setIndex(const QString& indexName);
  virtual QString index() const;
  virtual void seek(const QString& comparison, const QVariantList& keys);
  bool noMatch() const { return m_noMatch; }

  virtual void moveFirst() = 0;
  virtual void moveLast() = 0;
  virtual void moveNext() = 0;
  virtual void movePrevious() = 0;
  virtual void move(int n, const Bookmark& start) = 0;
  bool eof() const { return m_eof; }
  bool bof() const { return m_bof; }
  virtual int recordCount() = 0;
  virtual Bookmark bookmark() const = 0;
  virtual void setBookmark(const Bookmark& bookmark) = 0;
  virtual void requery() = 0;

  virtual void addNew();
  virtual void edit();
  virtual void update();
  virtual void cancelUpdate();
  // A kind that cannot edit answers with a neutral value here, as in lastInsertId() and
  // lastModified(), so callers can ask without catching an Error.
  virtual EditMode editMode() const { return EditMode::None; }
  virtual void deleteRow();
  virtual qint64 lastInsertId() const { return 0; }
  virtual Bookmark lastModified() const { return {}; }

  virtual QVariant field(int column) = 0;
  virtual void setField(int column, const QVariant& value);
  virtual int columnIndex(const QString& name) const = 0;
  virtual QStringList fieldNames() const = 0;
  virtual Field fieldDef(int column) const;

  // The column of `name`, or a NotFound Error.
  int requireColumn(const QString& name) const;

 protected:
  // The connection, or an Error when it or this recordset was closed.
  Connection& connection() const;
  [[noreturn]] static void notSupported();
  [[noreturn]] static void noCurrentRecord();

  // Both flags true at once describe an empty recordset; that holds until a derived class finds a
  // row.
  bool m_bof = true;
  bool m_eof = true;
  bool m_noMatch = false;

 private:
  // Shared, so the connection object outlives this recordset even if it is closed earlier.
  std::shared_ptr<Connection> m_connection;
  bool m_closed = false;
};

}  // namespace platform::dao::detail
