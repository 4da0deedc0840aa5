// Searching an open library by title, pinyin code and content, the hits
// given back, listed in a list control or written as a text report.
//
// Keys reach SQLite as one bound parameter and match as a literal substring
// (instr, not LIKE), both sides folded by the database's foldcase(), so no
// character of a key acts as a pattern. Whatever lies under a locked class
// is left out of every search, and the number left out is reported.

#include <QByteArrayMatcher>
#include <QHash>

#include "foundation/spaces.h"
#include "platform/dao/sql_name.h"
#include "platform/text/encoding.h"
#include "platform/window_services/list_control.h"
#include "store/private/child_rows.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"
#include "store/private/search_hits.h"
#include "store/search_list.h"
#include "store/turn_points.h"
#include "store/walk_guard.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRecords = QStringLiteral("records");
// Between the parent path and the title in a report line.
constexpr int kReportGap = 13;

}  // namespace

// Walks up from `pid` to a class already known (or the top), then down
// again, so each class of a search is read once however many hits it holds.
// A class that cannot be read keeps what lies under it hidden.
const ctreebook::ClassPlace& ctreebook::classPlace(qint32 pid, QHash<qint32, ClassPlace>& known) {
  if (const auto found = known.constFind(pid); found != known.cend()) return *found;
  struct Step {
    qint32 id;
    QString title;
    bool ownLock;
  };
  std::vector<Step> chain;
  ClassPlace above;
  try {
    store::WalkGuard guard;
    for (qint32 current = pid; current > 0;) {
      if (const auto found = known.constFind(current); found != known.cend()) {
        above = *found;
        break;
      }
      if (!guard.visit(current) || !seekTree(current)) break;
      const qint32 attr = d->m_myRS.field(QStringLiteral("attr")).toInt();
      chain.push_back({current,
                       foundation::trimSpaces(d->m_myRS.field(QStringLiteral("bt")).toString()),
                       (attr & attrPasswd) != 0 && !isPasswdChecked(current)});
      current = d->m_myRS.field(QStringLiteral("pid")).toInt();
    }
  } catch (...) {
    return *known.insert(pid, {true, QString()});
  }
  // The library root is left out of every path.
  for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
    ClassPlace place{above.locked || step->ownLock, above.path};
    if (step->id > 1) {
      place.path += (place.path.isEmpty() ? QString() : QStringLiteral("/")) + step->title;
    }
    above = *known.insert(step->id, place);
  }
  if (!known.contains(pid)) known.insert(pid, {});
  return known[pid];
}

// The tree's rows are scanned in slices of kRowsPerTitleSlice rows in
// storage order, with a turn point after each: the scan of a large library
// takes longer than a window may wait, and a slice stays a small part of the
// runner's wait between turns on a busy machine. Each slice ends at the row found that
// many rows on (however sparse the row numbers), and the hits come in the
// order of one scan of the whole table.
std::vector<ctreebook::TitleHit> ctreebook::titleHits(const QString& key1, bool searchForPath) {
  constexpr qint64 kRowsPerTitleSlice = 5000;
  const QString sql =
      QStringLiteral(
          "SELECT t.id AS id, t.bt AS bt, t.pid AS pid, n.gs AS gs FROM %1 AS t "
          "LEFT JOIN %2 AS n ON n.id = t.id WHERE t.rowid >= ? AND t.rowid <= ? AND "
          "(ifnull(t.path, 0) <> 0) = ? AND instr(foldcase(t.bt), foldcase(?)) > 0 "
          "ORDER BY t.rowid")
          .arg(platform::dao::quoteId(d->m_myTabName), platform::dao::quoteId(d->m_myNRTabName));
  std::vector<TitleHit> hits;
  store::detail::forEachRowidSlice(
      d->m_myDB, d->m_myTabName, kRowsPerTitleSlice,
      [&](qint64 from, qint64 to) {
        platform::dao::Recordset rs =
            d->m_myDB.openSql(sql, {from, to, searchForPath ? 1 : 0, key1});
        for (; !rs.eof(); rs.moveNext()) {
          hits.push_back(
              {rs.field(QStringLiteral("id")).toInt(), rs.field(QStringLiteral("pid")).toInt(),
               foundation::trimSpaces(rs.field(QStringLiteral("bt")).toString()), searchForPath,
               rs.field(QStringLiteral("gs")).toString().trimmed().toLower()});
        }
      },
      [this] { turnPoint(); });
  return hits;
}

