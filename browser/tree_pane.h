#pragma once

#include <QString>
#include <QtGlobal>

namespace store {
class Library;
}  // namespace store

namespace platform::ui {
class TreeNode;
}

namespace toolkit {
class TreeView;
}

namespace browser {

// The library tree's own commands: read marks and their colours, a class
// node's children read (again) behind its password, and a class's size.
class TreePane {
 public:
  // What the pane asks of the window.
  class Window {
   public:
    virtual ~Window() = default;
    // The open library's store; null before the window's load.
    virtual store::Library* store() = 0;
    virtual void showmsg(const QString& text) = 0;
    // A write refused on a library opened read-only, said in panel 1.
    virtual bool refusedReadOnly() = 0;
    virtual QString writeRefusal() = 0;
    // The window's pointers back to their default.
    virtual void unsetPointers() = 0;
  };

  TreePane(toolkit::TreeView& tree, Window& window);

  // The library tree "tvw1".
  toolkit::TreeView* tree() const { return &m_tree; }

  // Marks the selected node read or not read in the library, leaving out
  // what lies under a locked class, and recolours its loaded subtree.
  bool markSelectedRead(bool readed);
  void recolourSubtree(platform::ui::TreeNode* node, bool readed);
  // Reads a class node's children again, behind its password.
  void refreshNode(platform::ui::TreeNode* node);
  void removeChildNodes(platform::ui::TreeNode* node);
  // Reads a class node's children behind its password and expands it; the
  // number of its children, 0 for a book or a refused class.
  int expandClassNode(platform::ui::TreeNode* node);
  // The class's password check and, when it passes, its children.
  bool loadClassChildren(platform::ui::TreeNode& node);
  // The class view's password check of a class node.
  bool classPasswordGiven(const platform::ui::TreeNode& node);
  bool classPasswordGiven(qint32 id, const QString& title);
  // The cached size of a class; one walk computes and stores it when it
  // is 0.
  qint32 classSize(qint32 id);

 private:
  store::Library& store() const;
  // The tree's reading of a class opened by its mark or a key: false when
  // its password was refused.
  bool readOpenedClass(platform::ui::TreeNode& node);

  toolkit::TreeView& m_tree;
  Window& m_window;
};

}  // namespace browser
