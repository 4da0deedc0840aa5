#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "browser/form_browser.h"
#include "browser/form_browser_menus.h"
#include "foundation/command_line.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "platform/docview/office_frame.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "store/ctreebook.h"
#include "store/password_prompts.h"
#include "toolkit/history_menu.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/word_position.h"

namespace {

const QString kHistoryMenuName = QStringLiteral("menu_历史书库文件s");
const QString kRootKey = QStringLiteral("1id");
constexpr qint32 kRootId = 1;
constexpr int kReadPosSelection = 4;

}  // namespace

void FormQuillmoor书库浏览器::connectLibraryCommands() {
  QObject::connect(m_command1, &QPushButton::clicked, this,
                   [this] { runCommand([this] { Command1_Click(); }); });
  onMenuCommand("menu_打开书库文件", [this] { Command1_Click(); });
  QObject::connect(m_combo1, &QComboBox::activated, this,
                   [this](int index) { runCommand([this, index] { Combo1_Click(index); }); });
  QAction* first = actionNamed(QString::fromUtf8(BrowserMenus::kHistoryItem0));
  QObject::connect(first, &QAction::triggered, this, [this, first] {
    runCommand([this, first] { menu_历史书库文件s_Click(*first); });
  });
}

// ---- Opening ----

void FormQuillmoor书库浏览器::Command1_Click() {
  try {
    const QString file = clsFilePath().getAfile(
        m_commonDialog1, QStringLiteral("Please select DB file of book Library."), true, workPath,
        ModPublic::libFileFilter);
    if (file.isEmpty()) return;
    workPath = file;
    if (execDB(file)) fillHistoryMenu();
  } catch (const std::exception& e) {
    showmsg(QString::fromUtf8(e.what()), 2);
  }
}

void FormQuillmoor书库浏览器::Combo1_Click(int index) {
  execDB(m_libHistory->at(index));
}

void FormQuillmoor书库浏览器::menu_历史书库文件s_Click(const QAction& item) {
  execDB(item.data().toString());
}

// The selection history is emptied with the library it named: its ids
// would lead into the next one.
bool FormQuillmoor书库浏览器::execDB(const QString& path) {
  try {
    // The place in the library being left is saved while its viewer still
    // holds it: with the viewers off, every reading position reads 0.
    const bool isLibrary = clsFilePath().isVORNFile(path);
    if (isLibrary) {
      addLibHistory(path);
      saveLibHistory();
      saveSettings();
    }
    m_cmedia->setCtlOff(nullptr);
    if (!isLibrary) {
      showmsg(QStringLiteral("File ") + path +
                  QStringLiteral(" is not a book Library!, can't load into the browser."),
              99);
      return false;
    }
    platform::ui::WaitCursorScope wait;
    currLibPath = path;
    if (m_selectionHistory) m_selectionHistory->clear();
    lastShownID = 0;
    if (!openLibrary(currLibPath, LibraryOpening::ByCommand)) return false;
    restoreReadPos();
    Form_Resize();
    return true;
  } catch (const std::exception& e) {
    showmsg(platform::formatFailure(QStringLiteral("execDB"), e), 2);
    return false;
  }
}

// Closes the store's library and opens `path` on it. A file that passed
// the library test and still cannot be opened leaves no library and an
// empty tree, and the store's reason in panel 2.
bool FormQuillmoor书库浏览器::openStoreOn(const QString& path, const QString& treeTable,
                                          const QString& nrTable) {
  m_cbook->closeDB();
  m_cbook->setMyDBName(path);
  m_cbook->setMyTabName(treeTabName);
  m_cbook->setMyNRTabName(nrTabName);
  clearLibraryLists();
  if (m_cbook->openDB(path, treeTable, nrTable)) return true;
  showmsg(QStringLiteral("execDB: ") + m_cbook->lastError(), 2);
  emptyLibraryTree();
  return false;
}

// Search hits, the book list and the bookmarks name records of the library
// they were read from; left in place they would lead into the next one.
void FormQuillmoor书库浏览器::clearLibraryLists() {
  m_shownKey.clear();
  m_pendingClickKey.clear();
  for (toolkit::ReportListView* list : {m_listView1, m_listView2, m_listView3}) {
    list->clear();
    list->setTag(QString());
  }
  showPane(nullptr);
}

QString FormQuillmoor书库浏览器::libraryCaption() const {
  return QStringLiteral("VORN Browser -- ") + currLibPath +
         (m_cbook->readOnly() ? QStringLiteral(" (read-only)") : QString());
}

void FormQuillmoor书库浏览器::fillLibraryTree() {
  m_cbook->book2TVWzlx(*m_tvw1, 0, Modini::libraryBackColor);
  if (m_tvw1->count() == 0) return;
  m_cbook->book2TVWsub(*m_tvw1, kRootKey, true, Modini::libraryBackColor);
  if (platform::ui::TreeNode* root = m_tvw1->find(kRootKey)) root->setExpanded(true);
}

