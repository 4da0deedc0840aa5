// Walks up the parent chain. Each reads the chain in one query
// (ancestorRows); a damaged file may hold a cycle in `pid`, which the query
// ends by giving each row once.

#include <QObject>

#include "foundation/spaces.h"
#include "platform/dao/sql_name.h"
#include "store/private/ctreebook_p.h"
#include "store/walk_guard.h"

QString ctreebook::nodeKey(qint32 id) {
  return QString::number(id) + QStringLiteral("id");
}

// UNION drops a row met again, which ends the walk round a loop of parents;
// the rows come in the order the walk reaches them.
std::vector<ctreebook::AncestorRow> ctreebook::ancestorRows(qint32 id) {
  const auto call = m_failure.call();
  std::vector<AncestorRow> rows;
  if (!m_open) return rows;
  try {
    readAncestors(id, rows);
  } catch (...) {
    m_failure.trap(u"ancestorRows");
    rows.clear();
  }
  return rows;
}

void ctreebook::readAncestors(qint32 id, std::vector<AncestorRow>& rows) {
  QStringList names;
  store::WalkGuard guard;
  m_myDB.forEachRow(
      QStringLiteral("WITH RECURSIVE up(id, pid, bt) AS (SELECT id, pid, bt FROM %1 WHERE id = ? "
                     "UNION SELECT t.id, t.pid, t.bt FROM %1 AS t JOIN up ON t.id = up.pid "
                     "WHERE up.pid > 0 AND up.pid <> up.id) SELECT id, pid, bt FROM up")
          .arg(platform::dao::quoteId(m_myTabName)),
      {id}, names, [&](const QVariantList& row) {
        const qint32 current = row.at(0).toInt();
        // A row listed twice (its title changed while the walk ran) is the
        // loop's end as well.
        if (!guard.visit(current)) return;
        rows.push_back(
            AncestorRow{current, row.at(1).toInt(), foundation::trimSpaces(row.at(2).toString())});
      });
}

// A row whose parents loop back to it lies above itself.
QString ctreebook::lxnameByid(qint32 id) {
  std::vector<AncestorRow> rows = ancestorRows(id);
  if (rows.empty()) return QString();
  if (rows.back().pid == id) rows.push_back(rows.front());
  QString result;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].id == 1) return result + rows[i].bt;
    if (rows[i].id < 2) break;
    result += rows[i].bt + QLatin1Char('/');
  }
  if (result.endsWith(QLatin1Char('/'))) result.chop(1);
  return result;
}

QString ctreebook::getPPathName(qint32 id, bool includeme) {
  const std::vector<AncestorRow> rows = ancestorRows(id);
  QStringList titles;
  for (size_t i = includeme ? 0 : 1; i < rows.size() && rows[i].id > 1; ++i)
    titles.prepend(rows[i].bt);
  return titles.join(QLatin1Char('/'));
}

bool ctreebook::isMyChild(qint32 myid, qint32 desid) {
  if (desid == myid) return true;
  const std::vector<AncestorRow> rows = ancestorRows(desid);
  for (const AncestorRow& row : rows) {
    if (row.id == myid) return true;
  }
  return !rows.empty() && rows.back().pid == myid;
}

bool ctreebook::gotoSelectedID(QObject* tvw1, qint32 id) {
  if (id <= 0) return true;
  std::vector<qint32> chain;
  for (const AncestorRow& row : ancestorRows(id)) chain.push_back(row.id);
  if (chain.empty()) chain.push_back(id);
  bool handled = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    changeSelectID.raise(tvw1, nodeKey(*it), handled);
  }
  return true;
}