// A note row whose book was deleted still gives a hit, with an empty title.
std::vector<ctreebook::TitleHit> ctreebook::pinyinHits(const QString& key1) {
  std::vector<qint32> ids;
  if (d->noteOK) {
    platform::dao::Recordset rs = d->m_myDB.openSql(
        QStringLiteral("SELECT id FROM %1 WHERE instr(foldcase(pycode), foldcase(?)) > 0")
            .arg(platform::dao::quoteId(d->noteTabName)),
        {key1});
    for (; !rs.eof(); rs.moveNext()) ids.push_back(rs.field(QStringLiteral("id")).toInt());
  }
  std::vector<TitleHit> hits;
  for (const qint32 id : ids) {
    const bool isClass = isPath(id);
    hits.push_back({id, pidByID(id), BTByID(id), isClass, isClass ? QString() : gsByid(id)});
  }
  return hits;
}

// The hits not held by a locked class, with their parent paths; reports
// those left out.
std::vector<store::SearchHit> ctreebook::openTitleHits(const std::vector<TitleHit>& hits) {
  QHash<qint32, ClassPlace> known;
  std::vector<store::SearchHit> open;
  qint32 leftOut = 0;
  qint32 read = 0;
  for (const TitleHit& hit : hits) {
    if (++read % store::kRowsPerTurnPoint == 0) turnPoint();
    const ClassPlace& place = classPlace(hit.pid, known);
    if (place.locked) {
      ++leftOut;
      continue;
    }
    open.push_back({hit.id, hit.title, place.path, hit.isClass, hit.gs});
  }
  if (leftOut > 0) reportLockedLeftOut(leftOut, kRecords);
  return open;
}

std::vector<store::SearchHit> ctreebook::searchTitles(const QString& key1, bool searchForPath) {
  const auto call = d->m_failure.call();
  d->m_lockedLeftOut = 0;
  if (!d->m_open) return {};
  try {
    return openTitleHits(titleHits(key1, searchForPath));
  } catch (...) {
    d->m_failure.trap(u"searchKeyToLVW");
    return {};
  }
}

std::vector<store::SearchHit> ctreebook::searchPinyin(const QString& key1) {
  const auto call = d->m_failure.call();
  d->m_lockedLeftOut = 0;
  if (!d->m_open) return {};
  try {
    return openTitleHits(pinyinHits(key1));
  } catch (...) {
    d->m_failure.trap(u"searchPYCodeToLVW");
    return {};
  }
}

qint32 ctreebook::searchKeyToLVW(const QString& key1, platform::ui::ListControl& lvw,
                                 bool searchForPath) {
  if (!prepareSearchListOf(lvw, searchForPath, u"searchKeyToLVW")) return 0;
  return store::listSearchHits(*this, lvw, searchTitles(key1, searchForPath));
}

qint32 ctreebook::searchPYCodeToLVW(const QString& key1, platform::ui::ListControl& lvw) {
  if (!prepareSearchListOf(lvw, false, u"searchPYCodeToLVW")) return 0;
  return store::listSearchHits(*this, lvw, searchPinyin(key1));
}

qint32 ctreebook::searchKeyToLVWNR(const QString& key1, platform::ui::ListControl& lvw, qint32 id,
                                   const QString& gs) {
  d->m_stopRequested = false;
  if (id == 0) return 0;
  d->m_lockedLeftOut = 0;
  if (!prepareSearchListOf(lvw, false, u"searchKeyToLVWNR")) return 0;
  qint32 idx = 0;
  return searchKeyToLVWNR2(key1, lvw, id, gs, idx);
}

qint32 ctreebook::searchKeyToLVWNR2(const QString& key1, platform::ui::ListControl& lvw, qint32 id,
                                    const QString& gs, qint32& idx) {
  const qint32 listed = store::listSearchHits(*this, lvw, searchContent(key1, id, gs), idx);
  idx += listed;
  return listed;
}

bool ctreebook::prepareSearchListOf(platform::ui::ListControl& lvw, bool searchForPath,
                                    QStringView caller) {
  const auto call = d->m_failure.call();
  try {
    store::prepareSearchList(lvw, searchForPath);
    return true;
  } catch (...) {
    d->m_failure.trap(caller);
    return false;
  }
}

