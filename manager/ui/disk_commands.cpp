// The commands of the disk pane's folder menu (pmenu2) and file menu
// (pmenu3) that work on the disk: moving in the folder tree, creating,
// renaming, deleting, listing, totalling and converting.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringDecoder>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "manager/ui/disk_pane.h"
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

namespace manager {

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

bool refuseOpenLibrary(DiskPaneHost& host, const QString& path) {
  if (!store::holdsOpenLibrary(path)) return false;
  host.showmsg(QStringLiteral("Library <") + path + QStringLiteral("> is open, can't be changed."));
  return true;
}

// ---- Folder commands ----

void DiskPane::goUpFolder() {
  TreeNode* node = m_controls.folders.selectedNode();
  goToFolderNode(node != nullptr ? node->parent() : nullptr);
}

void DiskPane::goToParentsNextFolder() {
  TreeNode* node = m_controls.folders.selectedNode();
  TreeNode* parent = node != nullptr ? node->parent() : nullptr;
  goToFolderNode(parent != nullptr ? parent->next() : nullptr);
}

// Collapses, selects and shows `node`; nothing without one.
void DiskPane::goToFolderNode(TreeNode* node) {
  if (node == nullptr) return;
  node->setExpanded(false);
  m_controls.folders.setSelectedNode(node);
  node->ensureVisible();
  showSelectedPath();
}

void DiskPane::refreshFolder() {
  m_host.showmsg(QString(), 1);
  if (TreeNode* node = m_controls.folders.selectedNode()) refreshPathNode(*node);
}

void DiskPane::insertFolder() {
  m_host.showmsg(QString(), 1);
  m_host.showmsg(insertNewPath(m_controls.folders.selectedNode())
                     ? QStringLiteral("Insert OK.")
                     : QStringLiteral("Insert Failure."));
}

// A new folder beside the node's folder, with its node selected.
bool DiskPane::insertNewPath(TreeNode* node) {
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
    const QString key = addPathNode(newPath, parent->key());
    if (TreeNode* added = m_controls.folders.find(key)) m_controls.folders.setSelectedNode(added);
    return !key.isEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

void DiskPane::renameFolder() {
  TreeNode* node = m_controls.folders.selectedNode();
  if (node == nullptr) return;
  const QString answer =
      askFor(QStringLiteral("Please Enter a New Path Name"), QStringLiteral("Note"), node->text());
  if (answer.isEmpty()) return;
  const clsFilePath paths;
  const QString oldPath = node->tag();
  if (refuseOpenLibrary(m_host, oldPath)) return;
  const QString newPath = paths.getFilePathName(oldPath) + answer;
  if (!paths.renameFile(oldPath, newPath)) return;
  node->setText(answer);
  node->setTag(newPath);
}

// Every file directly in the folder gets the answer's extension; the first
// rename that fails ends the run, and Stop ends it after the current file.
void DiskPane::changeAllExtensions() {
  TreeNode* node = m_controls.folders.selectedNode();
  if (node == nullptr) return;
  const QString answer = askFor(QStringLiteral("Please Enter a New Extention Name"),
                                QStringLiteral("Note"), node->text());
  if (!answer.isEmpty()) {
    const QString extension = extensionOfAnswer(answer);
    const clsFilePath paths;
    QStringList files;
    const int count = paths.AllFiles(node->tag(), files, true);
    m_host.commandRun().showProgress(count);
    for (int i = 1; i <= count; ++i) {
      const QString& file = files.at(i);
      const QString target =
          paths.getFilePathName(file) + paths.getFileTitleName(file) + QLatin1Char('.') + extension;
      // A file that has the extension already keeps its name.
      const bool renamed = target == file || (!refuseOpenLibrary(m_host, file) &&
                                              !paths.getFileTitleName(file).isEmpty() &&
                                              paths.renameFile(file, target));
      if (!renamed) return;
      m_host.commandRun().setProgress(i);
      m_host.commandRun().turn();
      if (m_host.commandRun().stopRequested()) break;
    }
  }
  m_host.showmsg(QString(), 1);
  refreshPathNode(*node);
}

void DiskPane::listSubfolders() {
  const QString folder = selectedFolder();
  if (folder.isEmpty()) return;
  QStringList names;
  const int count = clsFilePath().getAllPathInPath(folder, names, false);
  QString text;
  for (int i = 1; i <= count; ++i) text += names.at(i) + kCrLf;
  filePaths().shellShowText(text);
}

void DiskPane::deleteFolder() {
  TreeNode* node = m_controls.folders.selectedNode();
  if (node == nullptr) return;
  platform::ui::WaitCursorScope wait;
  const QString path = node->tag();
  const QString failure = QStringLiteral("Path <") + path + QStringLiteral("> deleting failure!");
  try {
    if (!confirmed(QStringLiteral("Sure Need to delete <") + path + QStringLiteral(">?"))) return;
    if (refuseOpenLibrary(m_host, path)) return;
    // The root of the tree is a drive's root: never deleted.
    if (node->parent() == nullptr || !clsFilePath().deletePath(path, true)) {
      m_host.showmsg(failure);
      return;
    }
    m_controls.folders.remove(node->key());
    m_host.showmsg(QStringLiteral("Path <") + path + QStringLiteral("> deleted."));
  } catch (const std::exception&) {
    m_host.showmsg(failure);
  }
}

// Files, folders and bytes below the folder in one walk that lets the window
// run its events after each folder; Stop ends it there and the total shows
// what was counted.
void DiskPane::showFolderTotals() {
  const QString folder = selectedFolder();
  if (folder.isEmpty()) return;
  FolderTotals totals;
  m_host.commandRun().showProgress(0);
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    addFolderTotals(fd, totals, [this] {
      m_host.commandRun().turn();
      return m_host.commandRun().stopRequested();
    });
  }
  m_host.showmsg(QString::number(totals.files) + QStringLiteral(" files, ") +
                 QString::number(totals.folders) + QStringLiteral(" sub paths, ") +
                 QStringLiteral(" total size is ") + clsFilePath().lenKstrDbl(totals.bytes));
}

// ---- File commands ----

void DiskPane::newFile() {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const QString answer =
      askFor(QStringLiteral("Please Enter A New File Name"), QStringLiteral("note"), item->text());
  if (answer.isEmpty()) return;
  const clsFilePath paths;
  paths.createNullFile(paths.getFilePathName(item->tag()) + answer);
  refreshFileList();
}

void DiskPane::renameFile() {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const QString answer =
      askFor(QStringLiteral("Please Enter A New File Name"), QStringLiteral("note"), item->text());
  if (answer.isEmpty()) return;
  const clsFilePath paths;
  const QString oldPath = item->tag();
  if (!refuseOpenLibrary(m_host, oldPath))
    paths.renameFile(oldPath, paths.getFilePathName(oldPath) + answer);
  item->setText(answer);
  refreshFileList();
}

void DiskPane::openFile() {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  const clsFilePath paths;
  paths.shellShowFile(item->tag(), paths.getFilePathName(item->tag()), m_host.hwnd());
}

void DiskPane::deleteFiles() {
  try {
    QStringList texts;
    const int count = Modtree3::getSelectedTexts(m_controls.files, texts);
    const QStringList names = count > 0 ? texts.mid(1, count) : QStringList();
    if (!confirmed(QStringLiteral("Sure Need to delete file <") + names.join(QStringLiteral(", ")) +
                   QStringLiteral(">?"))) {
      return;
    }
    const clsFilePath paths;
    for (int i = 1; i <= m_controls.files.count(); ++i) {
      ListItem* item = m_controls.files.item(i);
      if (!item->isSelected() || refuseOpenLibrary(m_host, item->tag())) continue;
      paths.delFile(item->tag(), true);
    }
    refreshFileList();
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("delete files error: ") + platform::currentFailureDescription());
  }
}

