// A search's hits put into a result list.

#include "store/search_list.h"

#include "platform/window_services/list_control.h"
#include "store/private/ctreebook_p.h"
#include "store/turn_points.h"

namespace store {

// A search is shown in two steps: the list is emptied and given its columns, then the hits are
// appended as rows. Rows can come in batches, since a batch starts after the position passed in
// and returns how many it added.
void prepareSearchList(platform::ui::ListControl& list, bool classes) {
  list.setView(platform::ui::ListView::Report);
  list.setMultiSelect(false);
  list.setHideSelection(false);
  list.setGridLines(true);
  while (list.columnHeaderCount() < 2) list.addColumnHeader();
  const int width = list.width();
  list.columnHeader(1)->setText(classes ? QStringLiteral("Class Name") : QStringLiteral("Title"));
  list.columnHeader(1)->setWidth(width / 3);
  list.columnHeader(2)->setText(QStringLiteral("Parent Path"));
  // Multiplying before dividing keeps the rounding small: a width of 400 gives 133 and 266, never
  // more than the list together.
  list.columnHeader(2)->setWidth(2 * width / 3);
  list.clear();
  list.setTag(QStringLiteral("search"));
}

qint32 listSearchHits(store::Library& icons, platform::ui::ListControl& list,
                      std::vector<SearchHit> hits, qint32 after) {
  qint32 position = after;
  list.reserve(list.count() + static_cast<int>(hits.size()));
  for (SearchHit& hit : hits) {
    // Counted from `after`, so each batch has its own rhythm; none comes before its first hit.
    if (position > after && (position - after) % kRowsPerTurnPoint == 0) icons.turnPoint();
    platform::ui::ListItem& item = list.add(++position, ctreebook::nodeKey(hit.id), hit.title);
    item.setTag(QString::number(hit.id));
    item.setSubItem(1, hit.path);
    if (hit.isClass) {
      item.setSmallIcon(QStringLiteral("path"));
      item.setIcon(QStringLiteral("path"));
    } else {
      item.setSmallIcon(icons.iconIndex(hit.format, icons.imgSmallSize()));
      item.setIcon(icons.iconIndex(hit.format, icons.imgNormalSize()));
    }
    hit = {};
  }
  // With `after` 10 and three hits, the rows take positions 11 to 13 and 3 comes back.
  return position - after;
}

}  // namespace store
