// Reading and writing a book's content, the look-ups of a child by title, the
// read flag of a subtree and the existence tests. Callers only ever see plain
// bytes; the coding is the pipeline's.

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

#include "foundation/cls_file_path.h"
#include "foundation/mod_crc32.h"
#include "platform/dao/sql_name.h"
#include "platform/text/encoding.h"
#include "store/private/child_rows.h"
#include "store/private/class_sizes.h"
#include "store/private/class_walk.h"
#include "store/private/content_rows.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"
#include "store/store_transaction.h"

using store::detail::cancelPending;
using store::detail::isClassRow;
using store::detail::storedFlag;

namespace {

const QString kPidIndex = QStringLiteral("pid");

// Answers of binTextType, and the request to convert whichever it finds.
enum TextKind { kNoText = 0, kUtf16 = 1, kUtf8 = 2, kAnyText = 3 };

// Whether the content is text of the encoding a caller named: UTF-16LE
// beginning with its mark, or valid UTF-8. Converting content of another
// encoding would store it back garbled.
bool holdsTextKind(const QByteArray& b, qint32 kind) {
  if (kind == kUtf16) return b.startsWith(QByteArrayLiteral("\xFF\xFE"));
  return kind == kUtf8 && platform::text::isValidUtf8(b);
}

constexpr qint32 kRootId = 1;

// What a mark takes directly under one class: the sub-classes the class walk
// enters, in id order, and every other row.
struct RowsUnderClass {
  QList<qint32> classes;
  QList<qint32> books;
};

// The rows under every class from one pass over the whole tree in storage
// order, a turn point between two slices. A class's rows read through the
// "pid" index lie a page apart each where its books came in among other
// classes'; here each page is read once. Worth it where the walk is to reach
// the whole library.
QHash<qint32, RowsUnderClass> rowsByClass(ctreebook& store) {
  QHash<qint32, RowsUnderClass> under;
  const auto take = [&under](const QVariantList& row) {
    const auto id = static_cast<qint32>(row.at(1).toLongLong());
    RowsUnderClass& parent = under[static_cast<qint32>(row.at(2).toLongLong())];
    (isClassRow(id, row.at(3)) ? parent.classes : parent.books).append(id);
  };
  platform::dao::Database db = store.myDB();
  store::detail::forEachTreeRow(db, store.myTabName(), QStringLiteral("t.id, t.pid, t.path"),
                                QString(), take, [&store] {
                                  store.turnPoint();
                                  return true;
                                });
  for (RowsUnderClass& rows : under) std::sort(rows.classes.begin(), rows.classes.end());
  return under;
}

// Appends to `rows` the rows directly under class `pid` that are no class
// the walk enters, read in slices with a turn point between two.
void booksOfClass(ctreebook& store, qint32 pid, IdArray& rows) {
  const auto take = [&rows](const QVariantList& row) {
    const auto id = static_cast<qint32>(row.at(0).toLongLong());
    if (!isClassRow(id, row.at(1))) rows.push_back(id);
  };
  platform::dao::Database db = store.myDB();
  store::detail::forEachChildRow(db, store.myTabName(), pid, QStringLiteral("t.id, t.path"),
                                 QString(), take, [&store] { store.turnPoint(); });
}

}  // namespace

// Decodes the stored bytes of book `id` in place and checks them against the
// stored checksum: flipped bytes or a changed crypt mode are reported instead
// of coming back silently wrong. A row stored without a checksum (0) is taken
// as it decodes.
bool ctreebook::decodeChecked(qint32 id, QByteArray& stored, qint32 size, bool zed, qint32 crc) {
  const bool decoded = decodeData(stored, size, zed, -1);
  if (!checksumHolds(stored, decoded, crc)) {
    reportDamaged(id);
    return false;
  }
  return decoded;
}

bool ctreebook::checksumHolds(const QByteArray& plain, bool decoded, qint32 crc) {
  return crc == 0 || (decoded && Modcrc32::getCRC32(plain) == crc);
}

void ctreebook::reportDamaged(qint32 id) {
  raiseShowMsg(BTByID(id) + QStringLiteral(" is damaged (checksum mismatch)."));
}

