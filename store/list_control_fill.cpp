// Library rows put into a list control, through its widget-free interface.

#include "store/list_control_fill.h"

#include "foundation/cls_file_path.h"
#include "platform/window_services/list_control.h"
#include "store/library_file.h"
#include "store/private/try_step.h"
#include "store/tree_fills.h"
#include "store/turn_points.h"

using store::detail::tryStep;

namespace {

// Turns library rows into items of a list control, for the children of a class and for bookmarks.
// Both fills share the picture helpers and the node keys but treat errors differently:
// listClassRows lets an exception end the listing, while listBookmarks wraps each step so that one
// bad item costs only itself.
QString yesNo(bool flag) {
  return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

// A book's item pictures by its format at the small and the normal icon size.
void setFormatIcons(store::LibraryFile& store, platform::ui::ListItem& item, const QString& gs) {
  item.setSmallIcon(store.iconIndex(gs, store.imgSmallSize()));
  item.setIcon(store.iconIndex(gs, store.imgNormalSize()));
}

// Classes use one fixed key at both sizes, without asking the store for a picture.
void setClassIcons(platform::ui::ListItem& item) {
  item.setSmallIcon(QStringLiteral("path"));
  item.setIcon(QStringLiteral("path"));
}

void addClassRowItem(store::LibraryFile& store, const clsFilePath& sizes,
                     platform::ui::ListControl& list, const store::ListRow& row, qint32 position,
                     bool withCompressed) {
  // A row with id 17 gets the key "17id".
  platform::ui::ListItem& item = list.add(position, store::TreeFills::nodeKey(row.id), row.title);
  item.setToolTipText(row.title);
  item.setSubItem(1, sizes.lenKstr(row.size, true));
  if (row.isClass) {
    item.setTag(QStringLiteral("lx"));
    setClassIcons(item);
    item.setSubItem(2, QStringLiteral("path"));
  } else {
    item.setTag(QStringLiteral("nr"));
    item.setSubItem(2, row.format);
    setFormatIcons(store, item, row.format);
  }
  item.setSubItem(3, row.date);
  // Without the flag sub-item 4 is not touched, so a list lacking that column can be filled too.
  if (withCompressed) item.setSubItem(4, yesNo(row.compressed));
}

}  // namespace

namespace store {

qint32 listClassRows(store::LibraryFile& store, platform::ui::ListControl& list, qint32 pid,
                     const std::vector<store::ListRow>& rows, bool keep, bool withCompressed) {
  if (!keep) list.clear();
  // Counted after the optional clear: keeping 5 items and adding 20 rows reserves 25.
  list.reserve(list.count() + static_cast<int>(rows.size()));
  const clsFilePath sizes;
  qint32 added = 0;
  for (const store::ListRow& row : rows) {
    // Runs before the next row is added, so there is none ahead of the first row or after the
    // last. If the interval were 100, the first would fall between rows 100 and 101.
    if (added > 0 && added % store::kRowsPerTurnPoint == 0) store.turnPoint();
    addClassRowItem(store, sizes, list, row, ++added, withCompressed);
  }
  // Set last, so an exception part way leaves the previous tag in place.
  list.setTag(QString::number(pid));
  return added;
}

qint32 listBookmarks(store::LibraryFile& store, platform::ui::ListControl& list,
                     const std::vector<store::BookmarkRow>& rows) {
  tryStep([&] { list.clear(); });
  tryStep([&] { list.setTag(QStringLiteral("bookmark")); });
  qint32 count = 0;
  for (const store::BookmarkRow& row : rows) {
    ++count;
    platform::ui::ListItem* item = nullptr;
    // An item that could not be added must not push the later ones out of
    // the list's range.
    tryStep([&] {
      // If row 2 of 3 fails, row 3 finds one item and goes to position 2 instead of 3.
      item = &list.add(qMin(count, list.count() + 1), TreeFills::nodeKey(row.id), row.name);
    });
    if (item == nullptr) continue;
    tryStep([&] { item->setTag(QString::number(row.bookId)); });
    tryStep([&] { item->setSubItem(1, row.path); });
    tryStep([&] { item->setSubItem(2, QString::number(row.pos)); });
    tryStep([&] { item->setToolTipText(row.name); });
    tryStep([&] {
      if (row.bookIsClass) {
        setClassIcons(*item);
      } else {
        setFormatIcons(store, *item, row.format);
      }
    });
  }
  // Counts failed rows too, so it can exceed the number of items in the list.
  return count;
}

}  // namespace store
