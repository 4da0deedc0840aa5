// Filling a tree control one level at a time, and moving rows between
// parents. The store reaches the tree only through its widget-free
// interface; windows check class passwords before they ask for a class's
// children, so the fills do not.

#include "platform/dao/sql_name.h"
#include "platform/window_services/tree_control.h"
#include "store/private/class_sizes.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"
#include "store/store_transaction.h"
#include "store/tree_control_fill.h"

std::vector<store::NodeRow> ctreebook::topNodes(qint32 pid) {
  const auto call = d->m_failure.call();
  std::vector<store::NodeRow> rows;
  try {
    if (d->m_open) readTopNodes(pid, rows);
  } catch (...) {
    d->m_failure.trap(u"topNodes");
    rows.clear();
  }
  return rows;
}

void ctreebook::readTopNodes(qint32 pid, std::vector<store::NodeRow>& rows) {
  d->m_myRS.setIndex(QStringLiteral("pid"));
  d->m_myRS.seek(QStringLiteral("="), pid);
  if (d->m_myRS.noMatch()) return;
  while (!d->m_myRS.eof() && d->m_myRS.field(QStringLiteral("pid")).toInt() == pid) {
    store::NodeRow row;
    row.id = d->m_myRS.field(QStringLiteral("id")).toInt();
    row.pid = pid;
    row.title = d->m_myRS.field(QStringLiteral("bt")).toString();
    row.isClass = d->m_myRS.field(QStringLiteral("path")).toBool();
    row.readed = d->m_myRS.field(QStringLiteral("readed")).toBool();
    rows.push_back(std::move(row));
    d->m_myRS.moveNext();
  }
}

bool ctreebook::book2TVWzlx(platform::ui::TreeControl& tvw1, qint32 pid, qint32 BKColor) {
  const auto call = d->m_failure.call();
  try {
    std::vector<store::NodeRow> rows;
    if (d->m_open) readTopNodes(pid, rows);
    store::putTopNodes(*this, tvw1, rows, pid, BKColor);
    return d->m_open;
  } catch (...) {
    d->m_failure.trap(u"book2TVWzlx");
    return false;
  }
}

std::vector<store::NodeRow> ctreebook::childNodes(const std::vector<qint32>& pids, bool dofiles) {
  const auto call = d->m_failure.call();
  std::vector<store::NodeRow> rows;
  try {
    if (d->m_open) readChildNodes(pids, dofiles, rows);
  } catch (...) {
    d->m_failure.trap(u"childNodes");
    rows.clear();
  }
  return rows;
}

// A long list of classes (a chain of thousands) is read kClassesPerQuery
// classes a query, with a turn point between, so no query holds the window
// long.
void ctreebook::readChildNodes(const std::vector<qint32>& pids, bool dofiles,
                               std::vector<store::NodeRow>& rows) {
  constexpr std::size_t kClassesPerQuery = 2000;
  for (std::size_t from = 0; from < pids.size(); from += kClassesPerQuery) {
    if (from > 0) turnPoint();
    const auto first = pids.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last =
        pids.begin() + static_cast<std::ptrdiff_t>(std::min(pids.size(), from + kClassesPerQuery));
    readChildNodesOf(std::vector<qint32>(first, last), dofiles, rows);
  }
}

// One query gives the children of every class asked for, with each book's
// format, so listing costs no lookup per row and no query per class. Only
// the columns a node shows are read.
void ctreebook::readChildNodesOf(const std::vector<qint32>& pids, bool dofiles,
                                 std::vector<store::NodeRow>& rows) {
  QStringList ids;
  for (const qint32 pid : pids) ids << QString::number(pid);
  const QString json = QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
  const QString tree = platform::dao::quoteId(d->m_myTabName);
  QHash<qint32, std::vector<store::NodeRow>> children;
  QStringList names;
  d->m_myDB.forEachRow(
      QStringLiteral("SELECT t.pid, t.id, t.bt, t.path, t.readed, n.gs FROM %1 AS t LEFT JOIN "
                     "%2 AS n ON n.id = t.id WHERE t.pid IN (SELECT value FROM json_each(?)) "
                     "ORDER BY t.id")
          .arg(tree, platform::dao::quoteId(d->m_myNRTabName)),
      {json}, names, [&](const QVariantList& row) {
        const bool isClass = row.at(3).toLongLong() != 0;
        if (!isClass && !dofiles) return;
        const qint32 pid = row.at(0).toInt();
        children[pid].push_back(
            {row.at(1).toInt(), pid, row.at(2).toString(), isClass, row.at(4).toLongLong() != 0,
             isClass ? QString() : row.at(5).toString().trimmed().toLower(), QString()});
      });
  d->m_myDB.forEachRow(
      QStringLiteral("SELECT b.pid, c.id, c.bt, c.readed, b.bt FROM %1 AS c JOIN %1 AS b "
                     "ON c.pid = b.id WHERE b.pid IN (SELECT value FROM json_each(?)) "
                     "AND b.path = 0 AND c.path <> 0 ORDER BY c.id")
          .arg(tree),
      {json}, names, [&](const QVariantList& row) {
        const qint32 pid = row.at(0).toInt();
        children[-pid].push_back({row.at(1).toInt(), pid, row.at(2).toString(), true,
                                  row.at(3).toLongLong() != 0, QString(), row.at(4).toString()});
      });
  for (const qint32 pid : pids) {
    for (const qint32 group : {pid, -pid}) {
      const auto found = children.find(group);
      if (found == children.end()) continue;
      std::move(found->begin(), found->end(), std::back_inserter(rows));
      children.erase(found);
    }
  }
}

