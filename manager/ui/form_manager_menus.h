#pragma once

#include "toolkit/menu_table.h"

namespace manager {

// The menu bar of the manager's main window as data.
namespace ManagerMenus {

using Row = toolkit::MenuRow;
inline constexpr std::uint8_t kItem = toolkit::kMenuItem;
inline constexpr std::uint8_t kMenu = toolkit::kMenuMenu;
inline constexpr std::uint8_t kHidden = toolkit::kMenuHidden;
inline constexpr std::uint8_t kDisabled = toolkit::kMenuDisabled;
inline constexpr std::uint8_t kSeparator = toolkit::kMenuSeparator;

// The rows, terminated by a row with a null parent.
extern const Row kRows[];

// The first element of the history item array under "&Select A Lib To Open".
inline constexpr char kHistoryItem0[] = "menu_历史书库文件s(0)";

}  // namespace ManagerMenus

}  // namespace manager
