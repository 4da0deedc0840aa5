// Media protect mode in the main window: a disk folder imported as media
// books (the library keeps each file's head, the head on disk is made
// random), the files of a class restored for good, and one book's file
// protected again on request.

#include <QFileInfo>
#include <optional>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/tree_view.h"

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
bool FormQuillmoor书库管理器::importMediaPath(const QString& key, const QString& path,
                                              bool asPrimary) {
  clearStatusPanel();
  std::optional<platform::ui::WaitCursorScope> wait;
  try {
    qint32 target = kRootId;
    if (!asPrimary) {
      // A book stands for its class, whether or not its node is in the tree.
      target = idOfKey(key);
      if (target == 0) target = kRootId;
      if (!m_cbook->isPath(target) && m_cbook->pidByID(target) > 0)
        target = m_cbook->pidByID(target);
    }
    if (ModPublic::askMsgBox(QStringLiteral("Want to Import Path <") + path +
                                 QStringLiteral("> to Library Class <") +
                                 m_cbook->getPPathName(target, true) + QStringLiteral(">?"),
                             platform::ui::vbYesNo, QStringLiteral("Note"), 0,
                             this) != platform::ui::vbYes) {
      return false;
    }
    wait.emplace();
    TreeNode* targetNode = m_tvw1->find(idToKey(target));
    if (targetNode && targetNode->children() == 0 &&
        !loadChildren(*targetNode, QStringLiteral("Please Input Password for <") +
                                       targetNode->text() + QLatin1Char('>'))) {
      showmsg(QStringLiteral("password wrong!"), 1);
      return false;
    }
    qint32 count = 0;
    qint32 newId = 0;
    if (path.isEmpty()) {
      showmsg(QStringLiteral("Please select a path first."), 1);
    } else {
      withStoreProgress(*m_cbook, ModUI::cfilePath->pathTotalsubFiles(path),
                        [&] { count = m_cbook->insertAMediaDir(target, path); });
      newId = m_cbook->findPidPath(target, ModUI::cfilePath->GetFileName(path));
      if (newId != 0) {
        // A class imported before keeps its node: its rows are read again.
        if (TreeNode* existing = m_tvw1->find(idToKey(newId))) {
          reloadClass(*existing);
        } else if (targetNode) {
          m_cbook->addNode(*m_tvw1, newId, true, targetNode->key(), m_cbook->BTByID(newId), false,
                           kBackColorAsIs);
        }
      }
    }
    // The count follows the walk to the new class, whose showing empties
    // the status panel.
    if (newId != 0) gotoBookID(newId, true);
    showmsg(QString::number(count) + QStringLiteral(" files expoted."), 1);
    return true;
  } catch (const std::exception&) {
    showmsg(QStringLiteral("exporting error: ") + platform::currentFailureDescription(), 1);
    return false;
  }
}

void FormQuillmoor书库管理器::importMediaTool() {
  const QString folder = Modtree3::browseForPath(
      hwnd(), QStringLiteral("Please Select Path Witch Include Media Files Need to be Protected"),
      ModPublic::lastPath);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  ModPublic::lastPath = folder;
  importMediaPath(idToKey(kRootId), folder, true);
}

void FormQuillmoor书库管理器::menu_选定影视类文档还原_Click() {
  TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) return;
  if (isBookNode(*node) && node->parent()) node = node->parent();
  restoreMediaOf(idOfKey(node->key()));
}

// Every book of the list counts in the closing text, media or not; the
// books under a locked class are not listed and are named in panel 2. Stop
// ends the loop after the book it is at.
void FormQuillmoor书库管理器::restoreMediaOf(qint32 id) {
  qint32 restored = 0;
  qint32 listed = 0;
  try {
    IdArray list(1, 0);
    qint32 leftOut = 0;
    if (m_cbook->isPath(id)) {
      listed = m_cbook->getAllNRSubID(id, list, QString());
      leftOut = m_cbook->lockedLeftOut();
    } else {
      list.push_back(id);
      listed = 1;
    }
    showProgress(listed);
    for (qint32 i = 1; i <= listed && !stopRequested(); ++i) {
      const qint32 book = list.at(static_cast<size_t>(i));
      if (m_cbook->bookISAMedia(book)) {
        const QString title = m_cbook->BTByID(book);
        showmsg(QStringLiteral("Restoring ") + title + QStringLiteral(" ......"), 1);
        if (!m_cbook->restoreAMedia(book, true).isEmpty()) {
          showmsg(title + QStringLiteral(" restored."), 1);
          ++restored;
        } else {
          showmsg(QStringLiteral("restore ") + title + QStringLiteral(" failure."), 1);
        }
      }
      setProgress(i);
      // Books that are not media show no text: messages run at the turns.
      m_run->turn();
    }
    hideProgress();
    showmsg(QString::number(restored) + u'/' + QString::number(listed) +
                QStringLiteral(" files restored."),
            1);
    showLeftOut(leftOut, QStringLiteral("books"));
  } catch (const std::exception&) {
    hideProgress();
    showmsg(QStringLiteral("files restoring error: ") + platform::currentFailureDescription(), 1);
  }
}

void FormQuillmoor书库管理器::restoreMediaTool() {
  try {
    const TreeNode* node = m_tvw1->selectedNode();
    const qint32 id = node ? idOfKey(node->key()) : 0;
    if (id != 0 && m_cbook->bookISAMedia(id)) {
      menu_选定影视类文档还原_Click();
      return;
    }
  } catch (const std::exception&) {
    // told below as a wrong selection
  }
  showmsg(QStringLiteral("Please select a class in library with media protect mode whitch need to "
                         "restore first."),
          kMessageBox);
}

bool FormQuillmoor书库管理器::encodeAmedia(std::int32_t id) {
  try {
    if (id != 0 && !m_cbook->isPath(id) && m_cbook->bookISAMedia(id)) m_cbook->encodeAmediaFile(id);
  } catch (const std::exception&) {
    // errors are ignored
  }
  return true;
}
