#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/cls_file_path.h"
#include "manager/ui/book_view.h"
#include "manager/ui/class_editing.h"
#include "manager/ui/disk_pane.h"
#include "manager/ui/library_commands.h"
#include "manager/ui/library_transfers.h"
#include "manager/ui/library_tree.h"
#include "manager/ui/manager_display.h"
#include "manager/ui/record_keys.h"
#include "manager/ui/search_pane.h"
#include "manager/ui/status_bar.h"
#include "manager/ui/text_commands.h"
#include "manager/ui/window_commands.h"
#include "platform/event.h"

class CMediaShow;
namespace store {
class Library;
}  // namespace store
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMimeData;
class QPushButton;
class QToolBar;

namespace toolkit {
class ReportListView;
class RichTextBox;
class TreeView;
}  // namespace toolkit

namespace manager {

class ManagerHosts;

// The manager's main window: the library tree on the left, one of three
// overlapping panes on the right (the path-and-file frame, the search list,
// the viewer container), the tool bar, the search bar and the status bar.
// It lives from the start's window road to the end of the program: closing
// it saves the system options, releases the shared objects and ends the
// program.
//
// The window makes its controls and components and connects them; each
// component holds the work of one part of the window, and each handler
// below forwards to the component that does its work. Other windows call it
// by member name through toolkit::mainForm() from the load to the unload.
class FormQuillmoor书库管理器 : public QMainWindow {
 public:
  FormQuillmoor书库管理器();
  ~FormQuillmoor书库管理器() override;

  // The load steps; an error ends them with "form_load: " and its
  // description in panel 1, the clock started and the splash closed.
  void Form_Load();
  // The load step the user does not see at once, run once the window has
  // been painted: the disk pane's folder scan. An error shows as
  // "form_load: " and its description in panel 1.
  void afterFirstPaint();

  // The window's handle as its store and viewer object carry it.
  qint32 hwnd() const;
  // The open library's store; null before the load.
  store::Library* cbook() const { return m_cbook.get(); }

  // The window's components.
  ManagerStatusBar& statusBar() { return *m_statusBar; }
  WindowCommands& commands() { return *m_commands; }
  ManagerDisplay& display() { return *m_display; }
  LibraryCommands& libraryCommands() { return *m_libraryCommands; }
  LibraryTree& libraryTree() { return *m_libraryTree; }
  DiskPane& diskPane() { return *m_diskPane; }
  SearchPane& searchPane() { return *m_searchPane; }
  TextCommands& textCommands() { return *m_textCommands; }
  ClassEditing& classEditing() { return *m_classEditing; }
  LibraryTransfers& transfers() { return *m_transfers; }
  BookView& bookView() { return *m_bookView; }

  // ---- Handlers of the library tree, the viewer and the tool windows ----
  void tvw1_Click() { m_libraryTree->click(); }
  void tvw1_KeyUp(int key, Qt::KeyboardModifiers modifiers);
  // Shows the book of the selected node (the tree's double click).
  void tvw1_DblClick() { m_bookView->showSelectedBook(true); }
  void fmThumb_showBookID(qint32 hwnd, qint32 id, bool& handled) {
    m_bookView->fmThumb_showBookID(hwnd, id, handled);
  }
  // A key in the text box: S with Shift, Ctrl or Alt saves the text.
  void rt1_KeyDown(int keyCode, int shift);
  // The wheel over the window while a picture is shown steps through the tree.
  void mousewhell(int wz, int wk) { m_bookView->mousewhell(wz, wk); }
  // The splitter's and the viewer object's events.
  void m_cVSplitter_formResize(std::int32_t& hwnd) { m_display->splitterResized(hwnd); }
  void cmedia_resize(qint32 hwnd, qint32 xx, bool& handled) {
    m_display->viewerResized(hwnd, xx, handled);
  }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class ManagerHosts;
  class Builder;
  class MainWindowCalls;
  class KeyPreview;
  class ControlFilter;

  // What each activation and deactivation does; run by the window's
  // activation changes.
  void Form_Activate();
  void Form_Deactivate();
  // Z with Shift, Ctrl or Alt in the text box (after its own keys) and in
  // the picture viewer sends the selected row to the prestored library.
  void picture1_KeyDown(int keyCode, int shift);

