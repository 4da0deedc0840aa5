// The commands that change what the right-hand side shows: the lists and
// the viewer controls of the "Show ListView" submenu, the tool bar, the
// user manual and the outline of the selected class; and two small mouse
// habits of the title box and the text box.

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolBar>

#include "browser/book_view.h"
#include "browser/form_browser.h"
#include "browser/node_key.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "store/library.h"
#include "toolkit/menu_table.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace browser {

namespace {

const QString kUserManual = QStringLiteral("VORNBrowser_UserManual.doc");

}  // namespace

void FormQuillmoor书库浏览器::menu_隐藏工具条_Click() {
  QAction* entry = toolkit::actionNamed(*this, QStringLiteral("menu_隐藏工具条"));
  const bool show = m_toolbar1->isHidden();
  m_toolbar1->setVisible(show);
  if (entry)
    entry->setText(show ? QStringLiteral("&Hide ToolBar") : QStringLiteral("&Show ToolBar"));
  ModPublic::toolbarShow = show ? 1 : 0;
  // The window places its surface anew at once, so the layout below fills
  // the surface's new size, not the one it had with the tool bar.
  if (QLayout* frame = layout()) frame->activate();
  Form_Resize();
}

// The manual is read-only, as every Office document in the browser.
void FormQuillmoor书库浏览器::menu_usermanual_Click() {
  const QString file = platform::locations::findShippedFile(kUserManual);
  if (file.isEmpty()) {
    showmsg(kUserManual + QStringLiteral(" not found."), 0);
    return;
  }
  m_cmedia->showfile(file, QStringLiteral("doc"));
}

void FormQuillmoor书库浏览器::menu_列表选定类型tvw1_Click() {
  try {
    const platform::ui::TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr || !m_cbook || !manager::ModUI::cfilePath) return;
    manager::ModUI::cfilePath->shellShowText(m_cbook->listLX(nodeKeyId(node->key()), 0));
  } catch (const std::exception&) {
    // nothing is reported
  }
}

void FormQuillmoor书库浏览器::Text1_DblClick() {
  m_text1->setSelection(0, static_cast<int>(m_text1->text().length()));
}

void FormQuillmoor书库浏览器::rt1_MouseMove() {
  unsetCursor();
}

}  // namespace browser