// Depth first with a stack of its own, so that no depth of classes in a
// file can exhaust the call stack: a class's own books, then each sub-class
// in id order with everything below it. A class seen before (a damaged file
// whose parents loop) is not searched again. A locked class is neither read
// nor entered; its books are counted as left out.
//
// Each book read raises "Searching <title>......" and counts as a step of
// the progress sink once it is done; a stop requested meanwhile ends the
// walk there, with the hits and the left-out count of what was walked. A
// large class also marks a point between the slices of its listing, and a
// stop asked there ends the walk before the class's first book.
std::vector<store::SearchHit> ctreebook::searchContent(const QString& key1, qint32 id,
                                                       const QString& gs) {
  const auto call = d->m_failure.call();
  d->m_stopRequested = false;
  // The key's two byte forms, each prepared once for every book.
  const QByteArray utf8 = platform::text::encodeAnsi(key1);
  const QByteArray gb18030 = platform::text::encodeGb18030(key1);
  const QByteArrayMatcher inUtf8(utf8);
  const QByteArrayMatcher inGb18030(gb18030);
  const auto holdsKey = [&](const QByteArray& content) {
    return inUtf8.indexIn(content) >= 0 || (gb18030 != utf8 && inGb18030.indexIn(content) >= 0);
  };
  std::vector<store::SearchHit> hits;
  qint32 leftOut = 0;
  QSet<qint32> visited;
  QHash<qint32, ClassPlace> known;
  std::vector<qint32> stack{id};
  try {
    while (!stack.empty() && !d->m_stopRequested) {
      const qint32 pid = stack.back();
      stack.pop_back();
      if (visited.contains(pid)) continue;
      visited.insert(pid);
      const ClassPlace place = classPlace(pid, known);
      if (place.locked) {
        IdArray below;
        leftOut += qMax(getAllNRSubID(pid, below, gs, LockedSubtrees::Include), 0);
        continue;
      }
      std::vector<BookInClass> books;
      std::vector<qint32> classes;
      booksAndClassesOf(pid, gs, books, classes);
      if (d->m_stopRequested) break;
      for (const BookInClass& book : books) {
        raiseShowMsg(QStringLiteral("Searching <") + book.title + QStringLiteral(">......"));
        QByteArray content;
        // Content that cannot be decoded comes back as 0 and is passed by.
        if (getNR(book.id, content) != 0 && holdsKey(content)) {
          hits.push_back({book.id, book.title, place.path, false, gsByid(book.id)});
        }
        reportSteps(1);
        if (d->m_stopRequested) break;
      }
      stack.insert(stack.end(), classes.rbegin(), classes.rend());
    }
  } catch (...) {
    d->m_failure.trap(u"searchKeyToLVWNR2");
  }
  d->m_lockedLeftOut = leftOut;
  if (leftOut > 0) reportLockedLeftOut(leftOut, kRecords);
  return hits;
}

// The class's rows in slices, each slice followed by a point between items;
// the content table is joined in only when a format is asked for.
void ctreebook::booksAndClassesOf(qint32 pid, const QString& gs, std::vector<BookInClass>& books,
                                  std::vector<qint32>& classes) {
  const auto take = [&](const QVariantList& row) {
    const auto child = static_cast<qint32>(row.at(0).toLongLong());
    if (store::detail::storedFlag(row.at(1))) {
      if (child > 0) classes.push_back(child);
    } else if (gs.isEmpty() || formatMatches(row.at(3).toString().trimmed().toLower(), gs)) {
      books.push_back({child, foundation::trimSpaces(row.at(2).toString())});
    }
  };
  const QString joins = gs.isEmpty() ? QString()
                                     : QStringLiteral("LEFT JOIN %1 AS n ON n.id = t.id")
                                           .arg(platform::dao::quoteId(d->m_myNRTabName));
  store::detail::forEachChildRow(d->m_myDB, d->m_myTabName, pid,
                                 gs.isEmpty() ? QStringLiteral("t.id, t.path, t.bt")
                                              : QStringLiteral("t.id, t.path, t.bt, n.gs"),
                                 joins, take, [this] { reportSteps(0); });
}

QString ctreebook::titleReport(const QString& key1, bool classes, const QString& header,
                               int ruleLength) {
  const auto call = d->m_failure.call();
  d->m_lockedLeftOut = 0;
  try {
    if (!d->m_open) return QString();
    QString text = header + kCrLf + QString(ruleLength, QLatin1Char('-')) + kCrLf;
    QHash<qint32, ClassPlace> known;
    qint32 leftOut = 0;
    for (const TitleHit& hit : titleHits(key1, classes)) {
      const ClassPlace& place = classPlace(hit.pid, known);
      if (place.locked) {
        ++leftOut;
        continue;
      }
      text += place.path + QString(kReportGap, QLatin1Char(' ')) + hit.title + kCrLf;
    }
    if (leftOut > 0) reportLockedLeftOut(leftOut, kRecords);
    return text;
  } catch (...) {
    d->m_failure.trap(u"titleReport");
    return QString();
  }
}

QString ctreebook::searchKeyPath(const QString& key1) {
  return titleReport(
      key1, true,
      QStringLiteral("               父目录                                        类型名"), 66);
}

QString ctreebook::searchKeyNR(const QString& key1) {
  return titleReport(
      key1, false, QStringLiteral("            父目录                                标题名"), 57);
}