  // ---- Menu items and controls ----
  void menu_隐藏工具条_Click();
  void menu_aboutme_Click();
  void menu_quitAll_Click() { close(); }
  void menu_设置参数_Click();
  // The search in Combo4's mode for Text1's key, into ListView2.
  void Combo4_Click() { m_searchPane->search(); }
  // Goes to the selected result in the library tree.
  void ListView2_DblClick() { m_searchPane->goToSelectedResult(); }
  void Check1_Click();

  void menu_插入总类_Click() { m_classEditing->insertPrimaryClass(); }
  void menu_插入子类_Click() { m_classEditing->insertSubClass(); }
  void menu_改名_Click() { m_classEditing->renameSelected(); }
  // Also the Delete key of the library tree.
  void menu_删除_Click() { m_classEditing->deleteSelected(); }
  void menu_重新计算类大小_Click() { m_classEditing->recomputeClassSize(); }
  void menu_更改书库口令_Click() { m_classEditing->changeLibraryPassword(); }
  void menu_更改选定类型口令_Click() { m_classEditing->changeSelectedPassword(); }
  void menu_清除所有子类口令_Click() { m_classEditing->clearClassPasswords(); }

  void menu_列表选定类型tvw1_Click() { m_textCommands->listSelectedClass(); }
  void menu_编辑替换串组_Click() { m_textCommands->editReplaceDefs(); }
  void menu_选定类替换_Click() { m_textCommands->replaceInSelected(false); }
  void menu_选定类及子类全体换_Click() { m_textCommands->replaceInSelected(true); }
  void menu_转换Unicode为ANSI_Click() { m_textCommands->convertUnicodeToAnsi(); }
  void menu_转换utf8到ANSI_Click() { m_textCommands->convertUtf8ToAnsi(); }

  void menu_新建个人资料库_Click() { m_libraryCommands->createPersonalLib(); }
  void menu_复制当前书库_Click() { m_libraryCommands->duplicateLib(); }
  void menu_整理当前书库_Click() { m_libraryCommands->compactLib(); }
  void menu_处理相同内容_Click() { m_libraryCommands->showDuplicateBooks(); }
  void menu_批量修改书库内容_Click() { m_libraryCommands->showBulkForSelected(); }
  void menu_书库对拷_Click() { m_libraryCommands->showLibraryCopy(); }
  void menu_书库列表_Click() { m_libraryCommands->pickInLibrary(); }

  void menu_全屏显示1_Click() { m_bookView->showFullView(); }
  void menu_用notepad打开_Click() { m_bookView->openWithDesktop(); }
  void menu_showUserManual_Click() { m_bookView->showUserManual(); }
  void menu_bookNotes_Click() { m_bookView->showNotes(); }
  void menu_图像扩展_Click() { m_bookView->switchPictureFit(); }
  void menu_图片加边框_Click() { m_bookView->switchPictureBorder(); }
  void menu_缩略图浏览jpg_Click() { m_bookView->showThumbnails(); }
  void menu_设为桌面墙纸_Click() { m_bookView->setPictureAsWallpaper(); }
  void menu_exportPicToFile_Click() { m_bookView->exportPicture(); }

  void menu_去上级目录2_Click() { m_diskPane->goUpFolder(); }
  void menu_去下级目录2_Click() { m_diskPane->goToParentsNextFolder(); }
  void menu_刷新Dir1_Click() { m_diskPane->refreshFolder(); }
  void menu_插入目录2_Click() { m_diskPane->insertFolder(); }
  void menu_目录改名2_Click() { m_diskPane->renameFolder(); }
  void menu_更改所有后缀2_Click() { m_diskPane->changeAllExtensions(); }
  void menu_列表当前子目录_Click() { m_diskPane->listSubfolders(); }
  void menu_删除2_Click() { m_diskPane->deleteFolder(); }
  void menu_查看选定目录总计_Click() { m_diskPane->showFolderTotals(); }
  void menu_新建文件_Click() { m_diskPane->newFile(); }
  void menu_文件改名3_Click() { m_diskPane->renameFile(); }
  void menu_打开文件_Click() { m_diskPane->openFile(); }
  void menu_删除3_Click() { m_diskPane->deleteFiles(); }
  void menu_文件列表_Click() { m_diskPane->listFiles(); }

