/*
 * Rebuilds a menu in two passes: it strips the actions other than the first, then reuses that one
 * for entry 0 and makes a new action for each further entry.
 */
#include "toolkit/history_menu.h"

#include <QAction>
#include <QMenu>

#include "foundation/cls_file_path.h"

namespace toolkit {

void fillHistoryMenu(QMenu& menu, QAction& first, const QStringList& entries,
                     const QString& arrayName, const QString& emptyCaption,
                     const std::function<void(QAction&)>& made) {
  // actions() returns a list of its own, so removing items does not disturb the loop.
  for (QAction* item : menu.actions()) {
    if (item == &first) continue;
    menu.removeAction(item);
    item->setParent(nullptr);
    item->deleteLater();
  }
  if (entries.isEmpty()) {
    first.setText(emptyCaption);
    first.setData(QVariant());
    return;
  }
  const clsFilePath files;
  for (int k = 0; k < entries.size(); ++k) {
    QAction* item = &first;
    if (k > 0) {
      item = new QAction(first.parent());
      item->setObjectName(arrayName + QStringLiteral("(%1)").arg(k));
      menu.addAction(item);
      // Called before the text and data are set, so the callback can connect the item but cannot
      // read its entry yet.
      made(*item);
    }
    item->setText(files.GetFileName(entries.at(k)));
    item->setData(entries.at(k));
  }
}

}  // namespace toolkit
