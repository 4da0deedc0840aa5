#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "manager/ui/window_part_host.h"
#include "toolkit/selection_history.h"

class QLineEdit;
class QObject;

namespace store {
class Library;
}  // namespace store

namespace platform::ui {
class TreeNode;
}  // namespace platform::ui

namespace toolkit {
class RichTextBox;
class TreeView;
}  // namespace toolkit

namespace manager {

// What the library tree asks of the window that holds it.
class LibraryTreeHost : public WindowPartHost {
 public:
  virtual ~LibraryTreeHost() = default;
  // A class was clicked: the list panes and the viewer give way to the disk
  // pane.
  virtual void showClassPanes() = 0;
};

// The library tree (tvw1): filling it from the open library one class at a
// time behind the class passwords, the click on a node with its status
// text, the walks to a row and between branches, and the selection ring of
// the rows shown with the text box's caret. The window makes the tree; the
// component fills and drives it.
class LibraryTree {
 public:
  struct Controls {
    toolkit::TreeView& tree;
    // The search bar's key box, which shows the title of the node clicked.
    QLineEdit& titleBox;
    toolkit::RichTextBox& text;
  };
  LibraryTree(LibraryTreeHost& host, const Controls& controls, int ringSize);
  LibraryTree(const LibraryTree&) = delete;
  LibraryTree& operator=(const LibraryTree&) = delete;

  // ---- Filling ----
  // The top node of the open library with the root's children.
  void fill();
  // Hides and disables the tree while its nodes are cleared.
  void empty();
  platform::ui::TreeNode* firstNode() const;
  // The record id of the selected node; 0 without one.
  qint32 selectedRowID() const;
  // The class password check and, when it passes, the class's children.
  bool loadChildren(platform::ui::TreeNode& node, const QString& title);
  // The class's children read again behind its password; false when the
  // password was refused.
  bool reloadClass(platform::ui::TreeNode& node);
  void refreshSelected();
  // The store's news that the children of class `pid` changed.
  void classChanged(qint32 pid);
  // Opens a class node (reading its children behind its password); the
  // count of its children.
  int openClassNode(platform::ui::TreeNode& node);
  // Asks, from the top down, for the password of each class above `id` that
  // is locked on this store, as a click on that class asks; false at the
  // first password refused or cancelled.
  bool unlockClassesAbove(qint32 id);

  // ---- The click and the walks ----
  // The click on the selected node: its title in the key box, a class
  // opened, and its path, format or count and size in panel 1.
  void click();
  // The store's request to select the node `key` of `tree` and click it.
  void selectKey(QObject* tree, const QString& key, bool& handled);
  void goParentNode();
  void goParentNext();
  // Walks the tree to row `id`, opening the classes above it, and selects
  // it, showing it through the show command when `showit`.
  std::optional<bool> gotoBookID(std::int32_t id, bool showit);
  // What showing the selected row does (the tree's double click).
  void setShowSelectedCommand(std::function<void()> command) {
    m_showSelected = std::move(command);
  }
  // A key went down on the tree: the selected node is remembered until the
  // key comes up.
  void noteKeyPress();
  // Whether the key `key` coming up runs the click: the arrows up and down,
  // a key that moved the selection since it went down, Right that opened a
  // class.
  bool keyUpClicks(int key);

  // ---- The selection ring ----
  // recordSelection stores a shown row with the caret as the newest entry;
  // updateRingCaret writes a row's caret into its entries before another
  // row is shown; rollBackSelection goes back one entry.
  const SelectionHistory& selectionRing() const { return m_selectionRing; }
  void clearSelectionRing() { m_selectionRing.clear(); }
  void recordSelection(qint32 id);
  void updateRingCaret(qint32 id, qint32 caret);
  void rollBackSelection();

 private:
  store::Library& library() const;
  // The tree's reading of a class opened by its mark or a key: false when
  // its password was refused.
  bool readOpenedClass(platform::ui::TreeNode& node);
  std::pair<qint32, qint32> sizeAndCount(qint32 id);

  LibraryTreeHost& m_host;
  Controls m_controls;
  SelectionHistory m_selectionRing;
  std::function<void()> m_showSelected;
  // The key of the selected node when a key went down on the tree (empty
  // text without a selected node), until that key comes up.
  std::optional<QString> m_keyPressSelection;
  // The selected node was a closed class when that key went down.
  bool m_keyPressOnClosedClass = false;
};

}  // namespace manager
