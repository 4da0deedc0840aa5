// The window's menu items, tool-bar keys and search-bar controls, each bound
// to its handler. Menu commands run through runCommand (refused while
// another command of the window runs); tool-bar keys run through
// toolbarButtonClick.

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include <QMimeData>
#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_split_files.h"
#include "manager/mod_ui.h"
#include "manager/ui/file_association_commands.h"
#include "manager/ui/form_manager_menus.h"
#include "manager/ui/private/window_builder.h"
#include "manager/ui/private/window_filters.h"
#include "platform/window_services/list_control.h"
#include "toolkit/item_drag.h"
#include "toolkit/picture_drops.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace manager {

// Binds by name from the tables below. A menu name without a matching action, or a key without a
// tool-bar row, is passed over silently, so a misspelt entry shows up only as an item that does
// nothing. To add a plain command, add a row here and the matching row in the menu or tool-bar
// table.
void FormQuillmoor书库管理器::Builder::connectCommands(Form* self) {
  using Form = FormQuillmoor书库管理器;
  using Handler = void (Form::*)();
  // The menu items whose handler is a member of the window without arguments.
  static constexpr std::pair<const char*, Handler> kMenuHandlers[] = {
      {"menu_隐藏工具条", &Form::menu_隐藏工具条_Click},
      {"menu_aboutme", &Form::menu_aboutme_Click},
      {"menu_quitAll", &Form::menu_quitAll_Click},
      // Class and book editing, passwords
      {"menu_插入总类", &Form::menu_插入总类_Click},
      {"menu_插入子类", &Form::menu_插入子类_Click},
      {"menu_改名", &Form::menu_改名_Click},
      {"menu_删除", &Form::menu_删除_Click},
      {"menu_重新计算类大小", &Form::menu_重新计算类大小_Click},
      {"menu_更改书库口令", &Form::menu_更改书库口令_Click},
      {"menu_更改选定类型口令", &Form::menu_更改选定类型口令_Click},
      {"menu_清除所有子类口令", &Form::menu_清除所有子类口令_Click},
      // Showing books and the picture viewer
      {"menu_全屏显示1", &Form::menu_全屏显示1_Click},
      {"menu_用notepad打开", &Form::menu_用notepad打开_Click},
      {"menu_showUserManual", &Form::menu_showUserManual_Click},
      {"menu_bookNotes", &Form::menu_bookNotes_Click},
      {"menu_图像扩展", &Form::menu_图像扩展_Click},
      {"menu_图片加边框", &Form::menu_图片加边框_Click},
      {"menu_缩略图浏览jpg", &Form::menu_缩略图浏览jpg_Click},
      {"menu_设为桌面墙纸", &Form::menu_设为桌面墙纸_Click},
      {"menu_exportPicToFile", &Form::menu_exportPicToFile_Click},
      // Search and text content
      {"menu_列表选定类型tvw1", &Form::menu_列表选定类型tvw1_Click},
      {"menu_编辑替换串组", &Form::menu_编辑替换串组_Click},
      {"menu_选定类替换", &Form::menu_选定类替换_Click},
      {"menu_选定类及子类全体换", &Form::menu_选定类及子类全体换_Click},
      {"menu_转换Unicode为ANSI", &Form::menu_转换Unicode为ANSI_Click},
      {"menu_转换utf8到ANSI", &Form::menu_转换utf8到ANSI_Click},
      // Library-level commands
      {"menu_新建个人资料库", &Form::menu_新建个人资料库_Click},
      {"menu_复制当前书库", &Form::menu_复制当前书库_Click},
      {"menu_整理当前书库", &Form::menu_整理当前书库_Click},
      {"menu_处理相同内容", &Form::menu_处理相同内容_Click},
      {"menu_批量修改书库内容", &Form::menu_批量修改书库内容_Click},
      {"menu_书库对拷", &Form::menu_书库对拷_Click},
      {"menu_书库列表", &Form::menu_书库列表_Click},
      // Imports and the prestored library
      {"menu_导入2", &Form::menu_导入2_Click},
      {"menu_作为快捷方式导入2", &Form::menu_作为快捷方式导入2_Click},
      {"menu_作为总目录导入选定目录", &Form::menu_作为总目录导入选定目录_Click},
      {"menu_导入3", &Form::menu_导入3_Click},
      {"menu_作为快捷方式导入3", &Form::menu_作为快捷方式导入3_Click},
      {"menu_将当前库设为预存库", &Form::menu_将当前库设为预存库_Click},
      {"menu_选定影视类文档还原", &Form::menu_选定影视类文档还原_Click},
      // The disk pane's folder menu and file menu
      {"menu_去上级目录2", &Form::menu_去上级目录2_Click},
      {"menu_去下级目录2", &Form::menu_去下级目录2_Click},
      {"menu_刷新Dir1", &Form::menu_刷新Dir1_Click},
      {"menu_插入目录2", &Form::menu_插入目录2_Click},
      {"menu_目录改名2", &Form::menu_目录改名2_Click},
      {"menu_更改所有后缀2", &Form::menu_更改所有后缀2_Click},
      {"menu_列表当前子目录", &Form::menu_列表当前子目录_Click},
      {"menu_删除2", &Form::menu_删除2_Click},
      {"menu_查看选定目录总计", &Form::menu_查看选定目录总计_Click},
      {"menu_新建文件", &Form::menu_新建文件_Click},
      {"menu_文件改名3", &Form::menu_文件改名3_Click},
      {"menu_打开文件", &Form::menu_打开文件_Click},
      {"menu_删除3", &Form::menu_删除3_Click},
      {"menu_文件列表", &Form::menu_文件列表_Click},
      {"menu_设置参数", &Form::menu_设置参数_Click},
  };

  // The tool-bar keys whose command is a member of the window.
  static constexpr std::pair<const char*, Handler> kToolHandlers[] = {
      {"about", &Form::menu_aboutme_Click},
      {"quit", &Form::menu_quitAll_Click},
      {"search", &Form::Combo4_Click},
      {"fullview", &Form::menu_全屏显示1_Click},
      {"help", &Form::menu_showUserManual_Click},
      {"options", &Form::menu_设置参数_Click},
  };

  // The viewer controls the "show ... window" items bring to the front.
  static constexpr std::pair<const char*, const char*> kViewerItems[] = {
      {"menu_显示文本文档窗口", "rt1"},  {"menu_显示DOC文档窗口", "dso1"},
      {"menu_显示图片窗口", "picture1"}, {"menu_ShowWEBFrame", "web1"},
      {"menu_ShowWMPFrame", "wmp1"},     {"menu_ShowPDFFrame", "pdf1"},
      {"menu_ShowSWFFrame", "flash1"},   {"menu_ShowRMFrame", "rm1"},
  };

  // The new-document items with the format each makes.
  static constexpr std::pair<const char*, const char*> kNewDocumentItems[] = {
      {"menu_文本文档", "txt"},
      {"menu_WORD文档", "doc"},
      {"menu_Excel文档", "xls"},
      {"menu_Powerpoint文档", "ppt"},
  };
  // The member pointer is copied into the lambda, which outlives the loop variable. onMenuCommand
  // adds the runCommand wrapping, so the handlers are passed bare.
  for (const auto& item : kMenuHandlers) {
    self->m_commands->onMenuCommand(item.first,
                                    [self, handler = item.second] { (self->*handler)(); });
  }
  // These are bare too, because toolbarButtonClick wraps them when the key is pressed. Wrapping
  // here as well would start a command inside a running one, which is refused.
  for (const auto& key : kToolHandlers) {
    self->m_commands->setToolCommand(QString::fromUtf8(key.first),
                                     [self, handler = key.second] { (self->*handler)(); });
  }
  // The lambda stores only the pointer to the control's name, which is a string literal and lasts
  // for the whole run. m_bookView is read at the click, because it does not exist yet when `build`
  // makes this binding.
  for (const auto& item : kViewerItems) {
    self->m_commands->onMenuCommand(item.first, [self, control = item.second] {
      self->m_bookView->showViewerControl(QString::fromUtf8(control));
    });
  }
  for (const auto& item : kNewDocumentItems) {
    self->m_commands->onMenuCommand(item.first, [self, format = item.second] {
      self->m_bookView->createDocument(QString::fromUtf8(format));
    });
  }
  // The reference is bound to the object itself, not to the window's pointer, so m_libraryCommands
  // must not be replaced once these commands are connected.
  LibraryCommands& library = *self->m_libraryCommands;
  self->m_commands->onMenuCommand("menu_打开书库文件",
                                  [&library] { library.openLibraryFromDialog(); });
  self->m_commands->setToolCommand(QStringLiteral("open"),
                                   [&library] { library.openLibraryFromDialog(); });
  connectOtherCommands(self);
  connectSearchBar(self);
  self->m_diskPane->connect();
  self->m_transfers->connect();
  // The tree gets the filter twice, here and on its viewport below. In a Qt scroll area the mouse
  // events go to the viewport while key events go to the widget with the focus, so one filter
  // alone would miss one of the two kinds.
  self->m_tvw1->installEventFilter(self->m_controlFilter.get());
  // The casts give the braced list a single element type, which the loop needs because the views
  // are of different classes.
  for (QAbstractScrollArea* view : {static_cast<QAbstractScrollArea*>(self->m_tvw1),
                                    static_cast<QAbstractScrollArea*>(self->m_tvw2),
                                    static_cast<QAbstractScrollArea*>(self->m_listView1)}) {
    view->viewport()->installEventFilter(self->m_controlFilter.get());
  }
}

