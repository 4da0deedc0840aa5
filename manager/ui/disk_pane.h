#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QObject;
class QPushButton;

namespace platform::ui {
class ListItem;
class TreeNode;
}  // namespace platform::ui

namespace toolkit {
class CommandRun;
class KeyedIconList;
class ReportListView;
class TreeView;
}  // namespace toolkit

namespace manager {

// What the disk pane asks of the window that holds it.
class DiskPaneHost {
 public:
  virtual ~DiskPaneHost() = default;
  // Status text into panel 1 to 3 (0 means 1), or a message box (99).
  virtual void showmsg(const QString& text, int panel = 0) = 0;
  // Runs `command` unless another command of the window runs (then false).
  virtual bool runCommand(const std::function<void()>& command) = 0;
  // The busy guard, Stop, status turns and progress of the window's commands.
  virtual toolkit::CommandRun& commandRun() = 0;
  virtual qint32 hwnd() const = 0;
  virtual QMenu* menuNamed(const QString& name) const = 0;
  virtual QAction* actionNamed(const QString& name) const = 0;
  // Runs `command` through runCommand when the menu item `name` is chosen.
  virtual void onMenuCommand(const char* name, std::function<void()> command) = 0;
  virtual void setToolCommand(const QString& key, std::function<void()> command) = 0;
  // The key of the library's picture for files with `extension` ("drv" and
  // "path" for drives and folders), in the small or the large size.
  virtual QString iconKey(const QString& extension, bool large) = 0;
  // Opens a library file the user chose in the pane.
  virtual void openLibraryFile(const QString& path) = 0;
  // Hides the viewer so that the pane can be brought to the front.
  virtual void hideViewer() = 0;
};

// The disk pane (Frame1): the drive list Drive1, the folder tree tvw2 filled
// one level at a time, the file list ListView1 in its four views, their
// mouse, keyboard and label-edit events, and the commands of the folder menu
// (pmenu2) and the file menu (pmenu3). The window makes the controls; the
// pane fills and drives them. The path box (Text1) shows the folder or file
// last clicked.
class DiskPane {
 public:
  struct Controls {
    QGroupBox& frame;
    QComboBox& drives;
    toolkit::TreeView& folders;
    toolkit::ReportListView& files;
    QLineEdit& pathBox;
    QPushButton& showButton;
  };
  DiskPane(DiskPaneHost& host, const Controls& controls);
  ~DiskPane();
  DiskPane(const DiskPane&) = delete;
  DiskPane& operator=(const DiskPane&) = delete;

  // The controls as the window's load prepares them: columns, image lists,
  // selection and label options, the drives (the home folder's chosen).
  void prepare(toolkit::KeyedIconList& smallIcons, toolkit::KeyedIconList& largeIcons);
  // The folder tree and the file list of the chosen drive, in report view
  // and sorted ascending.
  void fill();
  // The controls' events and the menu items and tool-bar key of the pane.
  void connect();

  // ---- The folder tree ----
  // Nodes keyed "1k", "2k"... from pathNodeCount, each folder's full path in
  // its Tag, filled one level at a time.
  void setTvwRoot(const QString& root);
  void settvwsub(const QString& path, const QString& parentKey);
  // The key of the new node; "" on an error.
  QString addPathNode(const QString& path, const QString& parentKey);
  void showSelectedPath();
  void refreshPathNode(platform::ui::TreeNode& node);
  // The number of folder nodes keyed so far: keys are never used twice.
  int pathNodeCount() const { return m_pathNodeCount; }
  // The selected folder's path; "" without one.
  QString selectedFolder() const;
  platform::ui::TreeNode* selectedFolderNode() const;

  // ---- The file list ----
  // One item per regular file of `path`, keyed "1k", "2k"... in name order
  // without regard to case, the full path in its Tag.
  void setlvw(const QString& path);
  void refreshFileList();
  // 0 large icons, 1 small icons, 2 list, 3 report.
  void setFileListView(int mode);
  void arrangeFileList(bool descending);
  void fileListColumnClick(int column);
  void toggleAutoArrange();
  // The selected (current) file's item, or null.
  platform::ui::ListItem* selectedFileItem() const;
  // Brings the pane to the front over the other right-hand panes.
  void show();

  // ---- Folder commands (pmenu2) ----
  void goUpFolder();
  // The folder after the selected one's parent.
  void goToParentsNextFolder();
  void refreshFolder();
  void insertFolder();
  void renameFolder();
  void changeAllExtensions();
  void listSubfolders();
  void deleteFolder();
  void showFolderTotals();

  // ---- File commands (pmenu3) ----
  void newFile();
  void renameFile();
  void openFile();
  void deleteFiles();
  // Rewrites the selected text file in the ANSI code page from UTF-16 LE
  // (`fromUtf16`) or from UTF-8.
  void convertSelectedToAnsi(bool fromUtf16);
  void listFiles();

 private:
  class Events;

  void driveChosen(int index);
  void fileListDoubleClick();
  bool keyDown(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
  // After a key in the folder tree: the click handling when the key moved
  // the selection from the node keyed `before` (the selection when the key
  // went down), or opens a folder not yet filled with Right.
  void folderTreeKeyUp(int key, const std::optional<QString>& before);
  void fileLabelEdited(const QString& text);
  void folderLabelEdited(const QString& text);
  void setFileListWallPaper();
  void goToFolderNode(platform::ui::TreeNode* node);
  bool insertNewPath(platform::ui::TreeNode* node);
  void connectViewMenu();
  void connectCommands();

  DiskPaneHost& m_host;
  Controls m_controls;
  std::unique_ptr<Events> m_events;
  int m_pathNodeCount = 0;
};

// True, with a status text, when `path` is a library open in this program,
// which must not be renamed, replaced or deleted.
bool refuseOpenLibrary(DiskPaneHost& host, const QString& path);

}  // namespace manager
