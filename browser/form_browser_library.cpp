#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "browser/book_view.h"
#include "browser/form_browser.h"
#include "browser/form_browser_menus.h"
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
  execDB(m_opener->history().at(index));
}

void FormQuillmoor书库浏览器::menu_历史书库文件s_Click(const QAction& item) {
  execDB(item.data().toString());
}

bool FormQuillmoor书库浏览器::execDB(const QString& path) {
  return m_opener->execDB(path);
}

// ---- History ----

void FormQuillmoor书库浏览器::fillHistoryMenu() {
  toolkit::fillHistoryMenu(
      *toolkit::menuNamed(*this, QStringLiteral("menu_选择书库文件")),
      *toolkit::actionNamed(*this, QString::fromUtf8(BrowserMenus::kHistoryItem0)),
      m_opener->history().entries(), kHistoryMenuName, QStringLiteral("Book Lib In History"),
      [this](QAction& item) {
        QObject::connect(&item, &QAction::triggered, this, [this, &item] {
          runCommand([this, &item] { menu_历史书库文件s_Click(item); });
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
    if (!pos.isEmpty()) setReadPos(static_cast<qint32>(platform::vb::Val(pos)));
  } catch (const std::exception& e) {
    showmsg(platform::formatFailure(QStringLiteral("Postion error"), e), 1);
  }
}

bool FormQuillmoor书库浏览器::setReadPos(qint32 pos) {
  return m_bookView->setReadPos(pos);
}

qint32 FormQuillmoor书库浏览器::getReadPos() const {
  return m_bookView->readPos();
}
