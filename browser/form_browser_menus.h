#pragma once

#include "toolkit/menu_table.h"

namespace browser {

// The menu bar of the browser's main window as data. An entry without a
// name of its own is named by its caption without "&".
namespace BrowserMenus {

// The rows, terminated by a row with a null parent.
extern const toolkit::MenuRow kRows[];

// The first element of the history item array under "Select Book Lib".
inline constexpr char kHistoryItem0[] = "menu_历史书库文件s(0)";

}  // namespace BrowserMenus

}  // namespace browser
