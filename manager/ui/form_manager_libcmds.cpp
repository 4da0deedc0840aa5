// The main window's commands on whole library files (new, personal,
// duplicate, compact) and the menu commands that open the library tools on
// the window's store.

#include <QAction>
#include <QFileInfo>

#include "bulk/ui/form_bulk_library.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "foundation/replace_question.h"
#include "manager/personal_library.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/private/manager_hosts.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/compact_library.h"
#include "store/library.h"
#include "toolkit/tree_view.h"
#include "tools/class_picker.h"
#include "tools/form_copy_each_other.h"
#include "tools/form_dup_books.h"

namespace {

const QString kPersonalLibraryName = QStringLiteral("PersonLib.ebl");

// The folder of `lastPath` (the part before its last "/", without "/" at its
// end), where a personal library is proposed; "" stands for the root folder.
QString personalLibraryFolder(const QString& lastPath) {
  QString folder = lastPath.left(qMax(lastPath.lastIndexOf(QLatin1Char('/')), 0));
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

}  // namespace

// An empty reason clears panel 2, so no reason of an earlier failure stays
// beside this one (a refused overwrite has none).
void FormQuillmoor书库管理器::showFailure(const QString& text, const QString& reason) {
  showmsg(text, 1);
  showmsg(reason, 2);
}

// ---- New, personal and duplicated libraries ----

// A target that is a library this program holds open is refused before the
// store is asked: making a library over it would delete an open library.
QString FormQuillmoor书库管理器::createNewLib() {
  try {
    // The store asks its own question before it replaces a file.
    const foundation::OwnReplaceQuestion storeAsks;
    const QString file =
        clsFilePath().getAfile(m_commonDialog1, QStringLiteral("Please Input New Lib File Name"),
                               false, ModPublic::lastPath, ModPublic::libFileFilter);
    if (file.isEmpty() || refuseOpenLibrary(*m_hosts, file)) return QString();
    if (!m_cbook->createBookMDB(file, m_treeTableName, m_contentTableName)) {
      showFailure(QStringLiteral("Creating lib <") + file + QStringLiteral("> failure!"),
                  m_cbook->lastError());
      return QString();
    }
    showmsg(QStringLiteral("Lib <") + file + QStringLiteral("> created!"), 1);
    m_openedLibraries->add(file);
    m_openedLibraries->rebuildMenu();
    openLibrary(file);
    return file;
  } catch (const std::exception&) {
    showmsg(platform::currentFailureDescription(), 2);
    return QString();
  }
}

// The dialog starts at the proposed file: its folder, and the name put in as
// the dialog's last answer (getAfile offers that in a folder).
void FormQuillmoor书库管理器::menu_新建个人资料库_Click() {
  try {
    m_commonDialog1.FileName = kPersonalLibraryName;
    // The store asks its own question before it replaces a file.
    const foundation::OwnReplaceQuestion storeAsks;
    const QString file = clsFilePath().getAfile(
        m_commonDialog1, QStringLiteral("Please Select A New Personal Doc Lib Name"), false,
        personalLibraryFolder(ModPublic::lastPath) + QLatin1Char('/'), ModPublic::libFileFilter);
    if (file.isEmpty() || refuseOpenLibrary(*m_hosts, file)) return;
    QString reason;
    if (!ManagerLibrary::createPersonalLib(file, &reason)) {
      showFailure(
          QStringLiteral("Personal doc lib creating <") + file + QStringLiteral("> failure!"),
          reason);
      return;
    }
    showmsg(QStringLiteral("Personal docment lib <") + file + QStringLiteral("> created!"), 1);
    m_openedLibraries->add(file);
    m_openedLibraries->rebuildMenu();
    openLibrary(file);
  } catch (const std::exception&) {
    showmsg(platform::currentFailureDescription(), 2);
  }
}

// The copy empties the target's tables first, so the open library, or any
// other this program holds open, is refused as the target.
void FormQuillmoor书库管理器::menu_复制当前书库_Click() {
  try {
    // An open library is refused before the question whether to replace it.
    const QString title = QStringLiteral("Please Select A New Lib File Name");
    const foundation::OwnReplaceQuestion askedBelow;
    const QString file = clsFilePath().getAfile(m_commonDialog1, title, false, ModPublic::lastPath,
                                                ModPublic::libFileFilter);
    if (file.isEmpty() || refuseOpenLibrary(*m_hosts, file)) return;
    if (QFileInfo::exists(file) && !foundation::askToReplace(file, title)) return;
    if (!m_cbook->dupicateDB(file, m_treeTableName, m_contentTableName)) {
      showFailure(QStringLiteral("New Lib <") + file + QStringLiteral("> Dupicated Failure!"),
                  m_cbook->lastError());
      return;
    }
    showmsg(QStringLiteral("New Lib <") + file + QStringLiteral("> Dupicated."), 1);
  } catch (const std::exception&) {
    showmsg(platform::currentFailureDescription(), 2);
  }
}

// ---- Compaction ----

// The library is compacted closed and opened again in the window; the row
// selected before is walked to and shown. The compaction's text is shown
// after the reopening, whose tree click and book writes panel 1 too, so that
// a refusal stays readable.
void FormQuillmoor书库管理器::menu_整理当前书库_Click() {
  try {
    platform::ui::WaitCursorScope wait;
    if (platform::ui::prompter().msgBox(QStringLiteral("Are you sure want to compact the library?"),
                                        platform::ui::vbYesNo,
                                        QStringLiteral("Warning!")) != platform::ui::vbYes) {
      return;
    }
    const qint32 remembered = m_libraryTree->selectedRowID();
    m_libraryTree->empty();
    const QString file = m_cbook->myDBName();
    const QString text = store::compactCurrLib(*m_cbook);
    showmsg(text, 1);
    openLibrary(file);
    if (remembered != 0) gotoBookID(remembered, true);
    showmsg(text, 1);
  } catch (const std::exception&) {
    showmsg(platform::currentFailureDescription(), 2);
  }
}

// ---- The library tools on the window's store ----

void FormQuillmoor书库管理器::menu_处理相同内容_Click() {
  tools::Form处理相同内容& window = tools::Form处理相同内容::instance();
  window.setCbook(*m_cbook);
  window.show();
  window.raise();
  window.activateWindow();
}

void FormQuillmoor书库管理器::menu_批量修改书库内容_Click() {
  const qint32 id = m_libraryTree->selectedRowID();
  if (id == 0) return;
  showBulkLibraryWindow(*m_cbook, id);
}

void FormQuillmoor书库管理器::menu_书库对拷_Click() {
  const qint32 id = m_libraryTree->selectedRowID();
  if (id == 0) return;
  tools::Form书库对拷& window = tools::Form书库对拷::instance();
  window.setCtreebook(*m_cbook);
  window.setSelectedID(id);
  window.show();
}

// The pick is walked to and selected even when it is the selected row, so
// it is scrolled into view again.
void FormQuillmoor书库管理器::menu_书库列表_Click() {
  const qint32 id = m_libraryTree->selectedRowID();
  if (id == 0) return;
  const qint32 picked = tools::pickInLibrary(*m_cbook, id).id;
  if (picked == 0) return;
  m_cbook->gotoSelectedID(m_tvw1, picked);
  platform::ui::TreeNode* node = m_tvw1->find(idToKey(picked));
  if (node == nullptr) return;
  m_tvw1->setSelectedNode(node);
  node->ensureVisible();
}
