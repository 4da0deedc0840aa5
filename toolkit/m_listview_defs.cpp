/*
 * Answers list-view queries on a ListControl, turning indexes that count from 0 into the control's
 * positions, which count from 1. getNextItem is the basic walk: selectedItems repeats it to gather
 * the selection as shown, and getSelectedIndexes and getSelectedKeys store one value from each
 * item gathered.
 */
#include "toolkit/m_listview_defs.h"

#include "platform/window_services/list_control.h"

namespace mListviewDefs {
namespace {

bool accepts(const platform::ui::ListItem& item, std::int32_t flags) {
  // No item matches a search for these states, even when LVNI_SELECTED is asked for as well.
  if (flags & (LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED)) return false;
  return !(flags & LVNI_SELECTED) || item.isSelected();
}

}  // namespace

std::int32_t getNextItem(platform::ui::ListControl& list, std::int32_t start, std::int32_t flags) {
  if (flags & (LVNI_TOLEFT | LVNI_TORIGHT)) return -1;
  const std::int32_t step = (flags & LVNI_ABOVE) ? -1 : 1;
  // The start item itself is skipped: from 4 the search begins at 5, or at 3 with LVNI_ABOVE. A
  // negative start begins at 0 going down, and going up finds nothing.
  std::int32_t index = start < 0 ? (step > 0 ? 0 : -1) : start + step;
  for (; index >= 0 && index < list.count(); index += step) {
    if (accepts(*list.shownItem(index + 1), flags)) return index;
  }
  return -1;
}

bool getItemRect(const platform::ui::ListControl& list, std::int32_t index, QRect& rect,
                 std::int32_t code) {
  // Checked before the cast, so only codes in this range become an ItemPart.
  if (code < LVIR_BOUNDS || code > LVIR_SELECTBOUNDS) return false;
  const QRect found = list.itemRect(index + 1, static_cast<platform::ui::ItemPart>(code));
  // On failure the caller's rect keeps its old value.
  if (found.isNull()) return false;
  rect = found;
  return true;
}

std::int32_t indexToID(platform::ui::ListControl& list, std::int32_t index) {
  const platform::ui::ListItem* item = list.shownItem(index + 1);
  return item == nullptr ? -1 : item->id();
}

std::int32_t idToIndex(platform::ui::ListControl& list, std::int32_t id) {
  // A linear search in shown order; the item at position 1 gives index 0, and an unknown id gives
  // -1.
  for (int position = 1; position <= list.count(); ++position) {
    if (list.shownItem(position)->id() == id) return position - 1;
  }
  return -1;
}

platform::ui::ListItem* getListItem(platform::ui::ListControl& list, std::int32_t position) {
  return list.shownItem(position);
}

std::int32_t getSelectedIndexes(platform::ui::ListControl& list, std::vector<std::int32_t>& idx) {
  // Shown order decides the sequence, but the number stored is the item's own index(), not its
  // place in the walk.
  return detail::storeElements(detail::selectedItems(list, true), idx,
                               [](const platform::ui::ListItem& item) { return item.index(); });
}

std::int32_t getSelectedKeys(platform::ui::ListControl& list, QStringList& keys) {
  return detail::storeElements(detail::selectedItems(list, true), keys,
                               [](const platform::ui::ListItem& item) { return item.key(); });
}

namespace detail {

std::vector<const platform::ui::ListItem*> selectedItems(platform::ui::ListControl& list,
                                                         bool displayOrder) {
  std::vector<const platform::ui::ListItem*> items;
  if (displayOrder) {
    // Each index found becomes the next start, which getNextItem skips, so the walk moves forward
    // until -1 ends it.
    for (std::int32_t index = getNextItem(list, -1, LVNI_SELECTED); index != -1;
         index = getNextItem(list, index, LVNI_SELECTED)) {
      items.push_back(getListItem(list, index + 1));
    }
    return items;
  }
  // This walk follows item() and not shownItem(), so the result is in the control's own order.
  for (int i = 1; i <= list.count(); ++i) {
    if (list.item(i)->isSelected()) items.push_back(list.item(i));
  }
  return items;
}

}  // namespace detail
}  // namespace mListviewDefs
