/*
 * Declares the single object that stands behind the host interfaces of the manager's components. A
 * component sees only its own interface, while the object behind it reaches the window and,
 * through it, the other components. Where several interfaces ask for the same function, one
 * override here answers them all: cbook serves the status bar and the search pane alike. The
 * object keeps no state but the reference to the window, so its answers follow the window's
 * members as they are at the time of the call.
 */
#pragma once

#include "manager/ui/book_view.h"
#include "manager/ui/class_editing.h"
#include "manager/ui/disk_pane.h"
#include "manager/ui/library_commands.h"
#include "manager/ui/library_transfers.h"
#include "manager/ui/library_tree.h"
#include "manager/ui/manager_display.h"
#include "manager/ui/search_pane.h"
#include "manager/ui/status_bar.h"
#include "manager/ui/text_commands.h"
#include "manager/ui/window_commands.h"

namespace manager {

// The declaration is enough here because only a reference is stored; the source file includes the
// full window class to reach its members.
class FormQuillmoor书库管理器;

// What the manager's window does for each component it holds: one object
// answers every component through the window and its other components.
class ManagerHosts final : public DiskPaneHost,
                           public SearchPaneHost,
                           public LibraryTransfersHost,
                           public BookViewHost,
                           public LibraryTreeHost,
                           public StatusBarHost,
                           public WindowCommandsHost,
                           public ClassEditingHost,
                           public TextCommandsHost,
                           public LibraryCommandsHost,
                           public DisplayHost {
 public:
  // The window must outlive this object. Construction only binds the reference and touches no
  // component, so it may come before the components are made.
  explicit ManagerHosts(FormQuillmoor书库管理器& window) : m_window(window) {}

  // What every component asks.
  void showmsg(const QString& text, int panel = 0) override;
  bool runCommand(const std::function<void()>& command) override;
  toolkit::CommandRun& commandRun() override;
  qint32 hwnd() const override;
  // Null before a library is open, so callers that can run that early must check it.
  store::Library* cbook() const override;
  QMenu* menuNamed(const QString& name) const override;
  QAction* actionNamed(const QString& name) const override;
  void onMenuCommand(const char* name, std::function<void()> command) override;
  void setToolCommand(const QString& key, std::function<void()> command) override;
  void showLeftOut(qint32 leftOut, const QString& noun) override;
  void clearStatusPanel() override;
  std::optional<bool> gotoBookID(std::int32_t id, bool showit) override;

  // The disk pane.
  QString iconKey(const QString& extension, bool large) override;
  // Opens the library and then brings the history menu up to date.
  void openLibraryFile(const QString& path) override;
  void hideViewer() override;

  // The search pane.
  qint32 selectedRowID() const override;
  void goToRecord(qint32 id) override;
  void clearPanesForResults() override;
  toolkit::KeyedIconList* iconList(bool large) override;

  // The transfers.
  bool loadChildren(platform::ui::TreeNode& node, const QString& title) override;
  bool reloadClass(platform::ui::TreeNode& node) override;
  QString selectedDiskFolder() const override;
  // A null folder refreshes the file list instead of a folder node.
  void refreshDiskPane(platform::ui::TreeNode* folder) override;
  void showPictureFile(const QString& file) override;

  // The book view.
  const QString& currentLibraryPath() const override;
  void tvw1_Click() override;
  int openClassNode(platform::ui::TreeNode& node) override;
  bool unlockClassesAbove(qint32 id) override;
  void showPane(QWidget* pane) override;
  void hidePanesBut(QWidget* kept) override;
  void hideListPanes() override;
  void recordSelection(qint32 id) override;
  void updateRingCaret(qint32 id, qint32 caret) override;

  // The library tree.
  void showClassPanes() override;

  // The class editing.
  void restoreSelectedMedia() override;

  // The library commands.
  bool refuseOpenLibrary(const QString& path) override;
  LibraryTree& libraryTree() override;
  // Does nothing while there is no viewer object.
  void switchViewerOff() override;
  void fillSearchModes() override;
  void restoreReadingPosition() override;

  // The display.
  void setCurrentLibraryPath(const QString& path) override;
  void saveLibraryHistory() override;
  // Does nothing when there is no book view, so the unload can call it after a load that ended
  // early.
  void saveReadingPosition() override;
  void redrawShownPicture() override;

 private:
  FormQuillmoor书库管理器& m_window;
};

}  // namespace manager
