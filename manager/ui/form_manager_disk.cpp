// The window's side of the disk pane: its menu items and what the pane asks
// of the window.

#include "bulk/ui/form_split_files.h"
#include "manager/ui/form_manager.h"
#include "platform/window_services/list_control.h"
#include "store/library.h"
#include "viewers/c_media_show.h"

void FormQuillmoor书库管理器::connectDiskCommands() {
  onMenuCommand("menu_去上级目录2", [this] { menu_去上级目录2_Click(); });
  onMenuCommand("menu_去下级目录2", [this] { menu_去下级目录2_Click(); });
  onMenuCommand("menu_刷新Dir1", [this] { menu_刷新Dir1_Click(); });
  onMenuCommand("menu_插入目录2", [this] { menu_插入目录2_Click(); });
  onMenuCommand("menu_目录改名2", [this] { menu_目录改名2_Click(); });
  onMenuCommand("menu_更改所有后缀2", [this] { menu_更改所有后缀2_Click(); });
  onMenuCommand("menu_列表当前子目录", [this] { menu_列表当前子目录_Click(); });
  onMenuCommand("menu_删除2", [this] { menu_删除2_Click(); });
  onMenuCommand("menu_查看选定目录总计", [this] { menu_查看选定目录总计_Click(); });
  onMenuCommand("menu_新建文件", [this] { menu_新建文件_Click(); });
  onMenuCommand("menu_文件改名3", [this] { menu_文件改名3_Click(); });
  onMenuCommand("menu_打开文件", [this] { menu_打开文件_Click(); });
  onMenuCommand("menu_删除3", [this] { menu_删除3_Click(); });
  onMenuCommand("menu_转换Unicode为ANSI3", [this] { m_diskPane->convertSelectedToAnsi(true); });
  onMenuCommand("menu_转换utf8到ANSI3", [this] { m_diskPane->convertSelectedToAnsi(false); });
  onMenuCommand("menu_文件列表", [this] { menu_文件列表_Click(); });
  // The split window takes the path without a test; it checks it itself.
  onMenuCommand("menu_分解文件到同目录2",
                [this] { bulk::ui::Form批量分解文件::showFor(m_diskPane->selectedFolder()); });
  onMenuCommand("menu_分解文件3", [this] {
    if (const platform::ui::ListItem* item = m_diskPane->selectedFileItem())
      bulk::ui::Form批量分解文件::showFor(item->tag());
  });
}

QString FormQuillmoor书库管理器::iconKey(const QString& extension, bool large) {
  return m_cbook->iconIndex(extension, m_cbook->useImgSize() + (large ? 16 : 0));
}

void FormQuillmoor书库管理器::openLibraryFile(const QString& path) {
  openLibrary(path);
  m_openedLibraries->rebuildMenu();
}

void FormQuillmoor书库管理器::hideViewer() {
  m_cmedia->setCtlOff(nullptr);
  m_cmedia->visiable(false);
}
