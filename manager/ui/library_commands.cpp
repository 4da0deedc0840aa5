#include "manager/ui/library_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QWidget>

#include "bulk/ui/form_bulk_library.h"
#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/replace_question.h"
#include "manager/mod_ui.h"
#include "manager/personal_library.h"
#include "manager/ui/library_tree.h"
#include "manager/ui/record_keys.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/compact_library.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/core/command_run.h"
#include "toolkit/form_basics.h"
#include "toolkit/tree_view.h"
#include "tools/class_picker.h"
#include "tools/form_copy_each_other.h"
#include "tools/form_dup_books.h"

namespace manager {

namespace {

const QString kSystemOptions = QStringLiteral("systemOptions");
const QString kCurrentLibraryKey = QStringLiteral("currDB");
constexpr qint32 kRootId = 1;

// The folder of `lastPath` (the part before its last "/", without "/" at its
// end), where a personal library is proposed; "" stands for the root folder.
QString personalLibraryFolder(const QString& lastPath) {
  QString folder = lastPath.left(qMax(lastPath.lastIndexOf(QLatin1Char('/')), 0));
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

const QString kTreeTableName = QStringLiteral("tree");
const QString kContentTableName = QStringLiteral("nr");

}  // namespace

LibraryCommands::LibraryCommands(LibraryCommandsHost& host, const Controls& controls)
    : m_host(host),
      m_tree(controls.tree),
      m_window(controls.window),
      m_commonDialog1(controls.dialog),
      m_openedLibraries(
          controls.history, controls.historyMenu, controls.firstHistoryItem,
          [this](const QString& path) { m_host.runCommand([this, path] { openLibrary(path); }); }) {
}

store::Library& LibraryCommands::library() const {
  return *m_host.cbook();
}

// ---- Opening ----

bool LibraryCommands::openLibrary(const QString& path) {
  if (path.isEmpty()) return false;
  try {
    m_host.switchViewerOff();
    if (!clsFilePath().isTreeBookDB(path)) {
      m_host.showmsg(QStringLiteral("File ") + path +
                         QStringLiteral(" is not a book library! can't be Loaded."),
                     1);
      return false;
    }
    platform::ui::WaitCursorScope wait;
    library().closeDB();
    m_currentLibraryPath = path;
    m_openedLibraries.add(path);
    library().setMyDBName(path);
    library().setMyTabName(kTreeTableName);
    library().setMyNRTabName(kContentTableName);
    if (!library().openDB(path, kTreeTableName, kContentTableName)) {
      // A file that passed the table test and still cannot be opened leaves
      // no library open; the store says why.
      m_host.showmsg(library().lastError(), 2);
      m_tree.clear();
      return false;
    }
    m_host.fillSearchModes();
    m_host.commandRun().turn();
    qint32 root = kRootId;
    if (!ModPublic::checkRSpassword(library(), root, QString())) {
      refuseLibrary();
      return false;
    }
    showOpenedLibrary();
    m_host.restoreReadingPosition();
    return true;
  } catch (const std::exception&) {
    m_host.showmsg(platform::currentFailureDescription(), 2);
    return false;
  }
}

// The open library's tree with its first node clicked, the caption and the
// export command.
void LibraryCommands::showOpenedLibrary() {
  m_host.libraryTree().fill();
  m_window.setWindowTitle(QStringLiteral("VORNManager -- ") + m_currentLibraryPath +
                          (library().readOnly() ? QStringLiteral(" (read-only)") : QString()));
  // What a library opened read-only leaves out, or why it opened so.
  const QString notice = library().myDB().notice();
  if (!notice.isEmpty()) m_host.showmsg(notice, 2);
  if (platform::ui::TreeNode* first = m_host.libraryTree().firstNode()) {
    m_tree.setSelectedNode(first);
    m_host.tvw1_Click();
  }
  QAction* exportItem = m_host.actionNamed(QStringLiteral("menu_导出"));
  exportItem->setVisible(true);
  exportItem->setEnabled(true);
}

// The library password was not given: no library stays open.
void LibraryCommands::refuseLibrary() {
  m_host.showmsg(QStringLiteral("Password isn't correct!"), 1);
  library().closeDB();
  m_host.libraryTree().empty();
}

void LibraryCommands::openLibraryFromDialog() {
  try {
    platform::ui::WaitCursorScope wait;
    const QString file = clsFilePath().getAfile(
        m_commonDialog1, QStringLiteral("Please Select mdb File of Book Library "), true,
        ModPublic::lastPath, ModPublic::libFileFilter);
    if (file.isEmpty()) return;
    ModPublic::lastPath = file;
    if (openLibrary(file)) m_openedLibraries.rebuildMenu();
  } catch (const std::exception&) {
    m_host.showmsg(platform::currentFailureDescription(), 2);
  }
}

// The library the window opens as it loads: the command line's first item,
// else the one used last, else, at the very first start, the personal
// library of the user's data folder, made when it is missing.
void LibraryCommands::openFirstLibrary() {
  if (ModUI::cmdLine.count > 0) {
    if (openLibrary(ModUI::cmdLine.items.at(1))) m_openedLibraries.rebuildMenu();
    return;
  }
  if (settingsHoldCurrentLibrary()) {
    openLibrary(m_currentLibraryPath);
    return;
  }
  const QString path = platform::locations::personalLibraryFile();
  if (!clsFilePath().fileExist(path) && !ManagerLibrary::createPersonalLib(path)) {
    m_host.showmsg(
        QStringLiteral("Personal doc lib creating <") + path + QStringLiteral("> failure!"), 1);
    return;
  }
  if (openLibrary(path)) m_openedLibraries.rebuildMenu();
}

// Whether the settings name the library used last at all, an empty name
// included.
bool LibraryCommands::settingsHoldCurrentLibrary() const {
  if (!cini) return false;
  cini->setSection(kSystemOptions);
  std::vector<QString> keys;
  int count = 0;
  cini->EnumerateCurrentSection(keys, count);
  for (int i = 1; i <= count; ++i) {
    if (keys[i].compare(kCurrentLibraryKey, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// An empty reason clears panel 2, so no reason of an earlier failure stays
// beside this one (a refused overwrite has none).
void LibraryCommands::showFailure(const QString& text, const QString& reason) {
  m_host.showmsg(text, 1);
  m_host.showmsg(reason, 2);
}

// ---- New, personal and duplicated libraries ----

// A target that is a library this program holds open is refused before the
// store is asked: making a library over it would delete an open library.
QString LibraryCommands::createNewLib() {
  try {
    // The store asks its own question before it replaces a file.
    const foundation::OwnReplaceQuestion storeAsks;
    const QString file =
        clsFilePath().getAfile(m_commonDialog1, QStringLiteral("Please Input New Lib File Name"),
                               false, ModPublic::lastPath, ModPublic::libFileFilter);
    if (file.isEmpty() || m_host.refuseOpenLibrary(file)) return QString();
    if (!library().createBookMDB(file, kTreeTableName, kContentTableName)) {
      showFailure(QStringLiteral("Creating lib <") + file + QStringLiteral("> failure!"),
                  library().lastError());
      return QString();
    }
    m_host.showmsg(QStringLiteral("Lib <") + file + QStringLiteral("> created!"), 1);
    m_openedLibraries.add(file);
    m_openedLibraries.rebuildMenu();
    openLibrary(file);
    return file;
  } catch (const std::exception&) {
    m_host.showmsg(platform::currentFailureDescription(), 2);
    return QString();
  }
}

// The dialog starts at the proposed file: its folder, and the name put in as
// the dialog's last answer (getAfile offers that in a folder).
void LibraryCommands::createPersonalLib() {
  try {
    m_commonDialog1.FileName = QLatin1String(platform::locations::kPersonalLibraryName);
    // The store asks its own question before it replaces a file.
    const foundation::OwnReplaceQuestion storeAsks;
    const QString file = clsFilePath().getAfile(
        m_commonDialog1, QStringLiteral("Please Select A New Personal Doc Lib Name"), false,
        personalLibraryFolder(ModPublic::lastPath) + QLatin1Char('/'), ModPublic::libFileFilter);
    if (file.isEmpty() || m_host.refuseOpenLibrary(file)) return;
    QString reason;
    if (!ManagerLibrary::createPersonalLib(file, &reason)) {
      showFailure(
          QStringLiteral("Personal doc lib creating <") + file + QStringLiteral("> failure!"),
          reason);
      return;
    }
    m_host.showmsg(QStringLiteral("Personal docment lib <") + file + QStringLiteral("> created!"),
                   1);
    m_openedLibraries.add(file);
    m_openedLibraries.rebuildMenu();
    openLibrary(file);
  } catch (const std::exception&) {
    m_host.showmsg(platform::currentFailureDescription(), 2);
  }
}

// The copy empties the target's tables first, so the open library, or any
// other this program holds open, is refused as the target.
void LibraryCommands::duplicateLib() {
  try {
    // An open library is refused before the question whether to replace it.
    const QString title = QStringLiteral("Please Select A New Lib File Name");
    const foundation::OwnReplaceQuestion askedBelow;
    const QString file = clsFilePath().getAfile(m_commonDialog1, title, false, ModPublic::lastPath,
                                                ModPublic::libFileFilter);
    if (file.isEmpty() || m_host.refuseOpenLibrary(file)) return;
    if (QFileInfo::exists(file) && !foundation::askToReplace(file, title)) return;
    if (!library().dupicateDB(file, kTreeTableName, kContentTableName)) {
      showFailure(QStringLiteral("New Lib <") + file + QStringLiteral("> Dupicated Failure!"),
                  library().lastError());
      return;
    }
    m_host.showmsg(QStringLiteral("New Lib <") + file + QStringLiteral("> Dupicated."), 1);
  } catch (const std::exception&) {
    m_host.showmsg(platform::currentFailureDescription(), 2);
  }
}

// ---- Compaction ----

// The library is compacted closed and opened again in the window; the row
// selected before is walked to and shown. The compaction's text is shown
// after the reopening, whose tree click and book writes panel 1 too, so that
// a refusal stays readable.
void LibraryCommands::compactLib() {
  try {
    platform::ui::WaitCursorScope wait;
    if (platform::ui::prompter().msgBox(QStringLiteral("Are you sure want to compact the library?"),
                                        platform::ui::vbYesNo,
                                        QStringLiteral("Warning!")) != platform::ui::vbYes) {
      return;
    }
    const qint32 remembered = m_host.libraryTree().selectedRowID();
    m_host.libraryTree().empty();
    const QString file = library().myDBName();
    const QString text = store::compactCurrLib(library());
    m_host.showmsg(text, 1);
    openLibrary(file);
    if (remembered != 0) m_host.gotoBookID(remembered, true);
    m_host.showmsg(text, 1);
  } catch (const std::exception&) {
    m_host.showmsg(platform::currentFailureDescription(), 2);
  }
}

// ---- The library tools on the window's store ----

void LibraryCommands::showDuplicateBooks() {
  tools::Form处理相同内容& window = tools::Form处理相同内容::instance();
  window.setCbook(library());
  toolkit::form::showOverOwner(window, m_window);
}

void LibraryCommands::showBulkForSelected() {
  const qint32 id = m_host.libraryTree().selectedRowID();
  if (id == 0) return;
  showBulkLibraryWindow(library(), id);
}

void LibraryCommands::showLibraryCopy() {
  const qint32 id = m_host.libraryTree().selectedRowID();
  if (id == 0) return;
  tools::Form书库对拷& window = tools::Form书库对拷::instance();
  window.setCtreebook(library());
  window.setSelectedID(id);
  toolkit::form::showOverOwner(window, m_window);
}

// The pick is walked to and selected even when it is the selected row, so
// it is scrolled into view again.
void LibraryCommands::pickInLibrary() {
  const qint32 id = m_host.libraryTree().selectedRowID();
  if (id == 0) return;
  const qint32 picked = tools::pickInLibrary(library(), id).id;
  if (picked == 0) return;
  library().gotoSelectedID(&m_tree, picked);
  platform::ui::TreeNode* node = m_tree.find(idToKey(picked));
  if (node == nullptr) return;
  m_tree.setSelectedNode(node);
  node->ensureVisible();
}

bool LibraryCommands::showBulkLibraryWindow(store::Library& store, std::int32_t booklxid) {
  bulk::ui::Form批量修改书库& form = bulk::ui::Form批量修改书库::instance();
  form.setCbook(store);
  form.setBooklxid(booklxid);
  form.show();
  form.raise();
  form.activateWindow();
  return true;
}

// The store was reopened by another window on another file (or closed after
// a refused password): the tree, caption, history and current library follow
// it as an open of that file does, so the tree holds no keys of the old one.
bool LibraryCommands::libraryStoreChanged() {
  try {
    m_currentLibraryPath = library().myDBName();
    m_openedLibraries.add(m_currentLibraryPath);
    m_openedLibraries.rebuildMenu();
    if (!library().openOK()) {
      m_tree.clear();
      return true;
    }
    m_host.fillSearchModes();
    showOpenedLibrary();
    return true;
  } catch (const std::exception&) {
    m_host.showmsg(platform::currentFailureDescription(), 2);
    return true;
  }
}

}  // namespace manager
