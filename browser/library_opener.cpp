#include "browser/library_opener.h"

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/widgets/wait_cursor.h"
#include "store/library.h"
#include "store/password_prompts.h"

namespace browser {

namespace {

constexpr qint32 kRootId = 1;

const QString kNoLibraryHint = QStringLiteral("No book library is open; Ctrl+O opens one.");

// Where the file dialog starts when it has not been answered yet: at the
// open library, else in the folder of the personal library.
QString dialogStart(const QString& workPath, const QString& currLibPath) {
  if (!workPath.isEmpty()) return workPath;
  if (!currLibPath.isEmpty()) return currLibPath;
  try {
    return platform::locations::userDataFolder();
  } catch (const platform::Error&) {
    return QString();
  }
}

}  // namespace

LibraryOpener::LibraryOpener(QComboBox& historyBox, Window& window)
    : m_window(window), m_history(historyBox) {}

void LibraryOpener::setTableNames(const QString& tree, const QString& nr) {
  m_treeTabName = tree.isEmpty() ? QStringLiteral("tree") : tree;
  m_nrTabName = nr.isEmpty() ? QStringLiteral("nr") : nr;
}

void LibraryOpener::openPicked(CommonDialog& dialog) {
  try {
    const QString file = clsFilePath().getAfile(
        dialog, QStringLiteral("Please select DB file of book Library."), true,
        dialogStart(m_workPath, m_currLibPath), ModPublic::libFileFilter);
    if (file.isEmpty()) return;
    m_workPath = file;
    if (execDB(file)) m_window.historyChanged();
  } catch (const std::exception& e) {
    m_window.showmsg(QString::fromUtf8(e.what()), 2);
  }
}

// The selection history is emptied with the library it named: its ids
// would lead into the next one.
bool LibraryOpener::execDB(const QString& path) {
  try {
    // The place in the library being left is saved while its viewer still
    // holds it: with the viewers off, every reading position reads 0.
    const bool isLibrary = clsFilePath().isVORNFile(path);
    if (isLibrary) {
      addLibHistory(path);
      saveLibHistory();
      m_window.saveSettings();
    }
    m_window.stopViewer();
    if (!isLibrary) {
      m_window.showmsg(QStringLiteral("File ") + path +
                           QStringLiteral(" is not a book Library!, can't load into the browser."),
                       99);
      return false;
    }
    platform::ui::WaitCursorScope wait;
    m_currLibPath = path;
    if (!openLibrary(m_currLibPath, Opening::ByCommand)) return false;
    m_window.restorePlace();
    showOpenNotice();
    // Written at once as the library used last, so that an abnormal end
    // does not forget it.
    m_window.saveSettings();
    return true;
  } catch (const std::exception& e) {
    m_window.showmsg(platform::formatFailure(QStringLiteral("execDB"), e), 2);
    return false;
  }
}

void LibraryOpener::openStartLibrary(const ModUI::cmdLineRec& commandLine) {
  clsFilePath files;
  if (commandLine.count > 0) {
    const QString item = commandLine.items.value(1);
    if (files.isVORNFile(item) && execDB(item)) {
      addLibHistory(item);
      m_window.historyChanged();
    }
    return;
  }
  if (m_currLibPath.isEmpty()) {
    openPersonalLibrary();
    return;
  }
  if (!files.isVORNFile(m_currLibPath)) {
    m_window.showmsg(QStringLiteral("File ") + m_currLibPath +
                         QStringLiteral(" isn't a book lib!, can't load in."),
                     99);
    return;
  }
  openLibrary(m_currLibPath, Opening::AtStart);
}

// A start with no library used last opens the personal library, the
// manager's first library, as a command opens one; without it the status
// says how to open one.
void LibraryOpener::openPersonalLibrary() {
  QString personal;
  try {
    personal = platform::locations::personalLibraryFile();
  } catch (const platform::Error&) {
    // no data folder, so no personal library
  }
  if (!clsFilePath().isVORNFile(personal)) {
    m_window.showmsg(kNoLibraryHint, 1);
    return;
  }
  m_currLibPath = personal;
  if (!openLibrary(personal, Opening::ByCommand)) return;
  addLibHistory(personal);
  saveLibHistory();
  m_window.historyChanged();
  m_window.restorePlace();
  showOpenNotice();
  m_window.saveSettings();
}

// The open sequence of both ways: the store on `path`, the search modes and
// the letter bar, the root's password, then, for a library a command opens,
// the settings section of its own, and the tree and the caption. A wrong
// password closes the library again and empties the tree.
bool LibraryOpener::openLibrary(const QString& path, Opening how) {
  const bool byCommand = how == Opening::ByCommand;
  store::Library& store = m_window.store();
  if (!openStoreOn(path, byCommand ? m_treeTabName : QString(),
                   byCommand ? m_nrTabName : QString())) {
    return false;
  }
  m_window.prepareForLibrary();
  qint32 root = kRootId;
  if (!ModPublic::checkRSpassword(store, root, QString())) {
    m_window.showmsg(byCommand ? QStringLiteral("The password isn't correct!")
                               : QStringLiteral("The password Is Wrong!"),
                     1);
    store.closeDB();
    m_window.emptyTree();
    return false;
  }
  if (byCommand) m_window.readLibrarySettings();
  m_window.showTree(libraryCaption());
  return true;
}

// Closes the store's library and opens `path` on it. A file that passed
// the library test and still cannot be opened leaves no library and an
// empty tree, and the store's reason in panel 2.
bool LibraryOpener::openStoreOn(const QString& path, const QString& treeTable,
                                const QString& nrTable) {
  store::Library& store = m_window.store();
  store.closeDB();
  store.setMyDBName(path);
  store.setMyTabName(m_treeTabName);
  store.setMyNRTabName(m_nrTabName);
  m_window.forgetShown();
  if (store.openDB(path, treeTable, nrTable)) return true;
  m_window.showmsg(QStringLiteral("execDB: ") + store.lastError(), 2);
  m_window.emptyTree();
  return false;
}

// In the first panel, the wide one: the reading clock takes the second.
void LibraryOpener::showOpenNotice() {
  const platform::dao::Database library = m_window.store().myDB();
  if (!library.isOpen()) return;
  const QString notice = library.notice();
  if (!notice.isEmpty()) m_window.showmsg(notice, 1);
}

QString LibraryOpener::libraryCaption() const {
  return QStringLiteral("VORN Browser -- ") + m_currLibPath +
         (m_window.store().readOnly() ? QStringLiteral(" (read-only)") : QString());
}

bool LibraryOpener::addLibHistory(const QString& path) {
  return m_history.add(path);
}

void LibraryOpener::saveLibHistory() {
  if (m_history.save()) m_window.historyChanged();
}

int LibraryOpener::loadLibHistory() {
  return m_history.load();
}

}  // namespace browser
