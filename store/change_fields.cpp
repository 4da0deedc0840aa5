// Changing one field of one existing row: the attribute word, the title, the
// cached size, a book's format, and finding or making a named sub-class.

#include "platform/text/encoding.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"

using store::detail::formatField;

namespace {}  // namespace

// Seeks tree row `id` and stores `change(attr)` as its attribute word;
// answers the word read back, 0 when there is no such row.
qint32 ctreebook::storeAttr(qint32 id, qint32 (*change)(qint32 attr, qint32 ar), qint32 ar) {
  const auto call = d->m_failure.call();
  try {
    if (!seekTree(id)) return 0;
    const qint32 attr = d->m_myRS.field(QStringLiteral("attr")).toInt();
    d->m_myRS.edit();
    d->m_myRS.setField(QStringLiteral("attr"), change(attr, ar));
    d->m_myRS.update();
    return d->m_myRS.field(QStringLiteral("attr")).toInt();
  } catch (...) {
    d->m_failure.trap(u"storeAttr");
    cancelPendingRows();
    return 0;
  }
}

qint32 ctreebook::addAttr(qint32 id, qint32 ar) {
  return storeAttr(
      id, [](qint32 attr, qint32 bits) { return attr | bits; }, ar);
}

// Clears the bits of `ar`; bits that are not set stay clear.
qint32 ctreebook::removeAttr(qint32 id, qint32 ar) {
  return storeAttr(
      id, [](qint32 attr, qint32 bits) { return attr & ~bits; }, ar);
}

// A negative `ar` is the complement of the bits to clear (-4097 clears 4096).
qint32 ctreebook::changeAttr(qint32 id, qint32 ar) {
  return storeAttr(
      id, [](qint32 attr, qint32 bits) { return bits < 0 ? attr & bits : attr | bits; }, ar);
}

bool ctreebook::changeBT(qint32 id, const QString& bt) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"changeBT")) return false;
  try {
    if (!seekTree(id)) return d->m_open;
    d->m_myRS.edit();
    d->m_myRS.setField(QStringLiteral("bt"), platform::text::leftWhole(bt, d->m_btSize));
    d->m_myRS.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"changeBT");
    cancelPendingRows();
    return false;
  }
}

bool ctreebook::renamePathBT(qint32 id, const QString& bt) {
  return changeBT(id, bt);
}

bool ctreebook::changeSize(qint32 id, qint32 Size) {
  const auto call = d->m_failure.call();
  try {
    if (!seekTree(id)) return d->m_open;
    d->m_myRS.edit();
    d->m_myRS.setField(QStringLiteral("size"), Size);
    d->m_myRS.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"changeSize");
    cancelPendingRows();
    return false;
  }
}

bool ctreebook::cacheSize(qint32 id, qint32 Size) {
  if (readOnly()) return false;
  const platform::dao::LockWaitLimit noWait(d->m_myDB, 0);
  return changeSize(id, Size);
}

// The format is cut to the width of its field, as the writers cut it.
bool ctreebook::changeGS(qint32 id, const QString& gs) {
  const auto call = d->m_failure.call();
  try {
    if (!seekNr(id)) return d->m_open;
    d->m_nrRS.edit();
    d->m_nrRS.setField(QStringLiteral("gs"), formatField(gs.toLower()));
    d->m_nrRS.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"changeGS");
    cancelPendingRows();
    return false;
  }
}

qint32 ctreebook::changeToSubPath(qint32 id, const QString& subpath) {
  const auto call = d->m_failure.call();
  try {
    const qint32 found = findPidPath(id, platform::text::leftWhole(subpath, d->m_btSize));
    return found != 0 ? found : insertPathBT(subpath, id, 0);
  } catch (...) {
    d->m_failure.trap(u"changeToSubPath");
    return 0;
  }
}
