/*
 * Holds the main window's menus as one flat table, in which a row joins its menu by giving that
 * menu's name as parent. Window code later looks menus and entries up by these names, for example
 * "pmenu" and "tmenu" to pop them up at the mouse, or "menu_图像扩展" to change its caption. A renamed
 * row therefore has to be renamed in those lookups too. The row order matters as well, since the
 * pop-up code refers to top-level menus by position.
 */
#include "browser/form_browser_menus.h"

namespace browser {

namespace BrowserMenus {

using toolkit::kMenuHidden;
using toolkit::kMenuItem;
using toolkit::kMenuMenu;
using toolkit::kMenuSeparator;

// A separator row needs just its parent: the name and shortcut are empty, the caption is "-" and
// the kind is kMenuSeparator. The macro is undefined again after the table, so it does not leak
// into later code.
#define SEP(parent) \
  { parent, "", "-", "", kMenuSeparator }

// The columns are parent, name, caption, shortcut and kind. An empty parent makes a top-level row,
// and a menu's row stands before the rows that name it as parent. Keep "pmenu" first and "tmenu"
// second among the top-level rows: the mouse handlers pass 0 and 1 to setPopupMenuBack for them.
// "&Original Size", "Show Pic &Border" and "&Hide ToolBar" are starting captions, which their
// commands rewrite when the state flips, so they must fit the state at start. Kinds combine as
// bits, as in kMenuMenu | kMenuHidden. The null parent ends the table; an empty one does not.
const toolkit::MenuRow kRows[] = {
    {"", "pmenu", "&Library", "", kMenuMenu},
    {"pmenu", "menu_去上级目录", "Go Parent Node", "Ctrl+S", kMenuItem},
    {"pmenu", "menu_去下一目录", "Go Parent Next", "Ctrl+X", kMenuItem},
    {"pmenu", "menu_标为已读", "Mark Me Readed", "Ctrl+R", kMenuItem},
    {"pmenu", "menu_标为未读", "Mark Me Not Readed", "Ctrl+T", kMenuItem},
    {"pmenu", "menu_刷新节点", "Refresh Selected Node", "Ctrl+U", kMenuItem},
    {"pmenu", "menu_全屏幕浏览", "Full Screen Show", "Ctrl+F", kMenuItem},
    {"pmenu", "menu_用notepad打开", "Open Me With OS ", "Ctrl+W", kMenuItem},
    {"pmenu", "menu_列表选定类型tvw1", "List Selected Class", "", kMenuItem},
    SEP("pmenu"),
    {"pmenu", "menu_更改书库口令", "Change Library Password", "Ctrl+L", kMenuItem},
    {"pmenu", "menu_更改当前书类口令", "Change Class Passwd", "Ctrl+P", kMenuItem},
    {"pmenu", "menu_打开书库文件", "Open A Book Lib", "Ctrl+O", kMenuItem},
    {"pmenu", "menu_选择书库文件", "Select Book Lib", "", kMenuMenu},
    {"menu_选择书库文件", kHistoryItem0, "Book Lib In History", "", kMenuItem},
    {"pmenu", "menu_showListview", "Show ListView", "", kMenuMenu},
    {"menu_showListview", "Show Book Doc ListView", "Show Book Doc ListView", "Ctrl+Ins",
     kMenuItem},
    {"menu_showListview", "Show Search Doc ListView", "Show Search Doc ListView", "Shift+Ins",
     kMenuItem},
    {"menu_showListview", "Show Flash Frame", "Show Flash Frame", "", kMenuItem},
    {"menu_showListview", "Show WebBrowser Frame", "Show WebBrowser Frame", "", kMenuItem},
    {"menu_showListview", "Show WMPlayer Frame", "Show WMPlayer Frame", "", kMenuItem},
    {"menu_showListview", "Show DOC Frame", "Show DOC Frame", "", kMenuItem},
    {"menu_showListview", "Show Text Frame", "Show Text Frame", "", kMenuItem},
    {"menu_showListview", "Show PDF Frame", "Show PDF Frame", "", kMenuItem},
    {"pmenu", "menu_bookNotes", "Book Notes", "", kMenuMenu},
    {"menu_bookNotes", "Show Text Note", "Show Text Note", "", kMenuItem},
    {"menu_bookNotes", "Show File Note", "Show File Note", "", kMenuItem},
    {"menu_bookNotes", "Notes Browser and Edit", "Notes Browser and Edit", "", kMenuItem},
    {"pmenu", "menu_阅读定位3455", "Read Position", "", kMenuMenu},
    {"menu_阅读定位3455", "Go To Link 1", "Go To Link 1", "", kMenuItem},
    {"menu_阅读定位3455", "Go To Link 2", "Go To Link 2", "", kMenuItem},
    {"menu_阅读定位3455", "Go To Link 3", "Go To Link 3", "", kMenuItem},
    SEP("menu_阅读定位3455"),
    {"menu_阅读定位3455", "Add Bookmark", "Add Bookmark", "F3", kMenuItem},
    {"menu_阅读定位3455", "Position by Bookmark", "Position by Bookmark", "F4", kMenuItem},
    SEP("menu_阅读定位3455"),
    {"menu_阅读定位3455", "menu_undo1", "Roll Back Selection", "Ctrl+Z", kMenuItem},
    {"menu_阅读定位3455", "menu_liblist", "Lib List and Select", "", kMenuItem},
    {"pmenu", "menu_其他dd", "Quition Test Library", "", kMenuMenu},
    {"menu_其他dd", "menu_题库答题", "Answer Quition", "", kMenuItem},
    {"menu_其他dd", "menu_试卷生成", "Create Test Paper", "", kMenuItem},
    SEP("pmenu"),
    {"pmenu", "menu_QuitAll", "&Quit", "", kMenuItem},
    {"pmenu", "menu_图标大小zz", "图标大小", "", kMenuMenu | kMenuHidden},
    {"menu_图标大小zz", "小号", "小号", "", kMenuItem},
    {"menu_图标大小zz", "中号", "中号", "", kMenuItem},
    {"menu_图标大小zz", "大号", "大号", "", kMenuItem},

    {"", "tmenu", "&Picture", "", kMenuMenu},
    {"tmenu", "menu_图像扩展", "&Original Size", "", kMenuItem},
    {"tmenu", "menu_图片加边框", "Show Pic &Border", "", kMenuItem},
    {"tmenu", "menu_全屏浏览", "&Show Pic in Full Screen", "", kMenuItem},
    {"tmenu", "menu_浏览缩略图jpg", "&Thumbnail", "", kMenuItem},
    {"tmenu", "menu_设为桌面墙纸", "Set as Desk &Wallpaper", "", kMenuItem},
    {"tmenu", "menu_exportPicToFile", "&Export The Picture to File", "", kMenuItem},

    {"", "menu_bmMenu", "&Bookmark", "", kMenuMenu},
    {"menu_bmMenu", "menu_bm去到选定书签", "&Go To Selected Bookmark", "Ctrl+G", kMenuItem},
    {"menu_bmMenu", "menu_bm标签改名", "Re&name Bookmark", "Ctrl+N", kMenuItem},
    {"menu_bmMenu", "menu_bm返回", "&Return", "Ctrl+Q", kMenuItem},
    SEP("menu_bmMenu"),
    {"menu_bmMenu", "menu_bm删除选定", "&Delete Selected", "Del", kMenuItem},
    {"menu_bmMenu", "menu_bm全选", "&Select All", "Ctrl+A", kMenuItem},
    {"menu_bmMenu", "menu_bm删除所有", "Delete All", "", kMenuItem},

    {"", "menu_other", "&Other", "", kMenuMenu},
    {"menu_other", "menu_关于本程序", "&About ...", "", kMenuItem},
    {"menu_other", "menu_设置参数", "&Options", "", kMenuItem},
    {"menu_other", "menu_homepage", "&Home Page", "", kMenuItem},
    {"menu_other", "menu_usermanual", "&User Manual", "", kMenuItem},

    {"", "menu_隐藏工具条", "&Hide ToolBar", "", kMenuItem},
    {nullptr, nullptr, nullptr, nullptr, 0},
};

#undef SEP

}  // namespace BrowserMenus

}  // namespace browser