  void menu_导入2_Click() { m_transfers->importSelectedPath(false, false); }
  void menu_作为快捷方式导入2_Click() { m_transfers->importSelectedPath(false, true); }
  void menu_作为总目录导入选定目录_Click() { m_transfers->importSelectedPath(true, false); }
  void menu_导入3_Click() { m_transfers->importSelectedFiles(false); }
  void menu_作为快捷方式导入3_Click() { m_transfers->importSelectedFiles(true); }
  void menu_选定影视类文档还原_Click() { m_transfers->restoreSelectedMedia(); }
  void menu_将当前库设为预存库_Click() { m_transfers->setPrestoredFromSelection(); }

  // ---- Drags and drops ----
  bool tvw1_OLEStartDrag(QMimeData& data) { return m_transfers->startLibraryDrag(data); }
  bool tvw2_OLEStartDrag(QMimeData& data) { return m_transfers->startFolderDrag(data); }
  bool ListView1_OLEStartDrag(QMimeData& data) { return m_transfers->startFileDrag(data); }
  Qt::DropAction tvw1_OLEDragOver(const QMimeData& data, Qt::DropActions allowed,
                                  const QPoint& point) {
    return m_transfers->libraryDragOver(data, allowed, point);
  }
  Qt::DropAction tvw2_OLEDragOver(const QMimeData& data, Qt::DropActions allowed,
                                  const QPoint& point) {
    return m_transfers->folderDragOver(data, allowed, point);
  }
  Qt::DropAction tvw1_OLEDragDrop(const QMimeData& data) {
    return m_transfers->dropOnLibrary(data);
  }
  Qt::DropAction tvw2_OLEDragDrop(const QMimeData& data) { return m_transfers->dropOnFolder(data); }
  Qt::DropAction Picture1_OLEDragDrop(const QMimeData& data) {
    return m_transfers->dropOnPicture(data);
  }
  void tvw1_OLECompleteDrag() { m_transfers->libraryDragEnded(); }

  // Declared first: the components ask it until they are gone.
  std::unique_ptr<ManagerHosts> m_hosts;
  std::unique_ptr<MainWindowCalls> m_mainWindowCalls;
  std::unique_ptr<ControlFilter> m_controlFilter;
  std::unique_ptr<ManagerStatusBar> m_statusBar;
  std::unique_ptr<WindowCommands> m_commands;
  std::unique_ptr<LibraryTree> m_libraryTree;
  std::unique_ptr<DiskPane> m_diskPane;
  std::unique_ptr<SearchPane> m_searchPane;
  std::unique_ptr<ClassEditing> m_classEditing;
  std::unique_ptr<TextCommands> m_textCommands;
  std::unique_ptr<LibraryTransfers> m_transfers;
  std::unique_ptr<ManagerDisplay> m_display;
  std::unique_ptr<LibraryCommands> m_libraryCommands;
  std::unique_ptr<BookView> m_bookView;

  // The inner surface: every control below lies on it.
  QWidget* m_surface = nullptr;
  // The surface's window id, looked up once: the store's texts ask for it at
  // every book.
  mutable qint32 m_hwnd = 0;
  toolkit::TreeView* m_tvw1 = nullptr;
  toolkit::TreeView* m_tvw2 = nullptr;
  toolkit::ReportListView* m_listView1 = nullptr;
  toolkit::ReportListView* m_listView2 = nullptr;
  toolkit::RichTextBox* m_rt1 = nullptr;
  QComboBox* m_combo1 = nullptr;
  QComboBox* m_combo4 = nullptr;
  QCheckBox* m_check1 = nullptr;
  QLineEdit* m_text1 = nullptr;
  QPushButton* m_command1 = nullptr;
  QPushButton* m_command2 = nullptr;
  QWidget* m_picture2 = nullptr;
  QGroupBox* m_frame1 = nullptr;
  QFrame* m_frame2 = nullptr;
  QComboBox* m_drive1 = nullptr;
  QToolBar* m_toolbar1 = nullptr;
  QPointer<QWidget> m_picture1;
  QPointer<QWidget> m_picture3;

  std::unique_ptr<store::Library> m_cbook;
  std::unique_ptr<CMediaShow> m_cmedia;
  std::unique_ptr<KeyPreview> m_keyPreview;
  std::vector<platform::Subscription> m_events;
  CommonDialog m_commonDialog1;
  bool m_unloaded = false;
};

}  // namespace manager
