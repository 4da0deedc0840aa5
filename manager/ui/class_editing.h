#pragma once

#include <QString>
#include <QtGlobal>

#include "manager/ui/window_part_host.h"

class QWidget;

namespace store {
class Library;
}  // namespace store

namespace platform::ui {
class TreeNode;
}  // namespace platform::ui

namespace toolkit {
class TreeView;
}  // namespace toolkit

namespace manager {

// What the class editing asks of the window that holds it.
class ClassEditingHost : public WindowPartHost {
 public:
  virtual ~ClassEditingHost() = default;
  // The protected media files of the selected class restored, with the bar.
  virtual void restoreSelectedMedia() = 0;
  // The children of a class node loaded again behind its password check.
  virtual bool reloadClass(platform::ui::TreeNode& node) = 0;
};

// The library menu's commands that shape the class tree (inserting,
// renaming and deleting classes and books, recomputing a class's size) and
// those that set, change and remove the passwords of the open library and
// its classes. Each works on the library tree's selected node and updates
// the tree in place; the questions stand over the window.
class ClassEditing {
 public:
  ClassEditing(ClassEditingHost& host, toolkit::TreeView& tree, QWidget& window);

  void insertPrimaryClass();
  void insertSubClass();
  void renameSelected();
  // Also the Delete key of the library tree.
  void deleteSelected();
  void recomputeClassSize();
  void changeLibraryPassword();
  void changeSelectedPassword();
  void clearClassPasswords();

  // The last entries of the class prompts.
  const QString& primaryClassName() const { return m_primaryClassName; }
  const QString& subClassName() const { return m_subClassName; }

 private:
  store::Library& library() const;
  void insertClass(QString& remembered, const QString& prompt, bool underSelected);
  // False when a class password was refused.
  bool unlockForDeletion(qint32 id);

  ClassEditingHost& m_host;
  toolkit::TreeView& m_tree;
  QWidget& m_window;
  QString m_primaryClassName;
  QString m_subClassName;
  // The name typed for item m_busyTitleId when another program's write
  // refused it.
  qint32 m_busyTitleId = 0;
  QString m_busyTitle;
};

}  // namespace manager
