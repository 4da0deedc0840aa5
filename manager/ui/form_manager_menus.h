#pragma once

#include <cstdint>

// The menu bar of the manager's main window as data: one row per menu, item
// and separator, in the order they appear, each naming the menu it lies in.
namespace ManagerMenus {

enum Flag : std::uint8_t {
  kItem = 0,
  kMenu = 1,       // a menu: rows naming it as their parent lie in it
  kHidden = 2,     // hidden at creation
  kDisabled = 4,   // disabled at creation
  kSeparator = 8,  // a separator line
};

struct Row {
  const char* parent;    // the menu's name; "" for the menu bar
  const char* name;      // the objectName; "" for a separator
  const char* caption;   // verbatim, "&" marks the access key
  const char* shortcut;  // QKeySequence text; "" for none
  std::uint8_t flags;
};

// The rows, terminated by a row with a null parent.
extern const Row kRows[];

// The first element of the history item array under "&Select A Lib To Open".
inline constexpr char kHistoryItem0[] = "menu_历史书库文件s(0)";

}  // namespace ManagerMenus
