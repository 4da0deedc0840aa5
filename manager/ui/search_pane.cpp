#include "manager/ui/search_pane.h"

#include <QComboBox>
#include <QLineEdit>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "manager/ui/record_keys.h"
#include "platform/widgets/wait_cursor.h"
#include "store/commands/store_progress.h"
#include "store/library.h"
#include "store/search_list.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/search_modes.h"

namespace manager {

namespace {

constexpr int kSearchListTarget = 5;

}  // namespace

SearchPane::SearchPane(SearchPaneHost& host, const Controls& controls)
    : m_host(host), m_controls(controls) {}

void SearchPane::search() {
  platform::ui::WaitCursorScope wait;
  try {
    const QString key = foundation::trimSpaces(m_controls.key.text());
    if (key.isEmpty()) {
      m_host.showmsg(QStringLiteral("Please Enter Key String in Left Text Box First."), 1);
      return;
    }
    toolkit::ReportListView& results = m_controls.results;
    toolkit::startSearchList(results, key, m_host.iconList(false), m_host.iconList(true),
                             [this] { m_host.cbook()->turnPoint(); });
    const qint32 count = searchInMode(foundation::trimSpaces(m_controls.modes.currentText()), key);
    m_host.clearPanesForResults();
    const ModPublic::backPicTarget& wallpaper = ModPublic::backPicTargets[kSearchListTarget];
    if (wallpaper.use != 0) {
      ModPublic::setListviewWallPaper(results, ModPublic::kScalePixels, wallpaper.pictureID);
    }
    results.show();
    // Laid out before its first paint, the list takes its scroll bars before
    // it is painted, not in a second paint after them.
    results.doItemsLayout();
    results.raise();
    m_host.showmsg(QString::number(count) + QStringLiteral(" records found."), 1);
    m_host.showLeftOut(m_host.cbook()->lockedLeftOut(), QStringLiteral("records"));
  } catch (const std::exception&) {
    // what was done before stays done
  }
}

// The hits the store answers, put into the result list.
qint32 SearchPane::searchInMode(const QString& mode, const QString& key) {
  store::Library& book = *m_host.cbook();
  toolkit::ReportListView& results = m_controls.results;
  const auto hitsInMode = [&]() -> std::vector<store::SearchHit> {
    if (mode == u"Search Title") return book.searchTitles(key, false);
    if (mode == u"Search Class") return book.searchTitles(key, true);
    if (mode == u"Search PinYin First Code") return book.searchPinyin(key);
    const bool textBooks = mode == u"Search TextDoc";
    if (!textBooks && mode != u"Search AllDoc") return {};
    const qint32 id = m_host.selectedRowID();
    if (id == 0) throw std::runtime_error("no class is selected");
    // The store reads every book below the class: the bar counts them, and
    // Stop and Esc end the search after the book it is at, with the hits
    // found so far.
    std::vector<store::SearchHit> hits;
    store::withStoreProgress(
        m_host.commandRun(), book, [&] { return book.countPid(id, true, true); },
        [&] { hits = book.searchContent(key, id, textBooks ? QStringLiteral("txt") : QString()); });
    return hits;
  };
  std::vector<store::SearchHit> hits = hitsInMode();
  store::prepareSearchList(results, mode == u"Search Class");
  return store::listSearchHits(book, results, std::move(hits));
}

void SearchPane::goToSelectedResult() {
  try {
    const platform::ui::ListItem* item = ModPublic::firstSelectedItem(m_controls.results);
    if (item == nullptr) return;
    const qint32 id = idOfKey(item->key());
    m_host.showmsg(item->text(), 1);
    m_host.goToRecord(id);
    m_controls.results.setFocus();
    if (const qint32 selected = m_host.selectedRowID(); selected != 0)
      m_host.showmsg(m_host.cbook()->getPPathName(selected, true), 1);
  } catch (const std::exception&) {
    // the handler ends without a message
  }
}

void SearchPane::fillModes() {
  store::Library* book = m_host.cbook();
  toolkit::fillSearchModes(m_controls.modes, book != nullptr && book->dictionaryOpen());
}

}  // namespace manager
