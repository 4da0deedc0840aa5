#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>

class QToolBar;

// A main window's tool bar as data: one row per item, left to right.
namespace toolkit {

enum class ToolItem : std::uint8_t {
  Button,
  DropDown,     // a button with a drop-down menu beside it
  Separator,    // a line, named by its key
  PlaceHolder,  // empty room, without a key
};

struct ToolBarRow {
  const char* key;  // "" for a place holder
  ToolItem kind;
  const char* tip;        // verbatim
  const char* themeIcon;  // the icon theme's standard name
  const char* mark;       // drawn on a tile when the theme has no picture
};

// The rows both main windows' bars hold, alike in each.
namespace toolrows {
inline constexpr ToolBarRow kOpen{"open", ToolItem::Button, "Open a old library", "document-open",
                                  "O"};
inline constexpr ToolBarRow kUp{"up", ToolItem::Button, "Go parent's class", "go-up", "\u2191"};
inline constexpr ToolBarRow kDown{"down", ToolItem::Button, "Go parent's next class", "go-down",
                                  "\u2193"};
inline constexpr ToolBarRow kFullView{"fullview", ToolItem::Button,
                                      "View content in full screen or full window",
                                      "view-fullscreen", "F"};
inline constexpr ToolBarRow kSearch{
    "search", ToolItem::DropDown, "Search class or title keyed in title textbox", "edit-find", "S"};
inline constexpr ToolBarRow kOptions{"options", ToolItem::Button, "Setup options",
                                     "preferences-system", "\u2699"};
inline constexpr ToolBarRow kSeparator1{"s1", ToolItem::Separator, "", "", ""};
inline constexpr ToolBarRow kHelp{"help", ToolItem::Button, "View User Manual", "help-contents",
                                  "?"};
inline constexpr ToolBarRow kAbout{"about", ToolItem::Button, "About the application ...",
                                   "help-about", "i"};
inline constexpr ToolBarRow kQuit{"quit", ToolItem::Button, "Exit", "application-exit", "X"};
inline constexpr ToolBarRow kPlaceHolder{"", ToolItem::PlaceHolder, "", "", ""};
}  // namespace toolrows

// The items of the "search" button's drop-down menu, in order.
QStringList searchDropDownItems();

// What the drop-down menus of a tool bar hold and how a window hears its
// clicks.
struct ToolBarHandlers {
  // The items of every drop-down menu, each tagged with `dropDownTag`.
  QStringList dropDownItems;
  QString dropDownTag;
  // A click on a button, with its key.
  std::function<void(const QString& key)> buttonClick;
  // A click on a drop-down item, with its tag and its text.
  std::function<void(const QString& tag, const QString& text)> menuClick;
};

// Fills `bar` with `rows` in order. Buttons and separators are QActions
// named after their keys, the key also their data; a place holder is a
// widget named "placeHolder" `placeHolderWidth` pixels wide; a drop-down
// menu is a QMenu named "searchMenu" opened by the arrow beside its button.
void buildToolBar(QToolBar& bar, std::span<const ToolBarRow> rows, int placeHolderWidth,
                  const ToolBarHandlers& handlers);

}  // namespace toolkit
