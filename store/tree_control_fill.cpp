// Library rows put into a tree control, through its widget-free interface.

#include "store/tree_control_fill.h"

#include <QGuiApplication>
#include <QPalette>

#include "foundation/mod_ini.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/contrast.h"
#include "platform/window_services/tree_control.h"
#include "store/library_file.h"
#include "store/progress.h"
#include "store/tree_fills.h"
#include "store/turn_points.h"

namespace {

// The read colour of a top-level node that is not yet read.
constexpr qint32 kUnreadTopColor = 0xFFFFC0;
constexpr qint32 kLeaveColor = -999;

// A top node's colour, made readable on the background it is drawn on: the
// node's own, else the tree's, else the palette's for views.
qint32 readableTopColor(qint32 color, qint32 BKColor, const platform::ui::TreeControl& tree) {
  QColor back = platform::ui::colorFromOle(BKColor != kLeaveColor ? BKColor : tree.backColor());
  if (!back.isValid()) back = QGuiApplication::palette().color(QPalette::Base);
  return platform::ui::colorRefFromColor(
      platform::ui::readableOn(platform::ui::colorFromColorRef(color), back));
}

// A status text of the store's: to its progress sink while a command runs,
// else to its window through showMsg.
void sayStatus(store::LibraryFile& store, const QString& text) {
  if (store::Progress* progress = store.progress()) {
    progress->status(text);
    return;
  }
  bool handled = false;
  store.showMsg.raise(store.ihwnd(), text, handled);
}

}  // namespace

namespace store {

qint32 idOfNodeKey(const QString& key) {
  qsizetype digits = 0;
  while (digits < key.size() && key.at(digits).isDigit() && key.at(digits).unicode() < 128)
    ++digits;
  return key.left(digits).toInt();
}

void putTopNodes(store::LibraryFile& store, platform::ui::TreeControl& tree,
                 const std::vector<store::NodeRow>& rows, qint32 pid, qint32 BKColor) {
  tree.setVisible(false);
  tree.setEnabled(false);
  tree.clear();
  tree.setEnabled(true);
  tree.setVisible(true);
  const QString image = store.iconIndex(QStringLiteral("blib"));
  for (const store::NodeRow& row : rows) {
    platform::ui::TreeNode& node = tree.add(QString(), TreeFills::nodeKey(row.id), row.title);
    node.setImage(image);
    node.setTag(!row.isClass ? QStringLiteral("nr")
                : pid == 0   ? QStringLiteral("zlx")
                             : QStringLiteral("lx"));
    node.setBold(true);
    if (BKColor != kLeaveColor) node.setBackColor(BKColor);
    node.setForeColor(
        readableTopColor(row.readed ? Modini::readedCOLOR : kUnreadTopColor, BKColor, tree));
  }
}

// A class under a book is said when its node is put in, so nothing stays
// hidden and it can be moved where it belongs.
bool putChildNodes(store::LibraryFile& store, platform::ui::TreeControl& tree,
                   const std::vector<store::NodeRow>& rows, qint32 BKColor, bool skipBooks,
                   const std::function<void()>& onFailure) {
  bool result = false;
  qint32 added = 0;
  for (const store::NodeRow& row : rows) {
    if (++added % store::kRowsPerTurnPoint == 0) store.turnPoint();
    const QString key = TreeFills::nodeKey(row.pid);
    const platform::ui::TreeNode* parent = tree.find(key);
    // A book on a chain of classes holds no children of its own.
    bool put = false;
    if (parent != nullptr && !(skipBooks && parent->tag() == u"nr") &&
        tree.find(TreeFills::nodeKey(row.id)) == nullptr) {
      try {
        put = putNode(store, tree, row, key, BKColor);
      } catch (...) {
        store.trapFailure(u"addNode");
        if (onFailure) onFailure();
      }
    }
    if (row.underBook.isEmpty()) {
      result = put;
    } else if (put) {
      result = true;
      sayStatus(store, QStringLiteral("Class <") + row.title +
                           QStringLiteral("> lies under the book <") + row.underBook +
                           QStringLiteral(">; it is shown in the book's class."));
    }
  }
  return result;
}

bool putNode(store::LibraryFile& store, platform::ui::TreeControl& tree, const store::NodeRow& row,
             const QString& pkey, qint32 BKColor) {
  const qint32 parentId = idOfNodeKey(pkey);
  if (row.id <= 0 || parentId <= 0) return false;
  platform::ui::NodeLook look;
  look.backColor = BKColor;
  if (row.isClass) {
    look.image = QStringLiteral("path");
    look.tag = QStringLiteral("lx");
    look.bold = true;
    look.foreColor = row.readed      ? Modini::readedCOLOR
                     : parentId == 1 ? Modini::clzlxCOLOR
                                     : Modini::cllxCOLOR;
  } else {
    look.image = store.iconIndex(row.format, store.imgSmallSize());
    look.tag = QStringLiteral("nr");
    look.foreColor = row.readed ? Modini::readedCOLOR : Modini::clnrCOLOR;
  }
  tree.add(pkey, TreeFills::nodeKey(row.id), row.title, look);
  return true;
}

}  // namespace store
