#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "browser/book_view.h"
#include "browser/form_browser.h"
#include "browser/form_browser_menus.h"
#include "browser/private/window_builder.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "platform/docview/office_frame.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "store/library.h"
#include "toolkit/history_menu.h"
#include "toolkit/menu_table.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/word_position.h"

namespace {

const QString kHistoryMenuName = QStringLiteral("menu_历史书库文件s");

}  // namespace

// ---- Opening ----

void FormQuillmoor书库浏览器::Command1_Click() {
  m_opener->openPicked(m_commonDialog1);
}

void FormQuillmoor书库浏览器::Combo1_Click(int index) {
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
        QObject::connect(&item, &QAction::triggered, self, [self, &item] {
          self->runCommand([self, &item] { self->menu_历史书库文件s_Click(item); });
        });
      });
}

// ---- Reading position ----

void FormQuillmoor书库浏览器::restoreReadPos() {
  try {
    const QString section = BrowserSettings::librarySectionToRead(m_opener->currLibPath());
    Modini::iniSection = section;
    const auto id =
        static_cast<qint32>(platform::vb::Val(Modini::readIni(QStringLiteral("currBookID"))));
    if (id <= 0) return;
    gotoBookID(id, true, true);
    platform::ui::TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr || node->tag() != u"nr") return;
    Modini::iniSection = section;
    const QString pos = foundation::trimSpaces(Modini::readIni(QStringLiteral("bookPos")));
    if (!pos.isEmpty()) m_bookView->setReadPos(static_cast<qint32>(platform::vb::Val(pos)));
  } catch (const std::exception& e) {
    showmsg(platform::formatFailure(QStringLiteral("Postion error"), e), 1);
  }
}
