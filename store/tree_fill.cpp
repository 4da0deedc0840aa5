// Filling a tree control one level at a time, and moving rows between
// parents. The store reaches the tree only through its widget-free
// interface; windows check class passwords before they ask for a class's
// children, so the fills do not.

#include <QGuiApplication>
#include <QPalette>

#include "foundation/mod_ini.h"
#include "platform/dao/sql_name.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/contrast.h"
#include "platform/window_services/tree_control.h"
#include "store/private/class_sizes.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"
#include "store/store_transaction.h"
#include "store/turn_points.h"

namespace {

// The read colour of a top-level node that is not yet read.
constexpr qint32 kUnreadTopColor = 0xFFFFC0;
constexpr qint32 kLeaveColor = -999;

// The row id a node key names: its leading decimal digits (0 for none).
qint32 idOfKey(const QString& key) {
  qsizetype digits = 0;
  while (digits < key.size() && key.at(digits).isDigit() && key.at(digits).unicode() < 128)
    ++digits;
  return key.left(digits).toInt();
}

void dressBackColor(platform::ui::TreeNode& node, qint32 BKColor) {
  if (BKColor != kLeaveColor) node.setBackColor(BKColor);
}

// A top node's colour, made readable on the background it is drawn on: the
// node's own, else the tree's, else the palette's for views.
qint32 readableTopColor(qint32 color, qint32 BKColor, const platform::ui::TreeControl& tree) {
  QColor back = platform::ui::colorFromOle(BKColor != kLeaveColor ? BKColor : tree.backColor());
  if (!back.isValid()) back = QGuiApplication::palette().color(QPalette::Base);
  return platform::ui::colorRefFromColor(
      platform::ui::readableOn(platform::ui::colorFromColorRef(color), back));
}

}  // namespace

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
    tvw1.setVisible(false);
    tvw1.setEnabled(false);
    tvw1.clear();
    tvw1.setEnabled(true);
    tvw1.setVisible(true);
    if (!d->m_open) return false;
    std::vector<store::NodeRow> rows;
    readTopNodes(pid, rows);
    const QString image = iconIndex(QStringLiteral("blib"));
    for (const store::NodeRow& row : rows) {
      platform::ui::TreeNode& node = tvw1.add(QString(), nodeKey(row.id), row.title);
      node.setImage(image);
      node.setTag(!row.isClass ? QStringLiteral("nr")
                  : pid == 0   ? QStringLiteral("zlx")
                               : QStringLiteral("lx"));
      node.setBold(true);
      dressBackColor(node, BKColor);
      node.setForeColor(
          readableTopColor(row.readed ? Modini::readedCOLOR : kUnreadTopColor, BKColor, tvw1));
    }
    return true;
  } catch (...) {
    d->m_failure.trap(u"book2TVWzlx");
    return false;
  }
}

bool ctreebook::book2TVWsub(platform::ui::TreeControl& tvw1, const QString& key, bool dofiles,
                            qint32 BKColor) {
  const auto call = d->m_failure.call();
  return fillChildNodes(tvw1, {key}, dofiles, BKColor, false);
}

bool ctreebook::book2TVWsubs(platform::ui::TreeControl& tvw1, const QStringList& keys, bool dofiles,
                             qint32 BKColor) {
  const auto call = d->m_failure.call();
  return fillChildNodes(tvw1, keys, dofiles, BKColor, true);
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
    if (from > 0) store::turnPoint();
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

// The children are read first, then put in as nodes key by key. A class
// under a book is said when its node is put in, so nothing stays hidden and
// it can be moved where it belongs.
bool ctreebook::fillChildNodes(platform::ui::TreeControl& tvw1, const QStringList& keys,
                               bool dofiles, qint32 BKColor, bool skipBooks) {
  bool result = false;
  try {
    if (!d->m_open || keys.isEmpty()) return false;
    std::vector<qint32> pids;
    QSet<qint32> asked;
    for (const QString& key : keys) {
      const qint32 pid = idOfKey(key);
      if (!asked.contains(pid)) pids.push_back(pid);
      asked.insert(pid);
    }
    std::vector<store::NodeRow> rows;
    readChildNodes(pids, dofiles, rows);
    // Each class's children stand together: its first row and the end.
    QHash<qint32, std::pair<std::size_t, std::size_t>> rowsOf;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto found = rowsOf.find(rows[i].pid);
      if (found == rowsOf.end()) {
        rowsOf.insert(rows[i].pid, {i, i + 1});
      } else {
        found->second = i + 1;
      }
    }
    qint32 added = 0;
    for (const QString& key : keys) {
      // A book on a chain of classes holds no children of its own.
      if (skipBooks) {
        const platform::ui::TreeNode* node = tvw1.find(key);
        if (node == nullptr || node->tag() == u"nr") continue;
      }
      const auto [first, end] = rowsOf.value(idOfKey(key));
      for (std::size_t i = first; i < end; ++i) {
        const store::NodeRow& row = rows[i];
        if (++added % store::kRowsPerTurnPoint == 0) store::turnPoint();
        const bool put = addNodeOf(tvw1, row.id, row.isClass, key, row.title, row.readed, BKColor,
                                   row.isClass ? nullptr : &row.format);
        if (row.underBook.isEmpty()) {
          result = put;
        } else if (put) {
          result = true;
          raiseShowMsg(QStringLiteral("Class <") + row.title +
                       QStringLiteral("> lies under the book <") + row.underBook +
                       QStringLiteral(">; it is shown in the book's class."));
        }
      }
    }
    return result;
  } catch (...) {
    d->m_failure.trap(u"book2TVWsub");
    return false;
  }
}

bool ctreebook::addNode(platform::ui::TreeControl& tvw1, qint32 id, bool isPath,
                        const QString& pkey, const QString& bt, bool readed, qint32 BKColor) {
  return addNodeOf(tvw1, id, isPath, pkey, bt, readed, BKColor, nullptr);
}

// The format as the content row keeps it and gsByid gives it back.
bool ctreebook::addBookNode(platform::ui::TreeControl& tvw1, qint32 id, const QString& pkey,
                            const QString& bt, const QString& gs, bool readed, qint32 BKColor) {
  const QString stored = store::detail::formatField(gs.toLower()).trimmed();
  return addNodeOf(tvw1, id, false, pkey, bt, readed, BKColor, &stored);
}

bool ctreebook::addNodeOf(platform::ui::TreeControl& tvw1, qint32 id, bool isPath,
                          const QString& pkey, const QString& bt, bool readed, qint32 BKColor,
                          const QString* gs) {
  const auto call = d->m_failure.call();
  const qint32 parentId = idOfKey(pkey);
  if (id <= 0 || parentId <= 0) return false;
  try {
    platform::ui::NodeLook look;
    look.backColor = BKColor;
    if (isPath) {
      look.image = QStringLiteral("path");
      look.tag = QStringLiteral("lx");
      look.bold = true;
      look.foreColor = readed          ? Modini::readedCOLOR
                       : parentId == 1 ? Modini::clzlxCOLOR
                                       : Modini::cllxCOLOR;
    } else {
      look.image = iconIndex(gs != nullptr ? *gs : gsByid(id), d->m_imgSmallSize);
      look.tag = QStringLiteral("nr");
      look.foreColor = readed ? Modini::readedCOLOR : Modini::clnrCOLOR;
    }
    tvw1.add(pkey, nodeKey(id), bt, look);
    return true;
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