// The commands that call other windows, components or members with arguments.
void FormQuillmoor书库管理器::Builder::connectOtherCommands(Form* self) {
  // The window is passed along because this handler is not one of its members and so cannot go
  // into the handler table.
  self->m_commands->onMenuCommand("menu_建立程序关联",
                                  [self] { ManagerCommands::menu_建立程序关联_Click(self); });
  self->m_commands->onMenuCommand("menu_清除程序关联",
                                  [self] { ManagerCommands::menu_清除程序关联_Click(self); });
  self->m_commands->onMenuCommand("menu_homepage", [] { ModUI::menu_homepage_Click(); });
  self->m_commands->setToolCommand(QStringLiteral("homepage"),
                                   [] { ModUI::menu_homepage_Click(); });
  // The folder is asked for at the click, so the window opens on the folder selected at that
  // moment.
  self->m_commands->onMenuCommand("menu_批量处理文件2", [self] {
    bulk::ui::Form批量处理文件::showFor(self->m_diskPane->selectedFolder());
  });
  self->m_commands->onMenuCommand("menu_显示查找列表窗口", [self] {
    self->m_cmedia->setCtlOff(nullptr);
    self->m_display->showPane(self->m_listView2);
  });
  // Captured by reference in the six commands below, so the tree component made in makePanes has
  // to remain the same object for as long as the menus and the tool bar can fire.
  LibraryTree& tree = *self->m_libraryTree;
  self->m_commands->onMenuCommand("menu_去上级目录", [&tree] { tree.goParentNode(); });
  self->m_commands->onMenuCommand("menu_去下一目录", [&tree] { tree.goParentNext(); });
  self->m_commands->onMenuCommand("menu_刷新当前书类", [&tree] { tree.refreshSelected(); });
  self->m_commands->onMenuCommand("menu_undo1", [&tree] { tree.rollBackSelection(); });
  self->m_commands->setToolCommand(QStringLiteral("up"), [&tree] { tree.goParentNode(); });
  self->m_commands->setToolCommand(QStringLiteral("down"), [&tree] { tree.goParentNext(); });
  self->m_commands->onMenuCommand("menu_全屏浏览",
                                  [self] { self->m_bookView->showPictureBrowser(); });
  self->m_commands->onMenuCommand("menu_建立新书库",
                                  [self] { self->m_libraryCommands->createNewLib(); });
  self->m_commands->setToolCommand(QStringLiteral("new"),
                                   [self] { self->m_libraryCommands->createNewLib(); });
  // The bool telling whether the store was asked to replace the content is dropped, as nothing
  // follows the replacement here.
  self->m_commands->onMenuCommand("menu_替换3",
                                  [self] { self->m_textCommands->replaceBookFromFile(); });
  // One method serves both conversions of the selected disk files: true reads them as Unicode,
  // false in the next binding as UTF-8.
  self->m_commands->onMenuCommand("menu_转换Unicode为ANSI3",
                                  [self] { self->m_diskPane->convertSelectedToAnsi(true); });
  self->m_commands->onMenuCommand("menu_转换utf8到ANSI3",
                                  [self] { self->m_diskPane->convertSelectedToAnsi(false); });
  // The split window takes the path without a test; it checks it itself.
  self->m_commands->onMenuCommand("menu_分解文件到同目录2", [self] {
    bulk::ui::Form批量分解文件::showFor(self->m_diskPane->selectedFolder());
  });
  self->m_commands->onMenuCommand("menu_分解文件3", [self] {
    // With no file selected the item is null and the command ends without opening the window.
    // Otherwise the item's tag is handed over as the path.
    if (const platform::ui::ListItem* item = self->m_diskPane->selectedFileItem())
      bulk::ui::Form批量分解文件::showFor(item->tag());
  });
}

