// The members that read and set the state of a store object.

#include "store/private/ctreebook_p.h"

// Hands out and sets fields of the private object, with no check whether a library is open. The
// failure queries read the one record that the members' catch blocks write to. The stop flag links
// a caller with a running walk: one side sets it, the other polls it between steps.
bool ctreebook::openOK() const {
  return d->m_open;
}

QString ctreebook::msg() const {
  return d->m_msg;
}

QString ctreebook::lastError() const {
  return d->m_failure.text();
}

void ctreebook::trapFailure(QStringView label) {
  d->m_failure.trap(label);
}

bool ctreebook::lastFailureBusy() const {
  return d->m_failure.kind() == platform::ErrorKind::Busy;
}

bool ctreebook::lastFailureReadOnly() const {
  return d->m_failure.kind() == platform::ErrorKind::ReadOnly;
}

int ctreebook::writesRefused() const {
  return d->m_failure.readOnlyTraps();
}

platform::dao::Database ctreebook::myDB() const {
  return d->m_myDB;
}

// Members move this recordset themselves: getIDByPath, for one, switches it to the "pid" index and
// leaves it on the row found.
platform::dao::Recordset ctreebook::myRS() const {
  return d->m_myRS;
}

platform::dao::Recordset ctreebook::nrRS() const {
  return d->m_nrRS;
}

platform::dao::Recordset ctreebook::noteRS() const {
  return d->m_noteRS;
}

platform::dao::Recordset ctreebook::bookmarkRS() const {
  return d->m_bookmarkRS;
}

platform::dao::Recordset ctreebook::fileRS() const {
  return d->m_fileRS;
}

QString ctreebook::myTabName() const {
  return d->m_myTabName;
}

// Only the name changes: SQL built afterwards uses it, while the tree recordset stays as it was.
void ctreebook::setMyTabName(const QString& name) {
  d->m_myTabName = name;
}

QString ctreebook::myNRTabName() const {
  return d->m_myNRTabName;
}

void ctreebook::setMyNRTabName(const QString& name) {
  d->m_myNRTabName = name;
}

QString ctreebook::myDBName() const {
  return d->m_myDBName;
}

void ctreebook::setMyDBName(const QString& name) {
  d->m_myDBName = name;
}

qint32 ctreebook::btSize() const {
  return d->m_btSize;
}

// Read it right after the enumeration: getSubID and its siblings reset it to 0 even when they
// include locked classes.
qint32 ctreebook::lockedLeftOut() const {
  return d->m_lockedLeftOut;
}

store::Progress* ctreebook::progress() const {
  return d->m_progress;
}

qint32 ctreebook::ihwnd() const {
  return d->m_ihwnd;
}

void ctreebook::setIhwnd(qint32 hwnd) {
  d->m_ihwnd = hwnd;
}

qint32 ctreebook::useImgSize() const {
  return d->m_useImgSize;
}

qint32 ctreebook::imgSmallSize() const {
  return d->m_imgSmallSize;
}

qint32 ctreebook::imgNormalSize() const {
  return d->m_imgNormalSize;
}

QString ctreebook::imgPath16() {
  return imgPath(d->m_imgSmallSize);
}

QString ctreebook::imgPath32() {
  return imgPath(d->m_imgNormalSize);
}

qint32 ctreebook::iconType16() {
  return iconType(d->m_imgSmallSize);
}

qint32 ctreebook::iconType32() {
  return iconType(d->m_imgNormalSize);
}

// The row in hand is still finished. sizePid and deletePath clear the flag when they start, so a
// request made before that is lost.
void ctreebook::requestStop() {
  d->m_stopRequested = true;
}

bool ctreebook::stopRequested() const {
  return d->m_stopRequested;
}

void ctreebook::setCStrReplace(const clsStrOP& op) {
  d->m_strOP = op;
}