// The plain bytes of the current content row, checked.
bool ctreebook::readCurrentContent(QByteArray& b, qint32& size) {
  QByteArray stored = d->m_nrRS.field(QStringLiteral("nr")).toByteArray();
  size = d->m_nrRS.field(QStringLiteral("size")).toInt();
  const bool zed = d->m_nrRS.field(QStringLiteral("zed")).toBool();
  const qint32 crc = d->m_nrRS.field(QStringLiteral("crc")).toInt();
  if (!decodeChecked(d->m_nrRS.field(QStringLiteral("id")).toInt(), stored, size, zed, crc)) {
    return false;
  }
  b = stored;
  return true;
}

qint32 ctreebook::getNR(qint32 id, QByteArray& b) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getNR")) return 0;
  try {
    if (!seekNr(id)) return 0;
    qint32 size = 0;
    if (readCurrentContent(b, size)) return size;
  } catch (...) {
    d->m_failure.trap(u"getNR");
  }
  b.clear();
  return 0;
}

qint32 ctreebook::getNRfull(qint32 id, QByteArray& b, QString& gs, bool& readed, QDateTime& dt,
                            qint32& pid, qint32& CRC) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getNRfull")) return -1;
  qint32 result = -1;
  try {
    if (!d->m_open) return -1;
    if (seekNr(id)) {
      result = d->m_nrRS.field(QStringLiteral("size")).toInt();
      gs = d->m_nrRS.field(QStringLiteral("gs")).toString();
      CRC = d->m_nrRS.field(QStringLiteral("crc")).toInt();
      qint32 size = 0;
      if (result > 0 && !readCurrentContent(b, size)) {
        b.clear();
        result = -1;
      }
    }
    if (seekTree(id)) {
      pid = d->m_myRS.field(QStringLiteral("pid")).toInt();
      dt = d->m_myRS.field(QStringLiteral("dt")).toDateTime();
      readed = d->m_myRS.field(QStringLiteral("readed")).toBool();
    }
    return result;
  } catch (...) {
    d->m_failure.trap(u"getNRfull");
    b.clear();
    return -1;
  }
}

qint32 ctreebook::getCurrNR(QByteArray& b) {
  const auto call = d->m_failure.call();
  if (d->m_open && !d->m_nrRS.eof() && !d->m_nrRS.bof() &&
      refusedAsLocked(d->m_nrRS.field(QStringLiteral("id")).toInt(), u"getCurrNR"))
    return 0;
  try {
    if (!d->m_open || d->m_nrRS.eof() || d->m_nrRS.bof()) return 0;
    qint32 size = 0;
    if (readCurrentContent(b, size)) return size;
  } catch (...) {
    d->m_failure.trap(u"getCurrNR");
  }
  b.clear();
  return 0;
}

bool ctreebook::updateTxtNR(qint32 id, const QByteArray& b, qint32 n) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"updateTxtNR")) return false;
  try {
    if (!d->m_open || n <= 0) return false;
    if (!seekNr(id)) return false;
    QByteArray coded = b.left(n);
    const qint32 crc = Modcrc32::getCRC32(coded);
    bool zed = d->m_nrRS.field(QStringLiteral("zed")).toBool();
    if (!encodeData(coded, n, zed, -1)) return false;
    if (!seekNr(id)) return false;
    d->m_nrRS.edit();
    d->m_nrRS.setField(QStringLiteral("crc"), crc);
    d->m_nrRS.setField(QStringLiteral("size"), n);
    d->m_nrRS.setField(QStringLiteral("zed"), zed);
    d->m_nrRS.setField(QStringLiteral("nr"), coded);
    d->m_nrRS.update();
    store::detail::forgetClassSizes(d->m_myDB, d->m_myTabName, pidByID(id));
    return true;
  } catch (...) {
    d->m_failure.trap(u"updateTxtNR");
    cancelPending(d->m_nrRS);
    return false;
  }
}

bool ctreebook::putNR(qint32 id, const QByteArray& b) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"putNR")) return false;
  return updateTxtNR(id, b, static_cast<qint32>(b.size()));
}

qint32 ctreebook::binTextType(const QByteArray& b) {
  if (d->m_filePath->binIsUnicode(b)) return kUtf16;
  if (d->m_filePath->binIsUTF8(b)) return kUtf8;
  return kNoText;
}

