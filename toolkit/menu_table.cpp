/*
 * Turns a table of rows into a live menu bar in one pass and finds its menus and items again by
 * objectName. Menus already built are kept in a map by name, which resolves the parent of later
 * rows. A menu's row must therefore come before the rows that lie in it.
 */
#include "toolkit/menu_table.h"

#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace toolkit {

void buildMenuBar(QMainWindow& window, const MenuRow* rows) {
  QMenuBar* bar = window.menuBar();
  bar->setNativeMenuBar(false);
  QHash<QString, QMenu*> menus;
  for (const MenuRow* row = rows; row->parent; ++row) {
    // Null for a name not in the map, such as "": menus and items then go on the bar, while a
    // separator must name a menu already built.
    QMenu* parent = menus.value(QString::fromUtf8(row->parent));
    const QString caption = QString::fromUtf8(row->caption);
    QAction* action = nullptr;
    if (row->flags & kMenuSeparator) {
      action = parent->addSeparator();
    } else if (row->flags & kMenuMenu) {
      auto* menu = new QMenu(caption, parent ? static_cast<QWidget*>(parent) : bar);
      menu->setObjectName(QString::fromUtf8(row->name));
      menus.insert(menu->objectName(), menu);
      action = parent ? parent->addMenu(menu) : bar->addMenu(menu);
      action->setObjectName(menu->objectName());
    } else {
      action = new QAction(caption, &window);
      action->setObjectName(QString::fromUtf8(row->name));
      action->setShortcut(QKeySequence(QString::fromLatin1(row->shortcut)));
      action->setShortcutContext(Qt::WindowShortcut);
      if (parent) {
        parent->addAction(action);
      } else {
        bar->addAction(action);
      }
    }
    if (row->flags & kMenuHidden) action->setVisible(false);
    if (row->flags & kMenuDisabled) action->setEnabled(false);
  }
}

QAction* actionNamed(const QMainWindow& window, const QString& name) {
  for (QAction* action : window.findChildren<QAction*>(name)) {
    // A menu's own action shares the menu's objectName, so it has to be passed over here.
    if (!action->menu()) return action;
  }
  return nullptr;
}

QMenu* menuNamed(const QMainWindow& window, const QString& name) {
  return window.menuBar()->findChild<QMenu*>(name);
}

}  // namespace toolkit
