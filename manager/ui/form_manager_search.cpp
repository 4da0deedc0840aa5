// The search bar of the main window: the search of the open library in the
// mode of Combo4, the result list ListView2 and its way into the tree, the
// outline of a class as a text file, and the "ZIP" box.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <stdexcept>

#include "foundation/cls_file_path.h"
#include "foundation/compress_decision.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "platform/widgets/wait_cursor.h"
#include "store/ctreebook.h"
#include "store/search_list.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/search_modes.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

constexpr int kSearchListTarget = 5;
const QString kOther = QStringLiteral("Other");

}  // namespace

void FormQuillmoor书库管理器::connectSearchAndTextCommands() {
  const auto on = [this](const char* name, void (FormQuillmoor书库管理器::*command)()) {
    onMenuCommand(name, [this, command] { (this->*command)(); });
  };
  setSearchCommand([this] { Combo4_Click(); });
  QObject::connect(m_listView2, &QTreeWidget::itemDoubleClicked, this,
                   [this] { runCommand([this] { ListView2_DblClick(); }); });
  QObject::connect(m_check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  on("menu_列表选定类型tvw1", &FormQuillmoor书库管理器::menu_列表选定类型tvw1_Click);
  on("menu_编辑替换串组", &FormQuillmoor书库管理器::menu_编辑替换串组_Click);
  on("menu_选定类替换", &FormQuillmoor书库管理器::menu_选定类替换_Click);
  on("menu_选定类及子类全体换", &FormQuillmoor书库管理器::menu_选定类及子类全体换_Click);
  on("menu_转换Unicode为ANSI", &FormQuillmoor书库管理器::menu_转换Unicode为ANSI_Click);
  on("menu_转换utf8到ANSI", &FormQuillmoor书库管理器::menu_转换utf8到ANSI_Click);
  if (QAction* action = actionNamed(QStringLiteral("menu_替换3"))) {
    QObject::connect(action, &QAction::triggered, this,
                     [this] { runCommand([this] { replaceBookFromFile(); }); });
  }
}

void FormQuillmoor书库管理器::Combo4_Click() {
  platform::ui::WaitCursorScope wait;
  try {
    const QString key = foundation::trimSpaces(m_text1->text());
    if (key.isEmpty()) {
      showmsg(QStringLiteral("Please Enter Key String in Left Text Box First."), 1);
      return;
    }
    toolkit::startSearchList(*m_listView2, key, m_imageList16.get(), m_imageList32.get());
    const qint32 count = searchInMode(foundation::trimSpaces(m_combo4->currentText()), key);
    m_cmedia->stopVoice();
    m_cmedia->visiable(false);
    hideListPanes();
    const ModPublic::backPicTarget& wallpaper = ModPublic::backPicTargets[kSearchListTarget];
    if (wallpaper.use != 0) {
      ModPublic::setListviewWallPaper(*m_listView2, ModPublic::kScalePixels, wallpaper.pictureID);
    }
    m_listView2->show();
    // Laid out before its first paint, the list takes its scroll bars before
    // it is painted, not in a second paint after them.
    m_listView2->doItemsLayout();
    m_listView2->raise();
    showmsg(QString::number(count) + QStringLiteral(" records found."), 1);
    showLeftOut(m_cbook->lockedLeftOut(), QStringLiteral("records"));
  } catch (const std::exception&) {
    // what was done before stays done
  }
}

// The hits the store answers, put into ListView2.
qint32 FormQuillmoor书库管理器::searchInMode(const QString& mode, const QString& key) {
  const auto hitsInMode = [&]() -> std::vector<store::SearchHit> {
    if (mode == u"Search Title") return m_cbook->searchTitles(key, false);
    if (mode == u"Search Class") return m_cbook->searchTitles(key, true);
    if (mode == u"Search PinYin First Code") return m_cbook->searchPinyin(key);
    const bool textBooks = mode == u"Search TextDoc";
    if (!textBooks && mode != u"Search AllDoc") return {};
    const platform::ui::TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) throw std::runtime_error("no class is selected");
    // The store reads every book below the class: the bar counts them, and
    // Stop and Esc end the search after the book it is at, with the hits
    // found so far.
    const qint32 id = idOfKey(node->key());
    std::vector<store::SearchHit> hits;
    withStoreProgress(*m_cbook, m_cbook->countPid(id, true, true), [&] {
      hits = m_cbook->searchContent(key, id, textBooks ? QStringLiteral("txt") : QString());
    });
    return hits;
  };
  const std::vector<store::SearchHit> hits = hitsInMode();
  store::prepareSearchList(*m_listView2, mode == u"Search Class");
  return store::listSearchHits(*m_cbook, *m_listView2, hits);
}

void FormQuillmoor书库管理器::ListView2_DblClick() {
  try {
    const platform::ui::ListItem* item = ModPublic::firstSelectedItem(*m_listView2);
    if (item == nullptr) return;
    const qint32 id = idOfKey(item->key());
    showmsg(item->text(), 1);
    gotoBookID(id, false);
    m_listView2->setFocus();
    if (const platform::ui::TreeNode* node = m_tvw1->selectedNode()) {
      showmsg(m_cbook->getPPathName(idOfKey(node->key()), true), 1);
    }
  } catch (const std::exception&) {
    // the handler ends without a message
  }
}

// The bar counts the rows listed; Stop ends the listing, and an outline cut
// short is not shown.
void FormQuillmoor书库管理器::menu_列表选定类型tvw1_Click() {
  try {
    const platform::ui::TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    QString outline;
    withStoreProgress(*m_cbook, rowsUnder(id), [&] { outline = m_cbook->listLX(id, 0); });
    if (m_cbook->stopRequested()) return;
    ModUI::cfilePath->shellShowText(outline);
  } catch (const std::exception&) {
    // nothing is listed
  }
}

// The flag stays in memory; the settings are written at exit.
void FormQuillmoor书库管理器::Check1_Click() {
  Modtree3::setZipAssign(kOther, m_check1->isChecked() ? 1 : 0);
}
