/*
 * Reads a list's selection into the caller's arrays, sorts a list by a column, asks for a folder
 * and shortens paths. A header click changes the order and sort key held by the list itself, and
 * the sort reads both back from there. The only state kept here is the replaceable folder picker.
 */
#include "toolkit/modtree3_lists.h"

#include <QApplication>
#include <utility>

#include "foundation/cls_file_path.h"
#include "foundation/spaces.h"
#include "platform/window_services/list_control.h"
#include "toolkit/c_browse_for_folder.h"
#include "toolkit/m_listview_defs.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_lstview_sort.h"

namespace Modtree3 {
namespace {

FolderPicker& sharedFolderPicker() {
  static FolderPicker picker;
  return picker;
}

}  // namespace

std::int32_t getSelectedIdx(platform::ui::ListControl& list, std::vector<std::int32_t>& idx) {
  return mListviewDefs::detail::storeElements(
      mListviewDefs::detail::selectedItems(list, false), idx,
      [](const platform::ui::ListItem& item) { return item.index(); });
}

std::int32_t getSelectedKeys(platform::ui::ListControl& list, QStringList& keys) {
  return mListviewDefs::detail::storeElements(
      mListviewDefs::detail::selectedItems(list, false), keys,
      [](const platform::ui::ListItem& item) { return item.key(); });
}

std::int32_t getSelectedTexts(platform::ui::ListControl& list, QStringList& texts) {
  std::vector<std::int32_t> idx;
  const std::int32_t n = mListviewDefs::getSelectedIndexes(list, idx);
  if (n == 0) return 0;
  // Element 0 is a spare: three selected items need four elements, with the texts at 1, 2 and 3. A
  // longer list is cut to that size.
  texts.resize(n + 1);
  for (std::int32_t i = 1; i <= n; ++i) {
    const platform::ui::ListItem* item = list.item(idx[size_t(i)]);
    texts[i] = item == nullptr ? QString() : item->text();
  }
  return n;
}

void sortByClickedColumn(platform::ui::ListControl& list, int column) {
  // The order turns even when the click is on another column. Both settings must be on the list
  // before sortByColumn, which takes no other input.
  const bool descending = list.sortOrder() == platform::ui::SortOrder::Descending;
  list.setSortOrder(descending ? platform::ui::SortOrder::Ascending
                               : platform::ui::SortOrder::Descending);
  list.setSortKey(column);
  sortByColumn(list);
}

void sortByColumn(platform::ui::ListControl& list) {
  try {
    const int column = list.sortKey();
    // Sort keys count from 0 and headers from 1, so key 2 belongs to header 3.
    platform::ui::ColumnHeader* header = list.columnHeader(column + 1);
    if (header == nullptr) return;
    const bool descending = list.sortOrder() == platform::ui::SortOrder::Descending;
    // Set before the tag is read, so a column with any other tag shows the picture too.
    header->setIcon(descending ? QStringLiteral("down") : QStringLiteral("up"));
    const QString tag = header->tag();
    int sortType = 0;
    if (tag == u"str") sortType = ModLstviewSort::kSortText;
    if (tag == u"num") sortType = ModLstviewSort::kSortNumber;
    if (tag == u"date") sortType = ModLstviewSort::kSortDate;
    if (sortType != 0) ModLstviewSort::sortListView(list, column, sortType, descending);
  } catch (const std::exception&) {
    // The list stays as it was shown; the caller has no failure value.
  }
}

QString browseForPath(std::int32_t owner, const QString& title, const QString& initial) {
  try {
    cBrowseForFolder picker;
    picker.setHwndOwner(owner);
    picker.setInitialDir(initial);
    picker.setTitle(title);
    picker.setValidateEditBox(true);
    picker.setStatusText(true);
    picker.setEditBox(true);
    picker.setUseNewUI(true);
    return foundation::trimSpaces(picker.BrowseForFolder());
  } catch (const std::exception&) {
    // To the caller a failure looks the same as no folder chosen.
    return {};
  }
}

void setSharedFolderPicker(FolderPicker picker) {
  sharedFolderPicker() = std::move(picker);
}

QString browseForSharedPath(std::int32_t owner, const QString& title, const QString& initial) {
  // An empty function tests false. An installed picker's answer is returned as it is, without the
  // trimming that browseForPath does.
  if (sharedFolderPicker()) return sharedFolderPicker()(owner, title, initial);
  return browseForPath(owner, title, initial);
}

QString compactPath(const QString& path, std::int32_t width) {
  const toolkit::MainWindow* main = toolkit::mainForm();
  // The fallback serves both a missing main window and one that has no drawing font; the draw
  // width falls back to 0 likewise.
  const QFont font = (main ? main->drawFont() : std::nullopt).value_or(QApplication::font());
  const int drawWidth = (main ? main->drawWidth() : std::nullopt).value_or(0);
  return clsFilePath().shortedFileName(font, drawWidth, path, width);
}

}  // namespace Modtree3