// The children are read first, then put in.
bool ctreebook::book2TVWsub(platform::ui::TreeControl& tvw1, const QString& key, bool dofiles,
                            qint32 BKColor) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return false;
    std::vector<store::NodeRow> rows;
    readChildNodes({store::idOfNodeKey(key)}, dofiles, rows);
    return store::putChildNodes(*this, tvw1, rows, BKColor);
  } catch (...) {
    d->m_failure.trap(u"book2TVWsub");
    return false;
  }
}

bool ctreebook::addNode(platform::ui::TreeControl& tvw1, qint32 id, bool isPath,
                        const QString& pkey, const QString& bt, bool readed, qint32 BKColor) {
  return addNodeOf(tvw1, {id, 0, bt, isPath, readed, QString(), QString()}, pkey, BKColor, false);
}

// The format as the content row keeps it and gsByid gives it back.
bool ctreebook::addBookNode(platform::ui::TreeControl& tvw1, qint32 id, const QString& pkey,
                            const QString& bt, const QString& gs, bool readed, qint32 BKColor) {
  const QString stored = store::detail::formatField(gs.toLower()).trimmed();
  return addNodeOf(tvw1, {id, 0, bt, false, readed, stored, QString()}, pkey, BKColor, true);
}

bool ctreebook::addNodeOf(platform::ui::TreeControl& tvw1, store::NodeRow row, const QString& pkey,
                          qint32 BKColor, bool formatKnown) {
  const auto call = d->m_failure.call();
  try {
    if (!row.isClass && !formatKnown && row.id > 0) row.format = gsByid(row.id);
    return store::putNode(*this, tvw1, row, pkey, BKColor);
  } catch (...) {
    d->m_failure.trap(u"addNode");
    return false;
  }
}

bool ctreebook::zlxTVW(platform::ui::TreeControl& tvw1, qint32 pid, qint32 BKColor) {
  const auto call = d->m_failure.call();
  try {
    tvw1.setLineStyle(1);
    tvw1.setIndentation(10);
    tvw1.setLabelEdit(platform::ui::LabelEdit::Manual);
    tvw1.setHideSelection(false);
    tvw1.setToolTips(true);
    tvw1.setHotTracking(true);
  } catch (...) {
    d->m_failure.trap(u"zlxTVW");
    return false;
  }
  book2TVWzlx(tvw1, pid, BKColor);
  return true;
}

// Read in one query like every walk up the parent chain: a damaged file
// whose parents loop gives each id of the loop once.
qint32 ctreebook::getParentIDs(qint32 id, IdArray& ids) {
  const auto call = d->m_failure.call();
  if (id <= 0) return 0;
  try {
    std::vector<AncestorRow> rows;
    readAncestors(id, rows);
    ids.resize(std::max<size_t>(rows.size(), 1) + 1);
    // A missing row stands for itself alone.
    if (rows.empty()) {
      ids[1] = id;
      return 1;
    }
    for (size_t i = 0; i < rows.size(); ++i) ids[i + 1] = rows[i].id;
    return static_cast<qint32>(rows.size());
  } catch (...) {
    d->m_failure.trap(u"getParentIDs");
    return 0;
  }
}

// A row moved under itself or under one of its own descendants would cut
// its subtree off from the root and send every walk round the loop.
bool ctreebook::changePid(qint32 id, qint32 pid) {
  const auto call = d->m_failure.call();
  if (pid < 1) return false;
  try {
    if (!seekTree(id)) return false;
    if (pid == id || isMyChild(id, pid)) return false;
    if (!seekTree(id)) return false;
    const qint32 before = d->m_myRS.field(QStringLiteral("pid")).toInt();
    store::Transaction transaction(d->m_myDB);
    d->m_myRS.edit();
    d->m_myRS.setField(QStringLiteral("pid"), pid);
    d->m_myRS.update();
    store::detail::forgetClassSizes(d->m_myDB, d->m_myTabName, before);
    store::detail::forgetClassSizes(d->m_myDB, d->m_myTabName, pid);
    transaction.commit();
    return true;
  } catch (...) {
    d->m_failure.trap(u"changePid");
    cancelPendingRows();
    return false;
  }
}