bool ctreebook::convertStoredText(qint32 id, qint32 kind) {
  const auto call = d->m_failure.call();
  try {
    QByteArray b;
    if (getNR(id, b) == 0) return false;
    if (kind == kAnyText) {
      kind = binTextType(b);
    } else if (!holdsTextKind(b, kind)) {
      return false;
    }
    qint32 n = 0;
    if (kind == kUtf16) {
      n = d->m_filePath->unicode2ANSI(b);
    } else if (kind == kUtf8) {
      n = d->m_filePath->UTF82ANSI(b);
    } else {
      return false;
    }
    return n > 0 && updateTxtNR(id, b, n);
  } catch (...) {
    d->m_failure.trap(u"convertStoredText");
    return false;
  }
}

bool ctreebook::uncode2ansi2(qint32 id) {
  return convertStoredText(id, kUtf16);
}
bool ctreebook::utf82ansi2(qint32 id) {
  return convertStoredText(id, kUtf8);
}
bool ctreebook::uncode2ansi(qint32 id) {
  return convertStoredText(id, kAnyText);
}

qint32 ctreebook::getLinkNR(qint32 id, QByteArray& b) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getLinkNR")) return 0;
  try {
    const QString gs = gsByid(id);
    if (gs != QLatin1String("link") && gs != QLatin1String("lnk")) return 0;
    QByteArray link;
    if (getNR(id, link) == 0) return 0;
    return loadDecodedFile(platform::text::decodeAnsi(link), b);
  } catch (...) {
    d->m_failure.trap(u"getLinkNR");
    return 0;
  }
}

// Answers the id of the first child of `pid` titled `bt`, in id order, that
// `matches` accepts; 0 when none does. Run for every imported book, so
// through the database's plain rows rather than a snapshot. The query asks
// for no order: ordered by id it would walk the (pid, id) index over every
// child of the class, where the title lookup (pid, bt) seeks the few rows
// of that title, which are sorted here. A file without that index answers
// the same through the (pid, id) index. The title column compares without
// case, so the exact comparison is made here too.
qint32 ctreebook::findChild(qint32 pid, const QString& bt,
                            const std::function<bool(const ChildRow&)>& matches) {
  if (!d->m_open) return 0;
  const std::vector<QVariantList> rows =
      d->m_myDB.selectRows(QStringLiteral("SELECT id, bt, path FROM %1 WHERE pid = ? AND bt = ?")
                               .arg(platform::dao::quoteId(d->m_myTabName)),
                           {pid, bt});
  std::vector<ChildRow> children;
  for (const QVariantList& row : rows) {
    const QString title = row.at(1).toString();
    if (title != bt) continue;
    children.push_back(
        ChildRow{static_cast<qint32>(row.at(0).toLongLong()), title, storedFlag(row.at(2))});
  }
  std::sort(children.begin(), children.end(),
            [](const ChildRow& a, const ChildRow& b) { return a.id < b.id; });
  for (const ChildRow& child : children) {
    if (matches(child)) return child.id;
  }
  return 0;
}

qint32 ctreebook::findPidBT(qint32 pid, const QString& bt, const QString& gs) {
  const auto call = d->m_failure.call();
  try {
    return findChild(pid, bt, [&](const ChildRow& c) {
      return c.isClass || gs.isEmpty() || gsByid(c.id) == gs;
    });
  } catch (...) {
    d->m_failure.trap(u"findPidBT");
    return 0;
  }
}

qint32 ctreebook::findNrBT(qint32 pid, const QString& bt, const QString& gs) {
  const auto call = d->m_failure.call();
  try {
    return findChild(pid, bt, [&](const ChildRow& c) {
      return !c.isClass && (gs.isEmpty() || gsByid(c.id) == gs);
    });
  } catch (...) {
    d->m_failure.trap(u"findNrBT");
    return 0;
  }
}

qint32 ctreebook::findPidPath(qint32 pid, const QString& bt) {
  const auto call = d->m_failure.call();
  try {
    return findChild(pid, bt, [](const ChildRow& c) { return c.isClass; });
  } catch (...) {
    d->m_failure.trap(u"findPidPath");
    return 0;
  }
}

// Rows of parents below `pid` are passed over; the scan goes on through the
// rows of every greater parent id to the end of the table.
qint32 ctreebook::findbtlx2(qint32 pid, const QString& bt) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return 0;
    d->m_myRS.setIndex(kPidIndex);
    for (d->m_myRS.moveFirst(); !d->m_myRS.eof(); d->m_myRS.moveNext()) {
      if (d->m_myRS.field(QStringLiteral("pid")).toInt() < pid) continue;
      if (d->m_myRS.field(QStringLiteral("bt")).toString() == bt) {
        return d->m_myRS.field(QStringLiteral("id")).toInt();
      }
    }
    return 0;
  } catch (...) {
    d->m_failure.trap(u"findbtlx2");
    return 0;
  }
}

