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
