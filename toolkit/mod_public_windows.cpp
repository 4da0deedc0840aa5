/*
 * Holds small helpers shared by windows: splitting a 32-bit value, selecting in lists, moving
 * through trees, applying fonts and colours, finding files and showing message boxes. They keep no
 * state of their own and work on the widget passed in, with settings read from Modini and dialogs
 * passed to the prompter. The tree moves share one path, from the selected node's parent to
 * moveSelectionTo, where a null node means there is nowhere to go.
 */
#include "toolkit/mod_public_windows.h"

#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>

#include "foundation/mod_ini.h"
#include "foundation/spaces.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/list_control.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/tree_control.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/form_basics.h"

namespace ModPublic {
namespace {

using platform::ui::TreeControl;
using platform::ui::TreeNode;

// Collapses `node`, selects it and scrolls it into view.
bool moveSelectionTo(TreeControl& tree, TreeNode* node) {
  if (!node) return false;
  node->setExpanded(false);
  tree.setSelectedNode(node);
  node->ensureVisible();
  return true;
}

// The parent of the selected node; null when none is selected or it is a top
// node.
TreeNode* selectedParent(TreeControl& tree) {
  TreeNode* selected = tree.selectedNode();
  return selected ? selected->parent() : nullptr;
}

}  // namespace

std::int16_t hiWord(std::int32_t value) {
  // Shifted as unsigned so that no sign bits are drawn in; the last cast restores the sign.
  // 0xFF880000 gives 0xFF88, which is -120.
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) >> 16);
}

std::int16_t loWord(std::int32_t value) {
  // The sign comes from bit 15 alone: 0x0000FFFF gives -1 and 0x00007FFF gives 32767.
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
}

std::int32_t listviewSelectAll(platform::ui::ListControl& list, bool flag) {
  const int count = list.count();
  // ListControl counts its items from 1 to count() inclusive, unlike the QListWidget in
  // listboxSelectAll, which starts at 0.
  for (int i = 1; i <= count; ++i) {
    if (platform::ui::ListItem* item = list.item(i)) item->setSelected(flag);
  }
  return count;
}

platform::ui::ListItem* firstSelectedItem(platform::ui::ListControl& list) {
  for (int i = 1; i <= list.count(); ++i) {
    if (platform::ui::ListItem* item = list.item(i); item && item->isSelected()) return item;
  }
  return nullptr;
}

void listboxSelectAll(QListWidget& list, bool flag) {
  for (int i = 0; i < list.count(); ++i) list.item(i)->setSelected(flag);
}

void removeSubNodes(TreeControl& tree, TreeNode& node) {
  try {
    TreeNode* child = node.child();
    while (child) {
      // The key and the next sibling are read before the removal, since `child` must not be used
      // once its node has been removed.
      const QString key = child->key();
      child = child->next();
      tree.remove(key);
    }
  } catch (const platform::Error&) {
    // A child without a key cannot be removed; the rest stay, as they did.
  }
}

bool gotoParentNode(TreeControl& tree) {
  return moveSelectionTo(tree, selectedParent(tree));
}

bool gotoNextBranch(TreeControl& tree) {
  TreeNode* parent = selectedParent(tree);
  if (!parent) return false;
  // With top nodes A and B and a child of A selected, the move goes to B. With a child of B
  // selected there is no next sibling, so B itself is selected.
  TreeNode* next = parent->next();
  return moveSelectionTo(tree, next ? next : parent);
}

void setTvwBackColor(TreeControl& tree, platform::ui::ColorRef color) {
  tree.setBackColor(color);
  tree.setShowLines(false);
}

platform::ui::ColorRef getTvwBackColor(const TreeControl& tree) {
  const platform::ui::ColorRef own = tree.backColor();
  if (own != platform::ui::kColorNotSet) return own;
  // An OLE system colour: the high byte 0x80 marks an index and not an RGB value, so it has to
  // pass through colorFromOle before it is a real colour.
  constexpr auto kWindowBackground = platform::ui::ColorRef(0x80000005);
  return platform::ui::colorRefFromColor(platform::ui::colorFromOle(kWindowBackground));
}

void setLabelBackColor(QWidget& label, platform::ui::ColorRef color) {
  toolkit::form::setBackColor(label, color);
}

void setFontFromRec(QFont& font, const Modini::fontRec& rec) {
  if (rec.name.isEmpty()) return;
  font.setFamily(rec.name);
  // The family is already set at this point: a record with a name and size 0 changes the typeface
  // and leaves size and styles as they were.
  if (rec.size <= 0) return;
  font.setPointSizeF(rec.size);
  font.setBold(rec.bold != 0);
  font.setStrikeOut(rec.strikethrough != 0);
  font.setUnderline(rec.underline != 0);
  font.setItalic(rec.italic != 0);
}

void showFontSample(QLabel& label, const Modini::fontRec& rec) {
  label.setText(QStringLiteral("VORN"));
  // Works on a copy, because a widget takes a changed font only through setFont.
  QFont font = label.font();
  setFontFromRec(font, rec);
  label.setFont(font);
  toolkit::form::setForeColor(label, rec.color);
}

void setStatusBarLook(QStatusBar& statusBar) {
  Moddrawback::setStatusBarBackColor(statusBar, Modini::statusbarBackColor);
  QFont font = statusBar.font();
  setFontFromRec(font, Modini::statusbarFont);
  statusBar.setFont(font);
}

QString findAppFile(const QString& fileName) {
  const QString name = foundation::trimSpaces(fileName);
  if (name.isEmpty()) return {};
  if (QFileInfo(name).isFile()) return name;
  // Only the last part is kept: "pics/a.bmp" is looked for as "a.bmp" in the application folder.
  // The parts are joined without a separator, so appPath() has to end with one.
  const QString inAppFolder = platform::locations::appPath() + QFileInfo(name).fileName();
  return QFileInfo(inAppFolder).isFile() ? inAppFolder : QString();
}

void showMsgBox(QWidget* owner, const QString& msg, const QString& title,
                platform::ui::ColorRef color) {
  // The answer is dropped, as there is only one button; askMsgBox is the variant that returns it.
  platform::ui::prompter().ownMsgBox(platform::ui::windowId(owner), msg, title, color,
                                     platform::ui::vbOKOnly);
}

std::int32_t askMsgBox(const QString& msg, std::int32_t style, const QString& title,
                       platform::ui::ColorRef color, QWidget* owner) {
  return platform::ui::prompter().ownMsgBox(platform::ui::windowId(owner), msg, title, color,
                                            style);
}

}  // namespace ModPublic