// A book, or a class with every row under it, at any depth. The rows are
// read with turns between slices, then their marks written by id in one
// transaction: a statement for each few hundred rows keeps a class of many
// thousand books quick, and a failure, a lock wait that runs out or a
// program that ends half-way leaves every row as it was.
bool ctreebook::changeReaded(qint32 id, bool readed, LockedSubtrees locked) {
  const auto call = d->m_failure.call();
  try {
    std::vector<qint32> rows;
    qint32 leftOut = 0;
    if (seekTree(id)) {
      rows.push_back(id);
      if (!d->m_myRS.field(QStringLiteral("path")).toBool()) return writeReadedRows(rows, readed);
    }
    // The rows a class holds: a locked class's books are counted, not
    // taken, as are those of a class left out.
    const auto take = [&](const ClassInWalk& c, const std::function<void(IdArray&)>& books) {
      if (c.depth > 0) rows.push_back(c.id);
      if (c.locked) {
        leftOut += booksBelow(c.id);
      } else if (!leavesOut(c.id, locked)) {
        books(rows);
      }
      return true;
    };
    if (id == kRootId) {
      const QHash<qint32, RowsUnderClass> tree = rowsByClass(*this);
      const auto classesUnder = [&tree](qint32 c) { return tree.value(c).classes; };
      walkClassesBelow(id, locked, classesUnder, [&](const ClassInWalk& c) {
        turnPoint();
        return take(c, [&](IdArray& to) {
          const QList<qint32> books = tree.value(c.id).books;
          to.insert(to.end(), books.cbegin(), books.cend());
        });
      });
    } else {
      // A turn at each class and between the slices of a large one: the walk
      // of a library of a thousand classes looks up each one's children.
      walkClassesBelow(id, locked, [&](const ClassInWalk& c) {
        turnPoint();
        return take(c, [&](IdArray& to) { booksOfClass(*this, c.id, to); });
      });
    }
    // In id order the marks reach the tree's pages in turn, each once.
    std::sort(rows.begin(), rows.end());
    const bool written = writeReadedRows(rows, readed);
    if (leftOut > 0) reportLockedLeftOut(leftOut, QStringLiteral("books"));
    return written;
  } catch (...) {
    d->m_failure.trap(u"changeReaded");
    return false;
  }
}

// Sets `readed` on the tree rows `ids`, all or none: one transaction, which
// takes the write lock once, before the first row, so a lock wait that runs
// out changes nothing and no other writer comes in between. Each statement
// writes a few hundred rows; a turn point passes every few thousand, inside
// the transaction, so the window keeps its turns while a large tree is
// marked.
bool ctreebook::writeReadedRows(const std::vector<qint32>& ids, bool readed) {
  constexpr std::size_t kPerStatement = 500;
  constexpr std::size_t kPerTurn = 5000;
  const QString table = platform::dao::quoteId(d->m_myTabName);
  store::Transaction transaction(d->m_myDB);
  for (std::size_t from = 0; from < ids.size(); from += kPerStatement) {
    if (from > 0 && from % kPerTurn == 0) turnPoint();
    const std::size_t to = std::min(ids.size(), from + kPerStatement);
    QVariantList params{readed ? 1 : 0};
    QStringList marks;
    for (std::size_t i = from; i < to; ++i) {
      params.push_back(ids[i]);
      marks.push_back(QStringLiteral("?"));
    }
    d->m_myDB.execute(QStringLiteral("UPDATE %1 SET readed = ? WHERE id IN (%2)")
                          .arg(table, marks.join(QLatin1Char(','))),
                      params);
  }
  transaction.commit();
  return true;
}

bool ctreebook::LXexist(const QString& id) {
  const auto call = d->m_failure.call();
  bool ok = false;
  const qint32 n = id.trimmed().toInt(&ok);
  try {
    return ok && seekTree(n);
  } catch (...) {
    d->m_failure.trap(u"LXexist");
    return false;
  }
}

bool ctreebook::NRexist(const QString& id) {
  const auto call = d->m_failure.call();
  bool ok = false;
  const qint32 n = id.trimmed().toInt(&ok);
  try {
    return ok && seekTree(n) && seekNr(n);
  } catch (...) {
    d->m_failure.trap(u"NRexist");
    return false;
  }
}
