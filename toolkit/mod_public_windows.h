#pragma once

#include <QString>
#include <cstdint>

#include "platform/window_services/colorref.h"

class QFont;
class QLabel;
class QListWidget;
class QStatusBar;
class QWidget;

namespace Modini {
struct fontRec;
}

namespace platform::ui {
class ListControl;
class ListItem;
class TreeControl;
class TreeNode;
}  // namespace platform::ui

// Small procedures that many windows share. Each traps its own failures and
// answers its failure value (0, false, an empty text or no change).
namespace ModPublic {

// The high 16 bits of `value`, signed (a mouse wheel's delta).
std::int16_t hiWord(std::int32_t value);
// The low 16 bits of `value`, signed as well.
std::int16_t loWord(std::int32_t value);

// Sets the selected state of every item, first to last, to `flag`; the
// number of items.
std::int32_t listviewSelectAll(platform::ui::ListControl& list, bool flag);
// The first selected item in list order; null when none is selected.
platform::ui::ListItem* firstSelectedItem(platform::ui::ListControl& list);
// Sets the selected state of every entry, first to last, to `flag`.
void listboxSelectAll(QListWidget& list, bool flag);

// Removes the children of `node` with their subtrees, one by one by key; a
// child that cannot be removed stops the removal.
void removeSubNodes(platform::ui::TreeControl& tree, platform::ui::TreeNode& node);
// Collapses the parent of the selected node, selects it and scrolls it into
// view; false when no node is selected or it has no parent.
bool gotoParentNode(platform::ui::TreeControl& tree);
// The same with the next sibling of the selected node's parent, or the parent
// when it is the last of its siblings.
bool gotoNextBranch(platform::ui::TreeControl& tree);
// The tree's back colour; it draws no connecting lines afterwards.
void setTvwBackColor(platform::ui::TreeControl& tree, platform::ui::ColorRef color);
// The tree's back colour: the palette's window colour while it has none of
// its own.
platform::ui::ColorRef getTvwBackColor(const platform::ui::TreeControl& tree);

// The label's back colour.
void setLabelBackColor(QWidget& label, platform::ui::ColorRef color);
// Sets, in this order, the name, size, bold, strikethrough, underline and
// italic of `font` from `rec`; the record's colour is the caller's to apply.
// An empty name or a size that is not above 0 is refused and stops the
// fields after it.
void setFontFromRec(QFont& font, const Modini::fontRec& rec);
// Shows the record on a font sample label: the caption "VORN", the label's
// font from the record (setFontFromRec) and the record's colour as its text
// colour (kColorNotSet keeps the label's own).
void showFontSample(QLabel& label, const Modini::fontRec& rec);
// A status bar in the status bar colour and font of the settings.
void setStatusBarLook(QStatusBar& statusBar);

// The trimmed `fileName` when it names an existing file; else the file of its
// last part in the application folder when that exists; else "". Names keep
// their case: file names on this system are case-sensitive.
QString findAppFile(const QString& fileName);

// The program's own message box with "&OK" alone, modal, owned by `owner`
// when one is given.
void showMsgBox(QWidget* owner, const QString& msg, const QString& title,
                platform::ui::ColorRef color);
// The same with the buttons of `style`: 6 for "&OK", 7 for "&Cancel" or the
// close box, 0 on an error.
std::int32_t askMsgBox(const QString& msg, std::int32_t style, const QString& title,
                       platform::ui::ColorRef color, QWidget* owner);

}  // namespace ModPublic
