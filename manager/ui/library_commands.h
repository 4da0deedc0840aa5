#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>

#include "manager/ui/opened_libraries.h"
#include "manager/ui/window_part_host.h"

class QAction;
class QComboBox;
class QMenu;
class QWidget;
struct CommonDialog;

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class TreeView;
}  // namespace toolkit

namespace manager {

class LibraryTree;

// What the library commands ask of the window that holds them.
class LibraryCommandsHost : public WindowPartHost {
 public:
  virtual ~LibraryCommandsHost() = default;
  // Runs `command` unless another command of the window runs (then false).
  virtual bool runCommand(const std::function<void()>& command) = 0;
  virtual QAction* actionNamed(const QString& name) const = 0;
  // Whether `path` is a library this program holds open, said in panel 1.
  virtual bool refuseOpenLibrary(const QString& path) = 0;
  virtual LibraryTree& libraryTree() = 0;
  // The library tree's click on the selected node.
  virtual void tvw1_Click() = 0;
  virtual std::optional<bool> gotoBookID(std::int32_t id, bool showit) = 0;
  // The viewer's control switched off before another library opens.
  virtual void switchViewerOff() = 0;
  // The search modes offered for the open library.
  virtual void fillSearchModes() = 0;
  // The reading position kept for the open library, shown again.
  virtual void restoreReadingPosition() = 0;
};

// The main window's commands on whole library files: opening a library
// behind its password (from the dialog, the history, the command line, the
// settings), the libraries opened during the run, making new and personal
// libraries, duplicating and compacting the open one, and the library tools
// that borrow the window's store.
class LibraryCommands {
 public:
  struct Controls {
    toolkit::TreeView& tree;
    // The window: its caption names the open library.
    QWidget& window;
    CommonDialog& dialog;
    // The history box (Combo1), the history menu and its first item.
    QComboBox& history;
    QMenu& historyMenu;
    QAction& firstHistoryItem;
  };
  LibraryCommands(LibraryCommandsHost& host, const Controls& controls);

  // Opens `path` behind its library password and shows its top node with
  // the root's children; false, with a status text, when it cannot.
  bool openLibrary(const QString& path);
  // The file dialog's library, opened; the history menu rebuilt after it.
  void openLibraryFromDialog();
  // The library the window opens as it loads: the command line's first
  // item, else the one used last, else, at the very first start, the
  // personal library of the user's data folder, made when it is missing.
  void openFirstLibrary();
  OpenedLibraries& openedLibraries() { return m_openedLibraries; }
  const QString& currentLibraryPath() const { return m_currentLibraryPath; }
  void setCurrentLibraryPath(const QString& path) { m_currentLibraryPath = path; }

  // Asks for a file, makes an empty library there and opens it; the file,
  // "" when none was made.
  QString createNewLib();
  void createPersonalLib();
  void duplicateLib();
  void compactLib();

  // The library tools on the window's store and the selected row.
  void showDuplicateBooks();
  void showBulkForSelected();
  void showLibraryCopy();
  void pickInLibrary();
  // Shows the bulk library window on `store`, starting at `booklxid`.
  bool showBulkLibraryWindow(store::Library& store, std::int32_t booklxid);
  // The store was reopened by another window on another file, or closed:
  // the tree, caption, history and current library follow it.
  bool libraryStoreChanged();

 private:
  store::Library& library() const;
  void showOpenedLibrary();
  // The library password was not given: no library stays open.
  void refuseLibrary();
  // Whether the settings name the library used last at all, an empty name
  // included.
  bool settingsHoldCurrentLibrary() const;
  // A failure text in panel 1 and the store's reason in panel 2.
  void showFailure(const QString& text, const QString& reason);

  LibraryCommandsHost& m_host;
  toolkit::TreeView& m_tree;
  QWidget& m_window;
  CommonDialog& m_commonDialog1;
  OpenedLibraries m_openedLibraries;
  QString m_currentLibraryPath;
};

}  // namespace manager