// Only a file that holds the expected encoding is rewritten, in one atomic
// step: UTF-16 LE that starts with its mark FF FE, or valid UTF-8. Any other
// file keeps its bytes.
void DiskPane::convertSelectedToAnsi(bool fromUtf16) {
  ListItem* item = selectedFileItem();
  if (item == nullptr) return;
  platform::ui::WaitCursorScope wait;
  const QString path = item->tag();
  const QString failure = QStringLiteral("doc <") + path + QStringLiteral("> converting failure!");
  try {
    const clsFilePath paths;
    if (paths.getFileExtName(path).toLower() != u"txt" || !paths.fileExist(path)) {
      m_host.showmsg(failure);
      return;
    }
    if (refuseOpenLibrary(m_host, path)) return;
    // An empty file is left alone without a message.
    if (QFileInfo(path).size() == 0) return;
    QByteArray bytes;
    const bool expected = paths.loadBinFile(path, bytes) > 0 &&
                          (fromUtf16 ? bytes.startsWith("\xFF\xFE") : isPlainUtf8(bytes));
    const int length = !expected   ? 0
                       : fromUtf16 ? paths.unicode2ANSI(bytes)
                                   : paths.UTF82ANSI(bytes);
    if (length == 0 || paths.saveBinFile(path, bytes) == 0) {
      m_host.showmsg(failure);
      return;
    }
    refreshFileList();
    m_host.showmsg(QStringLiteral("doc <") + path + QStringLiteral("> converted."));
  } catch (const std::exception&) {
    m_host.showmsg(failure);
  }
}

void DiskPane::listFiles() {
  try {
    m_host.showmsg(QString(), 1);
    QString text;
    for (int i = 1; i <= m_controls.files.count(); ++i)
      text += m_controls.files.shownItem(i)->text() + kCrLf;
    filePaths().shellShowText(text);
    m_host.showmsg(QString::number(m_controls.files.count()) + QStringLiteral(" files."));
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("file list error: ") + platform::currentFailureDescription());
  }
}

}  // namespace manager
