// The commands of the disk pane's folder menu (pmenu2) and file menu
// (pmenu3) that work on the disk: moving in the folder tree, creating,
// renaming, deleting, listing, totalling and converting.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringDecoder>

#include "bulk/ui/form_split_files.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/open_libraries.h"
#include "toolkit/core/command_run.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ui::ListItem;
using platform::ui::TreeNode;

const QString kCrLf = QStringLiteral("\r\n");

QString askFor(const QString& prompt, const QString& title, const QString& preset) {
  return platform::ui::prompter().inputBox(prompt, title, preset);
}

bool confirmed(const QString& question) {
  return platform::ui::prompter().msgBox(question, platform::ui::vbYesNo,
                                         QStringLiteral("Worning!")) == platform::ui::vbYes;
}

// The object that writes the temporary files the desktop shows.
clsFilePath& filePaths() {
  if (ModUI::cfilePath) return *ModUI::cfilePath;
  static clsFilePath own;
  return own;
}

// The extension an answer asks for: the text after its first "." (txt,
// .txt and tar.gz give txt, txt and gz).
QString extensionOfAnswer(const QString& answer) {
  const qsizetype dot = answer.indexOf(QLatin1Char('.'));
  return dot < 0 ? answer : answer.mid(dot + 1);
}

// Valid UTF-8 without zero bytes, which the conversion would cut off.
bool isPlainUtf8(const QByteArray& bytes) {
  if (bytes.contains('\0')) return false;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

// Totals of a folder tree, walked without following symbolic links.
struct FolderTotals {
  qint64 files = 0;
  qint64 folders = 0;
  double bytes = 0;
};

// Adds what lies below the open folder `fd` to `totals`, depth first;
// `stop` is asked after each folder. An unreadable folder adds nothing.
bool addFolderTotals(int fd, FolderTotals& totals, const std::function<bool()>& stop) {
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return true;
  }
  bool goOn = true;
  while (goOn) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) {
      ++totals.files;
      totals.bytes += static_cast<double>(info.st_size);
    } else if (S_ISDIR(info.st_mode)) {
      ++totals.folders;
      const int sub = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) goOn = addFolderTotals(sub, totals, stop);
      goOn = goOn && !stop();
    }
  }
  ::closedir(dir);
  return goOn;
}

}  // namespace

bool FormQuillmoor书库管理器::refuseOpenLibrary(const QString& path) {
  if (!store::holdsOpenLibrary(path)) return false;
  showmsg(QStringLiteral("Library <") + path + QStringLiteral("> is open, can't be changed."));
  return true;
}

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
  onMenuCommand("menu_转换Unicode为ANSI3", [this] { convertSelectedToAnsi(true); });
  onMenuCommand("menu_转换utf8到ANSI3", [this] { convertSelectedToAnsi(false); });
  onMenuCommand("menu_文件列表", [this] { menu_文件列表_Click(); });
  // The split window takes the path without a test; it checks it itself.
  onMenuCommand("menu_分解文件到同目录2",
                [this] { bulk::ui::Form批量分解文件::showFor(selectedFolder()); });
  onMenuCommand("menu_分解文件3", [this] {
    if (ListItem* item = selectedFileItem()) bulk::ui::Form批量分解文件::showFor(item->tag());
  });
}

// ---- Folder commands ----

void FormQuillmoor书库管理器::menu_去上级目录2_Click() {
  TreeNode* node = m_tvw2->selectedNode();
  goToFolderNode(node != nullptr ? node->parent() : nullptr);
}

void FormQuillmoor书库管理器::menu_去下级目录2_Click() {
  TreeNode* node = m_tvw2->selectedNode();
  TreeNode* parent = node != nullptr ? node->parent() : nullptr;
  goToFolderNode(parent != nullptr ? parent->next() : nullptr);
}

// Collapses, selects and shows `node`; nothing without one.
void FormQuillmoor书库管理器::goToFolderNode(TreeNode* node) {
  if (node == nullptr) return;
  node->setExpanded(false);
  m_tvw2->setSelectedNode(node);
  node->ensureVisible();
  showSelectedPath();
}

void FormQuillmoor书库管理器::menu_刷新Dir1_Click() {
  showmsg(QString(), 1);
  if (TreeNode* node = m_tvw2->selectedNode()) refreshPathNode(*m_tvw2, *node);
}

