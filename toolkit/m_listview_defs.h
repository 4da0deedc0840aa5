#pragma once

#include <QRect>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace platform::ui {
class ListControl;
class ListItem;
}  // namespace platform::ui

// Small helpers on a list's display order. Display indexes count from 0 as
// in the list's own messages; display positions from 1.
namespace mListviewDefs {

// Flags of getNextItem: which items count, and the direction.
enum NextItemFlags : std::int32_t {
  LVNI_ALL = 0x0,
  LVNI_FOCUSED = 0x1,
  LVNI_SELECTED = 0x2,
  LVNI_CUT = 0x4,
  LVNI_DROPHILITED = 0x8,
  LVNI_ABOVE = 0x100,
  LVNI_BELOW = 0x200,
  LVNI_TOLEFT = 0x400,
  LVNI_TORIGHT = 0x800,
};

// Codes of getItemRect.
enum ItemRectCode : std::int32_t {
  LVIR_BOUNDS = 0,
  LVIR_ICON = 1,
  LVIR_LABEL = 2,
  LVIR_SELECTBOUNDS = 3,
};

// The display index of the first item after `start` (before it with
// LVNI_ABOVE; from the first item when `start` is -1) that the flags accept:
// every item, or the selected ones. A report shows one item per row, so no
// item lies to the left or right of another. The focus, cut and
// drop-highlight states are not kept by the list: those flags match no item.
// -1 when none does.
std::int32_t getNextItem(platform::ui::ListControl& list, std::int32_t start, std::int32_t flags);
// The rectangle `code` of the item at display index `index`; false when it
// has none (an index outside the list, rows not laid out), `rect` unchanged.
bool getItemRect(const platform::ui::ListControl& list, std::int32_t index, QRect& rect,
                 std::int32_t code);
// The item's lasting id, -1 for an index outside the list; and the display
// index of the item with that id, -1 when none has it.
std::int32_t indexToID(platform::ui::ListControl& list, std::int32_t index);
std::int32_t idToIndex(platform::ui::ListControl& list, std::int32_t id);
// The item shown at the 1-based display position; null outside the list.
platform::ui::ListItem* getListItem(platform::ui::ListControl& list, std::int32_t position);
// The collection indexes (or keys) of the selected items in display order, at
// elements 1 to n of the array, whose elements before stay; n. With nothing
// selected the array is left as it was.
std::int32_t getSelectedIndexes(platform::ui::ListControl& list, std::vector<std::int32_t>& idx);
std::int32_t getSelectedKeys(platform::ui::ListControl& list, QStringList& keys);

namespace detail {

// The selected items, in display order or in collection order.
std::vector<const platform::ui::ListItem*> selectedItems(platform::ui::ListControl& list,
                                                         bool displayOrder);

// Sets elements 1 to n of `array` to `value` of each of the n items, growing
// it and keeping the elements before; n. Nothing changes without items.
template <typename Array, typename Value>
std::int32_t storeElements(const std::vector<const platform::ui::ListItem*>& items, Array& array,
                           Value value) {
  const auto n = static_cast<std::int32_t>(items.size());
  if (n == 0) return 0;
  if (static_cast<qsizetype>(array.size()) <= n) array.resize(n + 1);
  for (std::int32_t i = 1; i <= n; ++i) array[i] = value(*items[size_t(i) - 1]);
  return n;
}

}  // namespace detail
}  // namespace mListviewDefs
