// Walks up the parent chain. Each reads the chain in one query, or in
// slices of one query each on a very deep chain (ancestorRows); a damaged
// file may hold a cycle in `pid`, which the walk ends by giving each row
// once.

#include <QObject>

#include "foundation/spaces.h"
#include "platform/dao/sql_name.h"
#include "store/private/ctreebook_p.h"
#include "store/walk_guard.h"

QString store::TreeFills::nodeKey(qint32 id) {
  return QString::number(id) + QStringLiteral("id");
}

// The rows come in the order the walk reaches them.
std::vector<ctreebook::AncestorRow> ctreebook::ancestorRows(qint32 id) {
  const auto call = d->m_failure.call();
  std::vector<AncestorRow> rows;
  if (!d->m_open) return rows;
  try {
    readAncestors(id, rows);
  } catch (...) {
    d->m_failure.trap(u"ancestorRows");
    rows.clear();
  }
  return rows;
}

// A query reads kChainRowsPerQuery rows at the most and the next one goes on
// from the parent of the last, with a turn point in between, so a chain
// thousands of levels deep holds the window no longer than one slice. The
// slices list every row their depth allows; a row met again ends the walk,
// so a loop of parents ends it within the slice that meets it.
void ctreebook::readAncestors(qint32 id, std::vector<AncestorRow>& rows) {
  constexpr int kChainRowsPerQuery = 2000;
  const std::optional<platform::dao::ContentMark> mark = d->m_myDB.contentMark();
  if (mark && d->m_keptChain.mark == mark && d->keptChain(id, rows)) return;
  const QString query =
      QStringLiteral(
          "WITH RECURSIVE up(id, pid, bt, attr, depth) AS (SELECT id, pid, bt, attr, 1 FROM %1 "
          "WHERE id = ? UNION ALL SELECT t.id, t.pid, t.bt, t.attr, up.depth + 1 FROM %1 AS t "
          "JOIN up ON t.id = up.pid WHERE up.pid > 0 AND up.pid <> up.id AND up.depth < ?) "
          "SELECT id, pid, bt, attr FROM up")
          .arg(platform::dao::quoteId(d->m_myTabName));
  QStringList names;
  store::WalkGuard guard;
  bool metAgain = false;
  for (qint32 from = id;;) {
    const size_t before = rows.size();
    d->m_myDB.forEachRow(query, {from, kChainRowsPerQuery}, names, [&](const QVariantList& row) {
      const qint32 current = row.at(0).toInt();
      metAgain = metAgain || !guard.visit(current);
      if (metAgain) return;
      rows.push_back(AncestorRow{current, row.at(1).toInt(),
                                 foundation::trimSpaces(row.at(2).toString()), row.at(3).toInt()});
    });
    if (metAgain || rows.size() - before < size_t(kChainRowsPerQuery)) break;
    const AncestorRow& last = rows.back();
    if (last.pid <= 0 || last.pid == last.id) break;
    from = last.pid;
    turnPoint();
  }
  d->m_keptChain = {};
  if (!mark || rows.empty()) return;
  d->m_keptChain.mark = mark;
  d->m_keptChain.rows = rows;
  // A loop brings the last row's parent back onto the chain: a row on it
  // has a chain of its own order.
  bool loops = false;
  for (const AncestorRow& row : rows) loops = loops || row.id == rows.back().pid;
  if (loops) return;
  d->m_keptChain.positions.reserve(qsizetype(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) d->m_keptChain.positions.insert(rows[i].id, i);
}

bool ctreebook::Private::keptChain(qint32 id, std::vector<AncestorRow>& rows) const {
  const std::vector<AncestorRow>& kept = m_keptChain.rows;
  size_t from = 0;
  if (kept.empty()) return false;
  if (kept.front().id != id) {
    const auto found = m_keptChain.positions.constFind(id);
    if (found == m_keptChain.positions.cend()) return false;
    from = *found;
  }
  rows.assign(kept.begin() + qsizetype(from), kept.end());
  return true;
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
  return pathNameOf(ancestorRows(id), includeme);
}

QString ctreebook::pathNameOf(const std::vector<AncestorRow>& rows, bool includeme) {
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
