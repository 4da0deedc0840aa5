#pragma once

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "toolkit/menu_table.h"

// Checks of a main window's menu bar against the table it is built from:
// the same entries in the same menus and order, each entry offered runs a
// command, and no two entries share a shortcut.
namespace menucheck {

using Entry = std::pair<QMenu*, QAction*>;

// The entries of a menu and its submenus, depth first, with the menu each
// lies in.
inline void listEntries(QMenu* menu, QList<Entry>& entries) {
  for (QAction* action : menu->actions()) {
    entries.append({menu, action});
    if (QMenu* sub = action->menu()) listEntries(sub, entries);
  }
}

// Every entry of the bar, its menus first: a menu of the bar lies in no menu.
inline QList<Entry> menuBarEntries(QMenuBar& bar) {
  QList<Entry> entries;
  for (QAction* action : bar.actions()) {
    entries.append({nullptr, action});
    if (QMenu* menu = action->menu()) listEntries(menu, entries);
  }
  return entries;
}

// How many receivers listen to an action's triggered signal: read through
// a class of Qt's own that may ask.
struct TriggeredReceivers : QAction {
  static int of(const QAction& action) {
    return (action.*(&TriggeredReceivers::receivers))(SIGNAL(triggered(bool)));
  }
};

inline QString rowText(const QString& name, const QString& caption, const QString& shortcut,
                       bool hidden, bool disabled) {
  return QStringList{name, caption, shortcut, QString::number(hidden), QString::number(disabled)}
      .join(u'|');
}

// The bar as built: for each menu (by name; "" for the bar), its entries in
// order as "name|caption|shortcut|hidden|disabled", a separator as "-".
inline QHash<QString, QStringList> builtRows(QMenuBar& bar) {
  QHash<QString, QStringList> built;
  for (const auto& [menu, action] : menuBarEntries(bar)) {
    const QString parent = menu ? menu->objectName() : QString();
    // Qt disables what it hides: the state an item comes back with counts.
    const bool hidden = !action->isVisible();
    action->setVisible(true);
    const bool disabled = !action->isEnabled();
    action->setVisible(!hidden);
    built[parent] << (action->isSeparator()
                          ? QStringLiteral("-")
                          : rowText(action->objectName(), action->text(),
                                    action->shortcut().toString(), hidden, disabled));
  }
  return built;
}

// The bar as its table describes it, in the form of builtRows. `captionOf`
// gives the caption a window sets at its load in place of the table's, or
// a null string to keep the table's.
inline QHash<QString, QStringList> tableRows(
    const toolkit::MenuRow* rows,
    const std::function<QString(const QString& name)>& captionOf = {}) {
  QHash<QString, QStringList> table;
  for (const toolkit::MenuRow* row = rows; row->parent; ++row) {
    const QString name = QString::fromUtf8(row->name);
    const QString loaded = captionOf ? captionOf(name) : QString();
    const QString caption = loaded.isNull() ? QString::fromUtf8(row->caption) : loaded;
    table[QString::fromUtf8(row->parent)]
        << ((row->flags & toolkit::kMenuSeparator)
                ? QStringLiteral("-")
                : rowText(name, caption, QString::fromUtf8(row->shortcut),
                          (row->flags & toolkit::kMenuHidden) != 0,
                          (row->flags & toolkit::kMenuDisabled) != 0));
  }
  return table;
}

// The entries offered that run nothing when chosen: neither separators nor
// menus, visible, and not named in `captionsOnly` (entries that are only a
// caption in the state the window starts in).
inline QStringList silentEntries(QMenuBar& bar, const QStringList& captionsOnly = {}) {
  QMenu plain;
  const int menuOwn = TriggeredReceivers::of(*plain.addAction(QStringLiteral("nothing")));
  QStringList silent;
  for (const auto& [menu, action] : menuBarEntries(bar)) {
    if (action->isSeparator() || action->menu() != nullptr) continue;
    const bool offered = action->isVisible() && !captionsOnly.contains(action->objectName());
    if (offered && TriggeredReceivers::of(*action) <= menuOwn) silent << action->objectName();
  }
  return silent;
}

// The entries' shortcuts, each with the entries that carry it.
inline QHash<QString, QStringList> shortcutOwners(QMenuBar& bar) {
  QHash<QString, QStringList> owners;
  for (const auto& [menu, action] : menuBarEntries(bar)) {
    const QString keys = action->shortcut().toString();
    if (!action->isSeparator() && !keys.isEmpty()) owners[keys] << action->objectName();
  }
  return owners;
}

// "keys: a b" for every shortcut more than one entry carries.
inline QStringList sharedShortcuts(QMenuBar& bar) {
  QStringList shared;
  const QHash<QString, QStringList> owners = shortcutOwners(bar);
  for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
    if (it.value().size() > 1) shared << it.key() + QStringLiteral(": ") + it.value().join(u' ');
  }
  return shared;
}

}  // namespace menucheck
