#pragma once

#include <cstdint>

class QAction;
class QMainWindow;
class QMenu;
class QString;

// A main window's menu bar as data: one row per menu, item and separator, in
// the order they appear, each naming the menu it lies in.
namespace toolkit {

enum MenuFlag : std::uint8_t {
  kMenuItem = 0,
  kMenuMenu = 1,       // a menu: rows naming it as their parent lie in it
  kMenuHidden = 2,     // hidden at creation
  kMenuDisabled = 4,   // disabled at creation
  kMenuSeparator = 8,  // a separator line
};

struct MenuRow {
  const char* parent;    // the menu's name; "" for the menu bar
  const char* name;      // the objectName; "" for a separator
  const char* caption;   // verbatim, "&" marks the access key
  const char* shortcut;  // QKeySequence text; "" for none
  std::uint8_t flags;
};

// Builds the menu bar of `window` (Qt's own, not the desktop's) from `rows`,
// terminated by a row with a null parent. Menus are QMenus named by their
// row, their actions carrying the same name; items are QActions owned by the
// window with window-wide shortcuts.
void buildMenuBar(QMainWindow& window, const MenuRow* rows);

// The item `name` of `window`'s menus (an action that opens no menu); null
// when there is none.
QAction* actionNamed(const QMainWindow& window, const QString& name);
// The menu `name` of `window`'s menu bar; null when there is none.
QMenu* menuNamed(const QMainWindow& window, const QString& name);

}  // namespace toolkit