// The search bar's controls and the two lists' double clicks.
void FormQuillmoor书库管理器::Builder::connectSearchBar(Form* self) {
  // Passing `self` as the context ends the connection when the window is destroyed, so the lambda
  // cannot run on a window that is gone.
  QObject::connect(self->m_command1, &QPushButton::clicked, self, [self] {
    self->m_commands->runCommand([self] { self->m_libraryCommands->openLibraryFromDialog(); });
  });
  // `activated` fires for a choice made by the user, not when code changes the current item, so
  // filling the box does not open libraries. The row number is used directly as the index into the
  // opened files: row 2 opens the file at index 2. The box and that list must therefore keep the
  // same order. For an index outside the list, value() gives a default entry instead of reading
  // past the end.
  QObject::connect(self->m_combo1, &QComboBox::activated, self, [self](int index) {
    self->m_commands->runCommand([self, index] {
      self->m_libraryCommands->openLibrary(
          self->m_libraryCommands->openedLibraries().files().value(index));
    });
  });
  // The mode chosen again searches again; Enter in the key box searches in
  // the mode shown.
  const auto search = [self] { self->m_commands->runCommand([self] { self->Combo4_Click(); }); };
  // Qt lets a slot take fewer arguments than the signal, so the same lambda serves this signal,
  // which carries an index, and returnPressed, which carries none.
  QObject::connect(self->m_combo4, &QComboBox::activated, self, search);
  QObject::connect(self->m_text1, &QLineEdit::returnPressed, self, search);
  // Not run as a command, so the box can be switched while another command is running. `clicked`
  // is not emitted by setChecked, so setting the box from code does not come here.
  QObject::connect(self->m_check1, &QCheckBox::clicked, self, [self] { self->Check1_Click(); });
  QObject::connect(self->m_listView2, &QAbstractItemView::doubleClicked, self, [self] {
    self->m_commands->runCommand([self] { self->ListView2_DblClick(); });
  });
  // Called without runCommand, unlike the double click below. The tree's own commands already run
  // inside one, and a second one started from there would be refused.
  self->m_libraryTree->setShowSelectedCommand([self] { self->tvw1_DblClick(); });
  QObject::connect(self->m_tvw1, &QAbstractItemView::doubleClicked, self,
                   [self] { self->m_commands->runCommand([self] { self->tvw1_DblClick(); }); });
}

