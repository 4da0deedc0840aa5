/*
 * Forwards the public recordset calls to one shared detail::RecordsetImpl, which holds the state
 * behind them. Nearly all go through impl(), which throws unless an open implementation is held;
 * isOpen() and close() bypass it so that they also work on "Nothing". Access by field name first
 * turns the name into a column number, then uses the numbered call. The RecordsetImpl methods here
 * are the shared checks and the refusals that a kind of recordset keeps unless it overrides them.
 */
#include "platform/dao/recordset.h"

#include "platform/dao/private/recordset_impl.h"

namespace platform::dao {

namespace detail {

// The connection must not be null: connection() dereferences it without a test.
RecordsetImpl::RecordsetImpl(std::shared_ptr<Connection> connection)
    : m_connection(std::move(connection)) {}

// Checks on each call, because the connection can be closed while the recordset still holds it.
// The error code is the one Recordset::impl() uses.
Connection& RecordsetImpl::connection() const {
  if (m_closed || !m_connection->isOpen()) {
    throw platform::Error(QStringLiteral("The recordset is closed."), code::kObjectClosed);
  }
  return *m_connection;
}

void RecordsetImpl::notSupported() {
  throw platform::Error(QStringLiteral("Operation is not supported for this type of recordset."),
                        code::kNotSupported);
}

void RecordsetImpl::noCurrentRecord() {
  throw platform::Error(QStringLiteral("No current record."), code::kNoCurrentRecord,
                        ErrorKind::NotFound);
}

// A negative columnIndex() means an unknown name, so callers get a column of 0 or more, or an
// exception.
int RecordsetImpl::requireColumn(const QString& name) const {
  const int column = columnIndex(name);
  if (column < 0) {
    throw platform::Error(
        QStringLiteral("Item not found in this collection: field '%1'.").arg(name),
        code::kItemNotFound, ErrorKind::NotFound);
  }
  return column;
}

void RecordsetImpl::setIndex(const QString&) {
  notSupported();
}
// Answers an empty name instead of throwing, so asking for the index is allowed where setting one
// is refused.
QString RecordsetImpl::index() const {
  return {};
}
void RecordsetImpl::seek(const QString&, const QVariantList&) {
  notSupported();
}
void RecordsetImpl::addNew() {
  notSupported();
}
void RecordsetImpl::edit() {
  notSupported();
}
void RecordsetImpl::update() {
  notSupported();
}
void RecordsetImpl::cancelUpdate() {
  notSupported();
}
void RecordsetImpl::deleteRow() {
  notSupported();
}
void RecordsetImpl::setField(int, const QVariant&) {
  notSupported();
}
// Needs no return value, since notSupported() leaves by throwing.
Field RecordsetImpl::fieldDef(int) const {
  notSupported();
}

}  // namespace detail

// The defaulted copies share m_impl, so a move or close() through one copy shows in the others. A
// moved-from Recordset holds null and counts as not open.
Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(const Recordset&) = default;
Recordset& Recordset::operator=(const Recordset&) = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

Recordset::Recordset(std::shared_ptr<detail::RecordsetImpl> impl) : m_impl(std::move(impl)) {}

// Const, yet gives a mutable implementation, because constness covers only the handle.
detail::RecordsetImpl& Recordset::impl() const {
  if (!m_impl || !m_impl->isOpen()) {
    throw Error(QStringLiteral("The recordset is not open."), detail::code::kObjectClosed);
  }
  return *m_impl;
}

bool Recordset::isOpen() const {
  return m_impl && m_impl->isOpen();
}

// Keeps m_impl, so the other copies see the closed state too; on "Nothing" it does nothing.
void Recordset::close() {
  if (m_impl) m_impl->close();
}

bool Recordset::isTableType() const {
  return impl().isTableType();
}
QString Recordset::name() const {
  return impl().name();
}
void Recordset::setIndex(const QString& indexName) {
  impl().setIndex(indexName);
}
QString Recordset::index() const {
  return impl().index();
}
void Recordset::seek(const QString& comparison, const QVariantList& keys) {
  impl().seek(comparison, keys);
}
bool Recordset::noMatch() const {
  return impl().noMatch();
}
void Recordset::moveFirst() {
  impl().moveFirst();
}
void Recordset::moveLast() {
  impl().moveLast();
}
void Recordset::moveNext() {
  impl().moveNext();
}
void Recordset::movePrevious() {
  impl().movePrevious();
}
void Recordset::move(int n, const Bookmark& start) {
  impl().move(n, start);
}
bool Recordset::eof() const {
  return impl().eof();
}
bool Recordset::bof() const {
  return impl().bof();
}
int Recordset::recordCount() const {
  return impl().recordCount();
}
Bookmark Recordset::bookmark() const {
  return impl().bookmark();
}
void Recordset::setBookmark(const Bookmark& bookmark) {
  impl().setBookmark(bookmark);
}
void Recordset::requery() {
  impl().requery();
}
void Recordset::addNew() {
  impl().addNew();
}
void Recordset::edit() {
  impl().edit();
}
void Recordset::update() {
  impl().update();
}
void Recordset::cancelUpdate() {
  impl().cancelUpdate();
}
EditMode Recordset::editMode() const {
  return impl().editMode();
}
void Recordset::deleteRow() {
  impl().deleteRow();
}
qint64 Recordset::lastInsertId() const {
  return impl().lastInsertId();
}
Bookmark Recordset::lastModified() const {
  return impl().lastModified();
}

QVariant Recordset::field(const QString& name) const {
  detail::RecordsetImpl& rs = impl();
  return rs.field(rs.requireColumn(name));
}

// The name is resolved first, so an unknown field throws NotFound before the implementation can
// refuse the change itself.
void Recordset::setField(const QString& name, const QVariant& value) {
  detail::RecordsetImpl& rs = impl();
  rs.setField(rs.requireColumn(name), value);
}

// An unknown name gives false, but a recordset that is not open still throws.
bool Recordset::hasField(const QString& name) const {
  return impl().columnIndex(name) >= 0;
}

QStringList Recordset::fieldNames() const {
  return impl().fieldNames();
}

// Counts from 0: with three fields, 0 to 2 are accepted, while -1 and 3 throw the same code and
// kind as an unknown name.
QVariant Recordset::field(int index) const {
  detail::RecordsetImpl& rs = impl();
  if (index < 0 || index >= rs.fieldNames().size()) {
    throw Error(QStringLiteral("Item not found in this collection: field %1.").arg(index),
                detail::code::kItemNotFound, ErrorKind::NotFound);
  }
  return rs.field(index);
}

Field Recordset::fieldDef(const QString& name) const {
  detail::RecordsetImpl& rs = impl();
  return rs.fieldDef(rs.requireColumn(name));
}

}  // namespace platform::dao
