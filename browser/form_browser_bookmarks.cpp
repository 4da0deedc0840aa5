// The bookmark commands of the window, run by the bookmark pane.

#include <QMenu>

#include "browser/bookmark_pane.h"
#include "browser/form_browser.h"
#include "browser/private/component_windows.h"
#include "platform/error.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/menu_table.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

// The "&Bookmark" menu's place in the menu bar.
constexpr int kBookmarkMenuPosition = 2;

}  // namespace

void FormQuillmoor书库浏览器::BookmarkWindow::popUpMenu(const QPoint& globalPos) {
  Moddrawback::setPopupMenuBack(m_form, kBookmarkMenuPosition);
  if (QMenu* menu = toolkit::menuNamed(m_form, QStringLiteral("menu_bmMenu")))
    menu->popup(globalPos);
}

void FormQuillmoor书库浏览器::menu_bm去到选定书签_Click() {
  m_bookmarks->goToSelected();
}
void FormQuillmoor书库浏览器::menu_bm返回_Click() {
  m_bookmarks->back();
}
void FormQuillmoor书库浏览器::menu_bm标签改名_Click() {
  m_bookmarks->rename();
}
void FormQuillmoor书库浏览器::menu_bm删除选定_Click() {
  m_bookmarks->deleteSelected();
}
void FormQuillmoor书库浏览器::menu_bm删除所有_Click() {
  m_bookmarks->deleteAll();
}
void FormQuillmoor书库浏览器::menu_bm全选_Click() {
  m_bookmarks->selectAll();
}

}  // namespace browser
