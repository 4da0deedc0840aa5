/*
 * Passes each choice of a book library, from the file dialog, the history box or the history menu,
 * to m_opener, which does the opening. fillHistoryMenu builds the menu's entries from the same
 * history that the box is indexed against.
 */
#include <QAction>
#include <QComboBox>
#include <QMenu>

#include "browser/form_browser.h"
#include "browser/form_browser_menus.h"
#include "browser/private/window_builder.h"
#include "toolkit/history_menu.h"
#include "toolkit/menu_table.h"

namespace browser {

namespace {

const QString kHistoryMenuName = QStringLiteral("menu_历史书库文件s");

}  // namespace

// ---- Opening ----

void FormQuillmoor书库浏览器::Command1_Click() {
  m_opener->openPicked(m_commonDialog1);
}

void FormQuillmoor书库浏览器::Combo1_Click(int index) {
  // The box's row number serves directly as the history index, so the rows must keep the history's
  // order.
  m_opener->execDB(m_opener->history().at(index));
}

void FormQuillmoor书库浏览器::menu_历史书库文件s_Click(const QAction& item) {
  m_opener->execDB(item.data().toString());
}

// ---- History ----

void FormQuillmoor书库浏览器::Builder::fillHistoryMenu(Form* self) {
  toolkit::fillHistoryMenu(
      *toolkit::menuNamed(*self, QStringLiteral("menu_选择书库文件")),
      *toolkit::actionNamed(*self, QString::fromUtf8(BrowserMenus::kHistoryItem0)),
      self->m_opener->history().entries(), kHistoryMenuName, QStringLiteral("Book Lib In History"),
      [self](QAction& item) {
        // With the window as context, Qt drops the connection when either the action or the window
        // is destroyed.
        QObject::connect(&item, &QAction::triggered, self, [self, &item] {
          self->runCommand([self, &item] { self->menu_历史书库文件s_Click(item); });
        });
      });
}

}  // namespace browser