void FormQuillmoor书库浏览器::emptyLibraryTree() {
  m_tvw1->setVisible(false);
  m_tvw1->setEnabled(false);
  m_tvw1->clear();
  m_tvw1->setEnabled(true);
  m_tvw1->setVisible(true);
}

// The library of the start: the command line's first item when it is a
// library, nothing when it is not; without items the library used last,
// opened without saving anything first (its place was read with the
// settings).
void FormQuillmoor书库浏览器::openStartLibrary() {
  clsFilePath files;
  if (ModUI::cmdLine.count > 0) {
    const QString item = ModUI::cmdLine.items.value(1);
    if (files.isVORNFile(item) && execDB(item)) {
      addLibHistory(item);
      fillHistoryMenu();
    }
    return;
  }
  if (currLibPath.isEmpty()) return;
  if (!files.isVORNFile(currLibPath)) {
    showmsg(QStringLiteral("File ") + currLibPath +
                QStringLiteral(" isn't a book lib!, can't load in."),
            99);
    return;
  }
  openLibrary(currLibPath, LibraryOpening::AtStart);
}

// The open sequence of both ways: the store on `path`, the search modes and
// the letter bar, the root's password, then, for a library a command opens,
// the settings section of its own, and the tree and the caption. A wrong
// password closes the library again and empties the tree.
bool FormQuillmoor书库浏览器::openLibrary(const QString& path, LibraryOpening how) {
  const bool byCommand = how == LibraryOpening::ByCommand;
  if (!openStoreOn(path, byCommand ? treeTabName : QString(), byCommand ? nrTabName : QString())) {
    return false;
  }
  fillSearchModes();
  setupLetterBar(false);
  qint32 root = kRootId;
  if (!ModPublic::checkRSpassword(*m_cbook, root, QString())) {
    showmsg(byCommand ? QStringLiteral("The password isn't correct!")
                      : QStringLiteral("The password Is Wrong!"),
            1);
    m_cbook->closeDB();
    emptyLibraryTree();
    return false;
  }
  if (byCommand) getIni(true);
  fillLibraryTree();
  setWindowTitle(libraryCaption());
  return true;
}

// ---- History ----

bool FormQuillmoor书库浏览器::addLibHistory(const QString& path) {
  return m_libHistory->add(path);
}

void FormQuillmoor书库浏览器::saveLibHistory() {
  if (m_libHistory->save()) fillHistoryMenu();
}

int FormQuillmoor书库浏览器::loadLibHistory() {
  return m_libHistory->load();
}

void FormQuillmoor书库浏览器::fillHistoryMenu() {
  toolkit::fillHistoryMenu(*menuNamed(QStringLiteral("menu_选择书库文件")),
                           *actionNamed(QString::fromUtf8(BrowserMenus::kHistoryItem0)),
                           m_libHistory->entries(), kHistoryMenuName,
                           QStringLiteral("Book Lib In History"), [this](QAction& item) {
                             QObject::connect(&item, &QAction::triggered, this, [this, &item] {
                               runCommand([this, &item] { menu_历史书库文件s_Click(item); });
                             });
                           });
}

// Combo1 and the menu as the window loads: every entry, the first shown,
// then the library used last.
void FormQuillmoor书库浏览器::fillHistoryCombo() {
  m_libHistory->fillBox(currLibPath);
  fillHistoryMenu();
}

// ---- Reading position ----

void FormQuillmoor书库浏览器::restoreReadPos() {
  try {
    const QString section = librarySectionToRead(currLibPath);
    Modini::iniSection = section;
    const auto id =
        static_cast<qint32>(platform::vb::Val(Modini::readIni(QStringLiteral("currBookID"))));
    if (id <= 0) return;
    gotoBookID(id, true, true);
    platform::ui::TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr || node->tag() != u"nr") return;
    Modini::iniSection = section;
    const QString pos = foundation::trimSpaces(Modini::readIni(QStringLiteral("bookPos")));
    if (!pos.isEmpty()) setReadPos(static_cast<qint32>(platform::vb::Val(pos)));
  } catch (const std::exception& e) {
    showmsg(platform::formatFailure(QStringLiteral("Postion error"), e), 1);
  }
}

bool FormQuillmoor书库浏览器::setReadPos(qint32 pos) {
  try {
    QWidget* current = m_cmedia ? m_cmedia->currentControl() : nullptr;
    if (current != nullptr && current == m_rt1) {
      m_rt1->setSelStart(pos);
      m_rt1->setSelLength(kReadPosSelection);
    } else if (auto* office = dynamic_cast<platform::docview::OfficeFrame*>(current)) {
      Modtree3::gotoWordPos(*office, pos);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

qint32 FormQuillmoor书库浏览器::getReadPos() const {
  try {
    QWidget* current = m_cmedia ? m_cmedia->currentControl() : nullptr;
    if (current == nullptr) return 0;
    if (current == m_rt1) return m_rt1->SelStart();
    if (auto* office = dynamic_cast<platform::docview::OfficeFrame*>(current)) {
      return Modtree3::getWordPos(*office);
    }
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
}
