#include <QAction>
#include <QComboBox>
#include <QMenu>

#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "manager/mod_ui.h"
#include "manager/personal_library.h"
#include "manager/ui/form_manager.h"
#include "platform/docview/office_frame.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/word_position.h"

namespace {

const QString kSystemOptions = QStringLiteral("systemOptions");
const QString kCurrentLibraryKey = QStringLiteral("currDB");
const QString kDefaultLibraryName = QStringLiteral("PersonLib.ebl");
constexpr int kSelectedCharacters = 4;
constexpr qint32 kRootId = 1;

// The settings section of a library: its file title.
QString librarySection(const QString& path) {
  return clsFilePath().getFileTitleName(path);
}

}  // namespace

// ---- Opening ----

bool FormQuillmoor书库管理器::openLibrary(const QString& path) {
  if (path.isEmpty()) return false;
  try {
    if (m_cmedia) m_cmedia->setCtlOff(nullptr);
    if (!clsFilePath().isTreeBookDB(path)) {
      showmsg(QStringLiteral("File ") + path +
                  QStringLiteral(" is not a book library! can't be Loaded."),
              1);
      return false;
    }
    platform::ui::WaitCursorScope wait;
    m_cbook->closeDB();
    m_currentLibraryPath = path;
    m_openedLibraries->add(path);
    m_cbook->setMyDBName(path);
    m_cbook->setMyTabName(m_treeTableName);
    m_cbook->setMyNRTabName(m_contentTableName);
    if (!m_cbook->openDB(path, m_treeTableName, m_contentTableName)) {
      // A file that passed the table test and still cannot be opened leaves
      // no library open; the store says why.
      showmsg(m_cbook->lastError(), 2);
      m_tvw1->clear();
      return false;
    }
    m_searchPane->fillModes();
    m_run->turn();
    qint32 root = kRootId;
    if (!ModPublic::checkRSpassword(*m_cbook, root, QString())) {
      refuseLibrary();
      return false;
    }
    showOpenedLibrary();
    m_bookView->restoreReadingPosition();
    return true;
  } catch (const std::exception&) {
    showmsg(platform::currentFailureDescription(), 2);
    return false;
  }
}

// The open library's tree with its first node clicked, the caption and the
// export command.
void FormQuillmoor书库管理器::showOpenedLibrary() {
  m_libraryTree->fill();
  setWindowTitle(QStringLiteral("VORNManager -- ") + m_currentLibraryPath +
                 (m_cbook->readOnly() ? QStringLiteral(" (read-only)") : QString()));
  if (platform::ui::TreeNode* first = m_libraryTree->firstNode()) {
    m_tvw1->setSelectedNode(first);
    tvw1_Click();
  }
  QAction* exportItem = actionNamed(QStringLiteral("menu_导出"));
  exportItem->setVisible(true);
  exportItem->setEnabled(true);
}

// The library password was not given: no library stays open.
void FormQuillmoor书库管理器::refuseLibrary() {
  showmsg(QStringLiteral("Password isn't correct!"), 1);
  m_cbook->closeDB();
  m_libraryTree->empty();
}

void FormQuillmoor书库管理器::openLibraryFromDialog() {
  try {
    platform::ui::WaitCursorScope wait;
    const QString file = clsFilePath().getAfile(
        m_commonDialog1, QStringLiteral("Please Select mdb File of Book Library "), true,
        ModPublic::lastPath, ModPublic::libFileFilter);
    if (file.isEmpty()) return;
    ModPublic::lastPath = file;
    if (openLibrary(file)) m_openedLibraries->rebuildMenu();
  } catch (const std::exception&) {
    showmsg(platform::currentFailureDescription(), 2);
  }
}

// The library the window opens as it loads: the command line's first item,
// else the one used last, else, at the very first start, the personal
// library of the user's data folder, made when it is missing.
void FormQuillmoor书库管理器::openFirstLibrary() {
  if (ModUI::cmdLine.count > 0) {
    if (openLibrary(ModUI::cmdLine.items.at(1))) m_openedLibraries->rebuildMenu();
    return;
  }
  if (settingsHoldCurrentLibrary()) {
    openLibrary(m_currentLibraryPath);
    return;
  }
  const QString path = platform::locations::userDataFolder() + kDefaultLibraryName;
  if (!clsFilePath().fileExist(path) && !ManagerLibrary::createPersonalLib(path)) {
    showmsg(QStringLiteral("Personal doc lib creating <") + path + QStringLiteral("> failure!"), 1);
    return;
  }
  if (openLibrary(path)) m_openedLibraries->rebuildMenu();
}

// Whether the settings name the library used last at all, an empty name
// included.
bool FormQuillmoor书库管理器::settingsHoldCurrentLibrary() const {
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

// ---- Reading position ----
