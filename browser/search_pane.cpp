/*
 * Runs the search from the key box into the hits list and leads from a hit back to the tree.
 * search() checks the key, starts the list, lets searchInMode() query the store and fill the rows,
 * and then shows the list with its count. The rows' keys hold record ids, which goToSelectedHit()
 * decodes to select the node. Standard exceptions end either command without a message.
 */
#include "browser/search_pane.h"

#include <QComboBox>
#include <QLineEdit>
#include <utility>

#include "browser/node_key.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "store/commands/store_progress.h"
#include "store/left_out_text.h"
#include "store/library.h"
#include "store/search_list.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/search_modes.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

constexpr int kSearchListTarget = 5;

}  // namespace

SearchPane::SearchPane(const Controls& controls, Window& window, toolkit::KeyedIconList* smallIcons,
                       toolkit::KeyedIconList* icons)
    : m_controls(controls), m_window(window), m_smallIcons(smallIcons), m_icons(icons) {}

void SearchPane::fillSearchModes(bool dictionary) {
  toolkit::fillSearchModes(m_controls.modes, dictionary);
}

void SearchPane::search() {
  platform::ui::WaitCursorScope wait;
  // Read before the list is started, since the catch block needs the state from before the search.
  // An empty key returns with the list untouched.
  const bool listWasVisible = m_controls.hits.isVisible();
  try {
    const QString key = foundation::trimSpaces(m_controls.key.text());
    if (key.isEmpty()) {
      m_window.showmsg(
          QStringLiteral("Please input the key word you search in the left text box."));
      return;
    }
    toolkit::startSearchList(m_controls.hits, key, m_smallIcons, m_icons,
                             [this] { m_window.store().turnPoint(); });
    // Stays 0 when searchInMode() meets a mode it does not know and returns early; the message is
    // then "0 records found." alone.
    qint32 leftOut = 0;
    const qint32 count =
        searchInMode(foundation::trimSpaces(m_controls.modes.currentText()), key, leftOut);
    const ModPublic::backPicTarget& wallpaper = ModPublic::backPicTargets[kSearchListTarget];
    if (wallpaper.use != 0) {
      ModPublic::setListviewWallPaper(m_controls.hits, ModPublic::kScalePixels,
                                      wallpaper.pictureID);
    }
    m_window.showList(m_controls.hits);
    // Laid out before its first paint, the list takes its scroll bars
    // before it is painted, not in a second paint after them.
    m_controls.hits.doItemsLayout();
    QString found = QString::number(count) + QStringLiteral(" records found.");
    if (leftOut > 0) {
      found += u' ' + store::leftOutText(leftOut, QStringLiteral("records"));
    }
    m_window.showmsg(found);
    m_controls.hits.setFocus();
  } catch (const std::exception&) {
    if (listWasVisible) m_controls.hits.show();
  }
}

qint32 SearchPane::searchInMode(const QString& mode, const QString& key, qint32& leftOut) {
  store::Library& books = m_window.store();
  std::vector<store::SearchHit> hits;
  // Chooses between the two title modes in the store call and also how the list is prepared for
  // the rows.
  const bool classes = mode == u"Search Class";
  if (mode == u"Search Title" || classes) {
    hits = books.searchTitles(key, classes);
  } else if (mode == u"Search PinYin First Code") {
    hits = books.searchPinyin(key);
  } else if (mode == u"Search TextDoc" || mode == u"Search AllDoc") {
    const platform::ui::TreeNode* node = m_controls.tree.selectedNode();
    // Content modes search below a class, so without a selected node this leaves before the store
    // is asked.
    if (node == nullptr) throw platform::Error(QStringLiteral("no class is selected"));
    // The store reads every book below the class: the bar counts them, and
    // Stop and Esc end the search after the book it is at, with the hits so
    // far.
    const qint32 id = nodeKeyId(node->key());
    const QString format = mode == u"Search TextDoc" ? QStringLiteral("txt") : QString();
    // The callables capture locals by reference, and the second fills hits, which is read as soon
    // as this call returns.
    store::withStoreProgress(
        m_window.commandRun(), books, [&] { return books.countPid(id, true, true); },
        [&] { hits = books.searchContent(key, id, format); });
  } else {
    return 0;
  }
  // Taken right after the query, before the store is used again to list the hits.
  leftOut = books.lockedLeftOut();
  store::prepareSearchList(m_controls.hits, classes);
  return store::listSearchHits(books, m_controls.hits, std::move(hits));
}

void SearchPane::goToSelectedHit() {
  try {
    const platform::ui::ListItem* item = ModPublic::firstSelectedItem(m_controls.hits);
    if (item == nullptr) return;
    m_window.showmsg(item->text());
    m_window.goToNode(nodeKeyId(item->key()));
    m_controls.hits.setFocus();
    // Looked up after goToNode(), so the path shown is that of the newly selected node. It
    // replaces the hit's text, which stays in the status if no node is selected.
    if (const platform::ui::TreeNode* node = m_controls.tree.selectedNode()) {
      m_window.showmsg(m_window.store().getPPathName(nodeKeyId(node->key()), true));
    }
  } catch (const std::exception&) {
    // nothing is reported
  }
}

}  // namespace browser
