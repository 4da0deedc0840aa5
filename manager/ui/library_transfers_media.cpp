// Media protect mode in the main window: a disk folder imported as media
// books (the library keeps each file's head, the head on disk is made
// random), the files of a class restored for good, and one book's file
// protected again on request.

#include <QFileInfo>
#include <optional>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "manager/ui/library_transfers.h"
#include "manager/ui/record_keys.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

constexpr qint32 kRootId = 1;
constexpr int kMessageBox = 99;
constexpr qint32 kBackColorAsIs = -999;

bool isBookNode(const TreeNode& node) {
  return node.tag() == u"nr";
}

}  // namespace

// The target class's children are put into the tree (behind its password)
// before the new class is added, so that opening it later shows them all; a
// class whose password is refused takes nothing.
bool LibraryTransfers::importMediaPath(const QString& key, const QString& path, bool asPrimary) {
  m_host.clearStatusPanel();
  std::optional<platform::ui::WaitCursorScope> wait;
  try {
    qint32 target = kRootId;
    if (!asPrimary) {
      // A book stands for its class, whether or not its node is in the tree.
      target = idOfKey(key);
      if (target == 0) target = kRootId;
      if (!book().isPath(target) && book().pidByID(target) > 0) target = book().pidByID(target);
    }
    if (ModPublic::askMsgBox(QStringLiteral("Want to Import Path <") + path +
                                 QStringLiteral("> to Library Class <") +
                                 book().getPPathName(target, true) + QStringLiteral(">?"),
                             platform::ui::vbYesNo, QStringLiteral("Note"), 0,
                             m_controls.libraryTree.window()) != platform::ui::vbYes) {
      return false;
    }
    wait.emplace();
    TreeNode* targetNode = m_controls.libraryTree.find(idToKey(target));
    if (targetNode && targetNode->children() == 0 &&
        !m_host.loadChildren(*targetNode, QStringLiteral("Please Input Password for <") +
                                              targetNode->text() + QLatin1Char('>'))) {
      m_host.showmsg(QStringLiteral("password wrong!"), 1);
      return false;
    }
    qint32 count = 0;
    qint32 newId = 0;
    if (path.isEmpty()) {
      m_host.showmsg(QStringLiteral("Please select a path first."), 1);
    } else {
      withProgress(ModUI::cfilePath->pathTotalsubFiles(path),
                   [&] { count = book().insertAMediaDir(target, path); });
      newId = book().findPidPath(target, ModUI::cfilePath->GetFileName(path));
      if (newId != 0) {
        // A class imported before keeps its node: its rows are read again.
        if (TreeNode* existing = m_controls.libraryTree.find(idToKey(newId))) {
          m_host.reloadClass(*existing);
        } else if (targetNode) {
          book().addNode(m_controls.libraryTree, newId, true, targetNode->key(),
                         book().BTByID(newId), false, kBackColorAsIs);
        }
      }
    }
    // The count follows the walk to the new class, whose showing empties
    // the status panel.
    if (newId != 0) m_host.gotoBookID(newId, true);
    m_host.showmsg(QString::number(count) + QStringLiteral(" files expoted."), 1);
    return true;
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("exporting error: ") + platform::currentFailureDescription(), 1);
    return false;
  }
}

void LibraryTransfers::importMediaTool() {
  const QString folder = Modtree3::browseForPath(
      m_host.hwnd(),
      QStringLiteral("Please Select Path Witch Include Media Files Need to be Protected"),
      ModPublic::lastPath);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  ModPublic::lastPath = folder;
  importMediaPath(idToKey(kRootId), folder, true);
}

void LibraryTransfers::restoreSelectedMedia() {
  TreeNode* node = m_controls.libraryTree.selectedNode();
  if (node == nullptr) return;
  if (isBookNode(*node) && node->parent()) node = node->parent();
  restoreMediaOf(idOfKey(node->key()));
}

// Every book of the list counts in the closing text, media or not; the
// books under a locked class are not listed and are named in panel 2. Stop
// ends the loop after the book it is at.
void LibraryTransfers::restoreMediaOf(qint32 id) {
  toolkit::CommandRun& run = m_host.commandRun();
  qint32 restored = 0;
  qint32 listed = 0;
  try {
    IdArray list(1, 0);
    qint32 leftOut = 0;
    if (book().isPath(id)) {
      listed = book().getAllNRSubID(id, list, QString());
      leftOut = book().lockedLeftOut();
    } else {
      list.push_back(id);
      listed = 1;
    }
    run.showProgress(listed);
    for (qint32 i = 1; i <= listed && !run.stopRequested(); ++i) {
      const qint32 bookId = list.at(static_cast<size_t>(i));
      if (book().bookISAMedia(bookId)) {
        const QString title = book().BTByID(bookId);
        m_host.showmsg(QStringLiteral("Restoring ") + title + QStringLiteral(" ......"), 1);
        if (!book().restoreAMedia(bookId, true).isEmpty()) {
          m_host.showmsg(title + QStringLiteral(" restored."), 1);
          ++restored;
        } else {
          m_host.showmsg(QStringLiteral("restore ") + title + QStringLiteral(" failure."), 1);
        }
      }
      run.setProgress(i);
      // Books that are not media show no text: messages run at the turns.
      run.turn();
    }
    run.hideProgress();
    m_host.showmsg(QString::number(restored) + u'/' + QString::number(listed) +
                       QStringLiteral(" files restored."),
                   1);
    m_host.showLeftOut(leftOut, QStringLiteral("books"));
  } catch (const std::exception&) {
    run.hideProgress();
    m_host.showmsg(
        QStringLiteral("files restoring error: ") + platform::currentFailureDescription(), 1);
  }
}

void LibraryTransfers::restoreMediaTool() {
  try {
    const TreeNode* node = m_controls.libraryTree.selectedNode();
    const qint32 id = node ? idOfKey(node->key()) : 0;
    if (id != 0 && book().bookISAMedia(id)) {
      restoreSelectedMedia();
      return;
    }
  } catch (const std::exception&) {
    // told below as a wrong selection
  }
  m_host.showmsg(
      QStringLiteral("Please select a class in library with media protect mode whitch need to "
                     "restore first."),
      kMessageBox);
}

void LibraryTransfers::encodeMedia(std::int32_t id) {
  try {
    if (id != 0 && !book().isPath(id) && book().bookISAMedia(id)) book().encodeAmediaFile(id);
  } catch (const std::exception&) {
    // errors are ignored
  }
}

}  // namespace manager