void FormQuillmoor书库管理器::menu_插入目录2_Click() {
  showmsg(QString(), 1);
  showmsg(insertNewPath(m_tvw2->selectedNode()) ? QStringLiteral("Insert OK.")
                                                : QStringLiteral("Insert Failure."));
}

// A new folder beside the node's folder, with its node selected.
bool FormQuillmoor书库管理器::insertNewPath(TreeNode* node) {
  try {
    TreeNode* parent = node != nullptr ? node->parent() : nullptr;
    if (parent == nullptr) return false;
    const QString answer = askFor(QStringLiteral("Please Enter a New Path Name"),
                                  QStringLiteral("Note"), node->text());
    if (answer.isEmpty()) return false;
    QString folder = parent->tag();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString newPath = folder + answer;
    if (!clsFilePath().createPath(newPath)) return false;
    const QString key = addPathNode(*m_tvw2, newPath, parent->key());
    if (TreeNode* added = m_tvw2->find(key)) m_tvw2->setSelectedNode(added);
    return !key.isEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

void FormQuillmoor书库管理器::menu_目录改名2_Click() {
  TreeNode* node = m_tvw2->selectedNode();
  if (node == nullptr) return;
  const QString answer =
      askFor(QStringLiteral("Please Enter a New Path Name"), QStringLiteral("Note"), node->text());
  if (answer.isEmpty()) return;
  const clsFilePath paths;
  const QString oldPath = node->tag();
  if (refuseOpenLibrary(oldPath)) return;
  const QString newPath = paths.getFilePathName(oldPath) + answer;
  if (!paths.renameFile(oldPath, newPath)) return;
  node->setText(answer);
  node->setTag(newPath);
}

// Every file directly in the folder gets the answer's extension; the first
// rename that fails ends the run, and Stop ends it after the current file.
void FormQuillmoor书库管理器::menu_更改所有后缀2_Click() {
  TreeNode* node = m_tvw2->selectedNode();
  if (node == nullptr) return;
  const QString answer = askFor(QStringLiteral("Please Enter a New Extention Name"),
                                QStringLiteral("Note"), node->text());
  if (!answer.isEmpty()) {
    const QString extension = extensionOfAnswer(answer);
    const clsFilePath paths;
    QStringList files;
    const int count = paths.AllFiles(node->tag(), files, true);
    showProgress(count);
    for (int i = 1; i <= count; ++i) {
      const QString& file = files.at(i);
      const QString target =
          paths.getFilePathName(file) + paths.getFileTitleName(file) + QLatin1Char('.') + extension;
      // A file that has the extension already keeps its name.
      const bool renamed =
          target == file || (!refuseOpenLibrary(file) && !paths.getFileTitleName(file).isEmpty() &&
                             paths.renameFile(file, target));
      if (!renamed) return;
      setProgress(i);
      m_run->turn();
      if (stopRequested()) break;
    }
  }
  showmsg(QString(), 1);
  refreshPathNode(*m_tvw2, *node);
}

void FormQuillmoor书库管理器::menu_列表当前子目录_Click() {
  const QString folder = selectedFolder();
  if (folder.isEmpty()) return;
  QStringList names;
  const int count = clsFilePath().getAllPathInPath(folder, names, false);
  QString text;
  for (int i = 1; i <= count; ++i) text += names.at(i) + kCrLf;
  filePaths().shellShowText(text);
}

void FormQuillmoor书库管理器::menu_删除2_Click() {
  TreeNode* node = m_tvw2->selectedNode();
  if (node == nullptr) return;
  platform::ui::WaitCursorScope wait;
  const QString path = node->tag();
  const QString failure = QStringLiteral("Path <") + path + QStringLiteral("> deleting failure!");
  try {
    if (!confirmed(QStringLiteral("Sure Need to delete <") + path + QStringLiteral(">?"))) return;
    if (refuseOpenLibrary(path)) return;
    // The root of the tree is a drive's root: never deleted.
    if (node->parent() == nullptr || !clsFilePath().deletePath(path, true)) {
      showmsg(failure);
      return;
    }
    m_tvw2->remove(node->key());
    showmsg(QStringLiteral("Path <") + path + QStringLiteral("> deleted."));
  } catch (const std::exception&) {
    showmsg(failure);
  }
}

// Files, folders and bytes below the folder in one walk that lets the window
// run its events after each folder; Stop ends it there and the total shows
// what was counted.
void FormQuillmoor书库管理器::menu_查看选定目录总计_Click() {
  const QString folder = selectedFolder();
  if (folder.isEmpty()) return;
  FolderTotals totals;
  showProgress(0);
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    addFolderTotals(fd, totals, [this] {
      m_run->turn();
      return stopRequested();
    });
  }
  showmsg(QString::number(totals.files) + QStringLiteral(" files, ") +
          QString::number(totals.folders) + QStringLiteral(" sub paths, ") +
          QStringLiteral(" total size is ") + clsFilePath().lenKstrDbl(totals.bytes));
}

// ---- File commands ----

void FormQuillmoor书库管理器::menu_新建文件_Click() {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const QString answer =
      askFor(QStringLiteral("Please Enter A New File Name"), QStringLiteral("note"), item->text());
  if (answer.isEmpty()) return;
  const clsFilePath paths;
  paths.createNullFile(paths.getFilePathName(item->tag()) + answer);
  refreshFileList();
}

void FormQuillmoor书库管理器::menu_文件改名3_Click() {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const QString answer =
      askFor(QStringLiteral("Please Enter A New File Name"), QStringLiteral("note"), item->text());
  if (answer.isEmpty()) return;
  const clsFilePath paths;
  const QString oldPath = item->tag();
  if (!refuseOpenLibrary(oldPath))
    paths.renameFile(oldPath, paths.getFilePathName(oldPath) + answer);
  item->setText(answer);
  refreshFileList();
}

void FormQuillmoor书库管理器::menu_打开文件_Click() {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const clsFilePath paths;
  paths.shellShowFile(item->tag(), paths.getFilePathName(item->tag()), hwnd());
}

void FormQuillmoor书库管理器::menu_删除3_Click() {
  try {
    QStringList texts;
    const int count = Modtree3::getSelectedTexts(*m_listView1, texts);
    const QStringList names = count > 0 ? texts.mid(1, count) : QStringList();
    if (!confirmed(QStringLiteral("Sure Need to delete file <") + names.join(QStringLiteral(", ")) +
                   QStringLiteral(">?"))) {
      return;
    }
    const clsFilePath paths;
    for (int i = 1; i <= m_listView1->count(); ++i) {
      ListItem* item = m_listView1->item(i);
      if (!item->isSelected() || refuseOpenLibrary(item->tag())) continue;
      paths.delFile(item->tag(), true);
    }
    refreshFileList();
  } catch (const std::exception&) {
    showmsg(QStringLiteral("delete files error: ") + platform::currentFailureDescription());
  }
}

// Only a file that holds the expected encoding is rewritten, in one atomic
// step: UTF-16 LE that starts with its mark FF FE, or valid UTF-8. Any other
// file keeps its bytes.
void FormQuillmoor书库管理器::convertSelectedToAnsi(bool fromUtf16) {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  platform::ui::WaitCursorScope wait;
  const QString path = item->tag();
  const QString failure = QStringLiteral("doc <") + path + QStringLiteral("> converting failure!");
  try {
    const clsFilePath paths;
    if (paths.getFileExtName(path).toLower() != u"txt" || !paths.fileExist(path)) {
      showmsg(failure);
      return;
    }
    if (refuseOpenLibrary(path)) return;
    // An empty file is left alone without a message.
    if (QFileInfo(path).size() == 0) return;
    QByteArray bytes;
    const bool expected = paths.loadBinFile(path, bytes) > 0 &&
                          (fromUtf16 ? bytes.startsWith("\xFF\xFE") : isPlainUtf8(bytes));
    const int length = !expected   ? 0
                       : fromUtf16 ? paths.unicode2ANSI(bytes)
                                   : paths.UTF82ANSI(bytes);
    if (length == 0 || paths.saveBinFile(path, bytes) == 0) {
      showmsg(failure);
      return;
    }
    refreshFileList();
    showmsg(QStringLiteral("doc <") + path + QStringLiteral("> converted."));
  } catch (const std::exception&) {
    showmsg(failure);
  }
}

void FormQuillmoor书库管理器::menu_文件列表_Click() {
  try {
    showmsg(QString(), 1);
    QString text;
    for (int i = 1; i <= m_listView1->count(); ++i)
      text += m_listView1->shownItem(i)->text() + kCrLf;
    filePaths().shellShowText(text);
    showmsg(QString::number(m_listView1->count()) + QStringLiteral(" files."));
  } catch (const std::exception&) {
    showmsg(QStringLiteral("file list error: ") + platform::currentFailureDescription());
  }
}
