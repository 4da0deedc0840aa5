#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>

#include "manager/ui/prestored_library.h"
#include "manager/ui/window_part_host.h"
#include "store/command_summary.h"

namespace store {
class Library;
}  // namespace store
class QMimeData;
class QPoint;

namespace platform::ui {
class TreeNode;
}  // namespace platform::ui

namespace toolkit {
class ReportListView;
class TreeView;
}  // namespace toolkit

namespace manager {

// What the library's imports, exports and drops ask of the window that holds
// them.
class LibraryTransfersHost : public WindowPartHost {
 public:
  virtual ~LibraryTransfersHost() = default;
  // Runs `command` unless another command of the window runs (then false).
  virtual bool runCommand(const std::function<void()>& command) = 0;
  virtual qint32 hwnd() const = 0;
  // Runs `command` through runCommand when the menu item `name` is chosen.
  virtual void onMenuCommand(const char* name, std::function<void()> command) = 0;
  virtual void setToolCommand(const QString& key, std::function<void()> command) = 0;
  // Panel 2's count of rows the last command left out.
  virtual void showLeftOut(qint32 leftOut, const QString& noun) = 0;
  virtual void clearStatusPanel() = 0;
  // Walks the library tree to row `id`, opening the classes above it, and
  // selects it (showing it when `showit`).
  virtual std::optional<bool> gotoBookID(std::int32_t id, bool showit) = 0;
  // A class node's children read behind its password check; false when the
  // password was refused.
  virtual bool loadChildren(platform::ui::TreeNode& node, const QString& title) = 0;
  virtual bool reloadClass(platform::ui::TreeNode& node) = 0;
  // The disk pane's selected folder, which holds the files imported by name.
  virtual QString selectedDiskFolder() const = 0;
  // The disk pane shown again after an export wrote into folder node
  // `folder`, or (null) into the listed folder.
  virtual void refreshDiskPane(platform::ui::TreeNode* folder) = 0;
  // Shows the picture file `file` in the viewer.
  virtual void showPictureFile(const QString& file) = 0;
};

// The ways into and out of the open library: disk folders and files imported
// (as books, links or protected media), media books restored, rows exported
// into a disk folder or copied into the prestored library, and the drags and
// drops of the library tree, the disk panes and the picture pane. The window
// makes the controls; the transfers read their selections and bring the
// library tree up to date.
class LibraryTransfers {
 public:
  struct Controls {
    toolkit::TreeView& libraryTree;
    toolkit::TreeView& folderTree;
    toolkit::ReportListView& fileList;
  };
  LibraryTransfers(LibraryTransfersHost& host, const Controls& controls);

  // The menu items and tool-bar keys the window has no handler of.
  void connect();
  // Where dropped pictures are shown (may be null).
  void setPicturePane(QWidget* pane) { m_picturePane = pane; }

  // ---- Import ----
  // Imports the folder `path` with everything below it as a class under the
  // class of the node `targetKey` (a book's key stands for its class), or
  // under the root when `asPrimary`; files of the same title and format in
  // that class are updated. With `aslink` each file becomes a link book. The
  // tree then selects the folder's class. False when an error stopped it or
  // the target class's password was refused.
  bool importPath(const QString& targetKey, const QString& path, bool asPrimary, bool aslink);
  // Imports names 1 to `count` of `names` (full paths begin with "/", other
  // names lie in the folder selected in the folder tree) as new books of the
  // class of `targetKey`; the tree then selects the last book made. False
  // when the key is empty, an error stopped it or the class's password was
  // refused.
  bool importFiles(const QString& targetKey, const QStringList& names, qint32 count, bool aslink);
  // The selected folder imported under the selected row's class (or the
  // root when `asPrimary`); nothing without both selections.
  void importSelectedPath(bool asPrimary, bool aslink);
  // The selected files of the file list imported into the selected row's
  // class.
  void importSelectedFiles(bool aslink);

  // ---- Media protect mode ----
  // Imports the folder `path` as media books under the class of node `key`
  // (a book standing for its class), or under the root when `asPrimary`;
  // false when the user said No or an error stopped it.
  bool importMediaPath(const QString& key, const QString& path, bool asPrimary);
  // Asks for a folder and imports it as media books under the root.
  void importMediaTool();
  // Writes the stored heads back into the files of the media books of the
  // selected class (a book's class) and the classes below it.
  void restoreSelectedMedia();
  // The same for a selected media book; otherwise says what to select.
  void restoreMediaTool();
  // Protects book `id`'s file again when it is a media book.
  void encodeMedia(std::int32_t id);

  // ---- Export ----
  // Exports the library row of `key` into the folder of the disk node
  // (null: none selected).
  void exportItemToPath(const QString& key, platform::ui::TreeNode* diskNode);
  // The open library's selected class (a book's class) made the prestored
  // library's target.
  void setPrestoredFromSelection();
  // Copies row `id` with its subtree under the prestored row; true when a
  // row was copied.
  bool exportToPrestoredLib(qint32 id);
  // The selected row of the library tree sent to the prestored library.
  void exportSelectedToPrestoredLib();
  PrestoredLibrary& prestoredLibrary() { return m_prestored; }

  // ---- Drag and drop ----
  // The drag starts: false, and no drag, when there is nothing to drag.
  bool startLibraryDrag(QMimeData& data);
  bool startFolderDrag(QMimeData& data);
  bool startFileDrag(QMimeData& data);
  // The effect of a drop with the pointer at `point` (the tree's viewport
  // pixels); the library tree's drop highlight follows the pointer, the
  // folder tree's only for a library-tree drag.
  Qt::DropAction libraryDragOver(const QMimeData& data, Qt::DropActions allowed,
                                 const QPoint& point);
  Qt::DropAction folderDragOver(const QMimeData& data, Qt::DropActions allowed,
                                const QPoint& point);
  // The drops, onto the drop-highlight node; their effect.
  Qt::DropAction dropOnLibrary(const QMimeData& data);
  Qt::DropAction dropOnFolder(const QMimeData& data);
  Qt::DropAction dropOnPicture(const QMimeData& data);
  // A library-tree drag has ended.
  void libraryDragEnded();
  // The control the last drag began in: "tvw1", "tvw2" or "listview1";
  // empty before the first and after a library-tree drag.
  const QString& dragSource() const { return m_dragSource; }
  // Class `id`'s children read again behind its password check, and its
  // node expanded; a refused password leaves the node as it was.
  void refreshClassNode(qint32 id);

 private:
  void connectMenus();
  store::Library& book() const;
  qint32 importTargetClass(const QString& targetKey);
  bool unlockImportTarget(qint32 id);
  void selectImported(qint32 id, const QString& doneText);
  void restoreMediaOf(qint32 id);
  Qt::DropAction moveInLibraryTree(const QMimeData& data, const QString& targetKey);
  Qt::DropAction importDropped(const QMimeData& data, const QString& targetKey);
  store::CommandSummary withProgress(int total, const std::function<void()>& work);
  // The same with the bar's total counted by `countTotal` once the command
  // runs, so a count over a large class lets messages run.
  store::CommandSummary withProgress(const std::function<int()>& countTotal,
                                     const std::function<void()>& work);

  LibraryTransfersHost& m_host;
  Controls m_controls;
  QPointer<QWidget> m_picturePane;
  PrestoredLibrary m_prestored;
  QString m_dragSource;
};

}  // namespace manager
