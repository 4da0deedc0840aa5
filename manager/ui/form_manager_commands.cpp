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

#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_split_files.h"
#include "manager/mod_ui.h"
#include "manager/ui/file_association_commands.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/form_manager_menus.h"
#include "platform/window_services/list_control.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

// Binds names to handlers in three stages: the tables, the commands that need arguments, and the
// search bar with the components' own connections. The menus, the controls and the components must
// exist before it runs, since it looks up actions by name and dereferences the members. Call it
// once, because each further call would connect the menu items and controls again.
void FormQuillmoor书库管理器::connectCommands() {
  using Form = FormQuillmoor书库管理器;
  using Handler = void (Form::*)();
  // The menu items whose handler is a member of the window without arguments.
  static constexpr std::pair<const char*, Handler> kMenuHandlers[] = {
      {"menu_隐藏工具条", &Form::menu_隐藏工具条_Click},
      {"menu_aboutme", &Form::menu_aboutme_Click},
      {"menu_quitAll", &Form::menu_quitAll_Click},
      {"menu_打开书库文件", &Form::openLibraryFromDialog},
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
      {"open", &Form::openLibraryFromDialog},    {"about", &Form::menu_aboutme_Click},
      {"quit", &Form::menu_quitAll_Click},       {"search", &Form::Combo4_Click},
      {"fullview", &Form::menu_全屏显示1_Click}, {"help", &Form::menu_showUserManual_Click},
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
  // Both lookups are dereferenced at once, so the menu table must contain these two names. A
  // library picked from the history comes back as a path and is opened through runCommand; the
  // inner lambda holds its own copy of that path.
  m_openedLibraries = std::make_unique<OpenedLibraries>(
      *m_combo1, *menuNamed(QStringLiteral("menu_选择书库文件")),
      *actionNamed(QString::fromUtf8(ManagerMenus::kHistoryItem0)),
      [this](const QString& path) { runCommand([this, path] { openLibrary(path); }); });
  // Each lambda copies the member pointer, so it does not depend on the loop variable. Choosing
  // "menu_改名", for example, goes through runCommand to menu_改名_Click and on to renameSelected of
  // the class editing component.
  for (const auto& item : kMenuHandlers) {
    onMenuCommand(item.first, [this, handler = item.second] { (this->*handler)(); });
  }
  // Some commands have both a menu item and a tool key, such as menu_全屏显示1 and "fullview". The two
  // tables are separate, so a changed handler has to be changed in both.
  for (const auto& key : kToolHandlers) {
    setToolCommand(QString::fromUtf8(key.first),
                   [this, handler = key.second] { (this->*handler)(); });
  }
  // The second text is the control's name as showViewerControl receives it: "menu_显示图片窗口" passes
  // "picture1". The captured pointer refers to a string literal and stays valid after this
  // function returns.
  for (const auto& item : kViewerItems) {
    onMenuCommand(item.first, [this, control = item.second] {
      m_bookView->showViewerControl(QString::fromUtf8(control));
    });
  }
  // The format travels as text, so "menu_WORD文档" calls createDocument with "doc". A further format
  // needs a row here and a menu item of the same name.
  for (const auto& item : kNewDocumentItems) {
    onMenuCommand(item.first, [this, format = item.second] {
      m_bookView->createDocument(QString::fromUtf8(format));
    });
  }
  connectOtherCommands();
  connectSearchBar();
  m_diskPane->connect();
  m_transfers->connect();
  // Key events reach the tree itself, while mouse and drop events reach the viewport of a scroll
  // area. That is why tvw1 is filtered here and its viewport again in the loop below.
  m_tvw1->installEventFilter(this);
  // The casts give the list one element type; without them the differing pointer types could not
  // form it.
  for (QAbstractScrollArea* view :
       {static_cast<QAbstractScrollArea*>(m_tvw1), static_cast<QAbstractScrollArea*>(m_tvw2),
        static_cast<QAbstractScrollArea*>(m_listView1)}) {
    view->viewport()->installEventFilter(this);
  }
}

// The commands that call other windows, components or members with arguments.
void FormQuillmoor书库管理器::connectOtherCommands() {
  onMenuCommand("menu_建立程序关联", [this] { ManagerCommands::menu_建立程序关联_Click(this); });
  onMenuCommand("menu_清除程序关联", [this] { ManagerCommands::menu_清除程序关联_Click(this); });
  onMenuCommand("menu_homepage", [] { ModUI::menu_homepage_Click(); });
  setToolCommand(QStringLiteral("homepage"), [] { ModUI::menu_homepage_Click(); });
  // The folder is read when the item is chosen, not when it is bound, so the window opens for the
  // selection of that moment.
  onMenuCommand("menu_批量处理文件2",
                [this] { bulk::ui::Form批量处理文件::showFor(m_diskPane->selectedFolder()); });
  onMenuCommand("menu_显示查找列表窗口", [this] {
    // The viewer object is used only when the item is chosen, so it may still be missing while
    // commands are bound but must exist by the first click.
    m_cmedia->setCtlOff(nullptr);
    showPane(m_listView2);
  });
  // The lambdas below capture this reference by reference, which binds them to the LibraryTree
  // object and not to the local name. They stay valid after the return for as long as
  // m_libraryTree keeps the same object.
  LibraryTree& tree = *m_libraryTree;
  onMenuCommand("menu_去上级目录", [&tree] { tree.goParentNode(); });
  onMenuCommand("menu_去下一目录", [&tree] { tree.goParentNext(); });
  onMenuCommand("menu_刷新当前书类", [&tree] { tree.refreshSelected(); });
  onMenuCommand("menu_undo1", [&tree] { tree.rollBackSelection(); });
  setToolCommand(QStringLiteral("up"), [&tree] { tree.goParentNode(); });
  setToolCommand(QStringLiteral("down"), [&tree] { tree.goParentNext(); });
  onMenuCommand("menu_全屏浏览", [this] { m_bookView->showPictureBrowser(); });
  onMenuCommand("menu_建立新书库", [this] { createNewLib(); });
  setToolCommand(QStringLiteral("new"), [this] { createNewLib(); });
  onMenuCommand("menu_替换3", [this] { replaceBookFromFile(); });
  // The flag tells the two conversions apart: true for the Unicode item, false for the UTF-8 item.
  onMenuCommand("menu_转换Unicode为ANSI3", [this] { m_diskPane->convertSelectedToAnsi(true); });
  onMenuCommand("menu_转换utf8到ANSI3", [this] { m_diskPane->convertSelectedToAnsi(false); });
  // The split window takes the path without a test; it checks it itself.
  onMenuCommand("menu_分解文件到同目录2",
                [this] { bulk::ui::Form批量分解文件::showFor(m_diskPane->selectedFolder()); });
  onMenuCommand("menu_分解文件3", [this] {
    // With no file selected the pointer is null and the command does nothing. Otherwise the item's
    // tag, not its displayed text, is passed as the path.
    if (const platform::ui::ListItem* item = m_diskPane->selectedFileItem())
      bulk::ui::Form批量分解文件::showFor(item->tag());
  });
}

// The search bar's controls and the two lists' double clicks.
void FormQuillmoor书库管理器::connectSearchBar() {
  QObject::connect(m_command1, &QPushButton::clicked, this,
                   [this] { runCommand([this] { openLibraryFromDialog(); }); });
  // Qt emits activated only for a choice by the user, so filling the box or setting its index in
  // code opens nothing. The row number indexes files(), so the box and that list must keep the
  // same order.
  QObject::connect(m_combo1, &QComboBox::activated, this, [this](int index) {
    runCommand([this, index] { openLibrary(m_openedLibraries->files().value(index)); });
  });
  // The mode chosen again searches again; Enter in the key box searches in
  // the mode shown.
  const auto search = [this] { runCommand([this] { Combo4_Click(); }); };
  QObject::connect(m_combo4, &QComboBox::activated, this, search);
  QObject::connect(m_text1, &QLineEdit::returnPressed, this, search);
  // Reacts to clicks only, so setting the box from code does not run the handler. Unlike its
  // neighbours it bypasses runCommand and therefore also works while another command runs.
  QObject::connect(m_check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  QObject::connect(m_listView2, &QTreeWidget::itemDoubleClicked, this,
                   [this] { runCommand([this] { ListView2_DblClick(); }); });
  // The tree gets the plain handler, without runCommand around it, whereas the double click below
  // is refused while another command runs.
  m_libraryTree->setShowSelectedCommand([this] { tvw1_DblClick(); });
  QObject::connect(m_tvw1, &QAbstractItemView::doubleClicked, this,
                   [this] { runCommand([this] { tvw1_DblClick(); }); });
}