// Call only after createViewer, which makes both the viewer and the book view used here. The
// subscription is kept in m_events with the others.
void FormQuillmoor书库管理器::Builder::connectViewerCommands(Form* self) {
  self->m_events.push_back(self->m_cmedia->keyDown.subscribe(
      [self](qint32 id, qint16& key, qint16& shift, bool& handled) {
        // A key event with another window's id is left unhandled, so that other subscribers can
        // still take it.
        if (id != self->hwnd()) return;
        if (self->m_rt1->hasFocus()) {
          self->rt1_KeyDown(key, shift);
        } else if (self->m_picture1 && self->m_picture1->hasFocus()) {
          self->picture1_KeyDown(key, shift);
        }
        // Set for each key event of this window, even when neither the text box nor the picture
        // has the focus and no handler was called.
        handled = true;
      }));
  self->m_bookView->connect();
}

// Also needs createViewer first: m_picture1 comes from there, and while it is null the picture
// accepts no drops. Each view gets its own set of handlers, and what a set leaves out is not
// handled by the window.
void FormQuillmoor书库管理器::Builder::connectDragDrop(Form* self) {
  toolkit::DragHandlers library;
  library.start = [self](QMimeData& data) { return self->tvw1_OLEStartDrag(data); };
  library.over = [self](const QMimeData& data, Qt::DropActions allowed, const QPoint& point) {
    return self->tvw1_OLEDragOver(data, allowed, point);
  };
  // The drop handler receives the data alone. The mouse position and the allowed actions reach the
  // window only through `over`, so anything that depends on where the drag is has to be worked out
  // there.
  library.drop = [self](const QMimeData& data, Qt::DropActions, const QPoint&) {
    return self->tvw1_OLEDragDrop(data);
  };
  library.complete = [self](Qt::DropAction) { self->tvw1_OLECompleteDrag(); };
  toolkit::attachDragDrop(*self->m_tvw1, std::move(library));

  // The folder tree can start a drag and take a drop like the library tree, but has no `complete`
  // handler, so the window is not told when a drag from it ends.
  toolkit::DragHandlers folders;
  folders.start = [self](QMimeData& data) { return self->tvw2_OLEStartDrag(data); };
  folders.over = [self](const QMimeData& data, Qt::DropActions allowed, const QPoint& point) {
    return self->tvw2_OLEDragOver(data, allowed, point);
  };
  folders.drop = [self](const QMimeData& data, Qt::DropActions, const QPoint&) {
    return self->tvw2_OLEDragDrop(data);
  };
  toolkit::attachDragDrop(*self->m_tvw2, std::move(folders));

  // The file list shows its files through two views, the report and the icon view, and a drag can
  // start in either. Only `start` is set, so the window handles files dragged out but not drops
  // onto the list. The handlers are built anew on each pass because they are moved away at its
  // end.
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(self->m_listView1), &self->m_listView1->iconView()}) {
    toolkit::DragHandlers files;
    files.start = [self](QMimeData& data) { return self->ListView1_OLEStartDrag(data); };
    toolkit::attachDragDrop(*view, std::move(files));
  }
  // Called even when there is no picture control, so the transfers component has to accept null
  // here.
  self->m_transfers->setPicturePane(self->m_picture1);
  if (self->m_picture1) {
    toolkit::attachPictureDrops(*self->m_picture1, [self](const QMimeData& data) {
      return self->Picture1_OLEDragDrop(data);
    });
  }
}

}  // namespace manager
