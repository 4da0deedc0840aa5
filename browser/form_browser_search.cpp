// The search of the open library: Text1's key in Combo4's mode, the hits in
// the result list ListView2, and the way from a hit to its node in the tree.

#include <QComboBox>
#include <QLineEdit>

#include "browser/form_browser.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "store/commands/store_progress.h"
#include "store/ctreebook.h"
#include "store/left_out_text.h"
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

}  // namespace

// A failure on the way gives the list, filled hidden, its visibility back
// with the rows it got.
void FormQuillmoor书库浏览器::Combo4_Click() {
  platform::ui::WaitCursorScope wait;
  const bool listWasVisible = m_listView2->isVisible();
  try {
    const QString key = foundation::trimSpaces(m_text1->text());
    if (key.isEmpty()) {
      showmsg(QStringLiteral("Please input the key word you search in the left text box."), 0);
      return;
    }
    toolkit::startSearchList(*m_listView2, key, m_imageList16.get(), m_imageList32.get());
    qint32 leftOut = 0;
    const qint32 count =
        searchInMode(foundation::trimSpaces(m_combo4->currentText()), key, leftOut);
    const ModPublic::backPicTarget& wallpaper = ModPublic::backPicTargets[kSearchListTarget];
    if (wallpaper.use != 0) {
      ModPublic::setListviewWallPaper(*m_listView2, ModPublic::kScalePixels, wallpaper.pictureID);
    }
    m_cmedia->visiable(false);
    showPane(m_listView2);
    // Laid out before its first paint, the list takes its scroll bars
    // before it is painted, not in a second paint after them.
    m_listView2->doItemsLayout();
    QString found = QString::number(count) + QStringLiteral(" records found.");
    if (leftOut > 0) {
      found += u' ' + store::leftOutText(leftOut, QStringLiteral("records"));
    }
    showmsg(found, 0);
    m_listView2->setFocus();
  } catch (const std::exception&) {
    if (listWasVisible) m_listView2->show();
  }
}

// The hits the store answers, put into ListView2; `leftOut` the hits it
// left out under locked classes.
qint32 FormQuillmoor书库浏览器::searchInMode(const QString& mode, const QString& key,
                                             qint32& leftOut) {
  std::vector<store::SearchHit> hits;
  const bool classes = mode == u"Search Class";
  if (mode == u"Search Title" || classes) {
    hits = m_cbook->searchTitles(key, classes);
  } else if (mode == u"Search PinYin First Code") {
    hits = m_cbook->searchPinyin(key);
  } else if (mode == u"Search TextDoc" || mode == u"Search AllDoc") {
    const platform::ui::TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) throw platform::Error(QStringLiteral("no class is selected"));
    // The store reads every book below the class: the bar counts them, and
    // Stop and Esc end the search after the book it is at, with the hits so
    // far.
    const qint32 id = idOfKey(node->key());
    const QString format = mode == u"Search TextDoc" ? QStringLiteral("txt") : QString();
    store::withStoreProgress(
        *m_run, *m_cbook, [&] { return m_cbook->countPid(id, true, true); },
        [&] { hits = m_cbook->searchContent(key, id, format); });
  } else {
    return 0;
  }
  leftOut = m_cbook->lockedLeftOut();
  store::prepareSearchList(*m_listView2, classes);
  return store::listSearchHits(*m_cbook, *m_listView2, hits);
}

void FormQuillmoor书库浏览器::ListView2_DblClick() {
  try {
    const platform::ui::ListItem* item = ModPublic::firstSelectedItem(*m_listView2);
    if (item == nullptr) return;
    showmsg(item->text(), 0);
    gotoBookID(idOfKey(item->key()), false, true);
    m_listView2->setFocus();
    if (const platform::ui::TreeNode* node = m_tvw1->selectedNode()) {
      showmsg(m_cbook->getPPathName(idOfKey(node->key()), true), 0);
    }
  } catch (const std::exception&) {
    // nothing is reported
  }
}
