// The two ways out of the open library: a class or a book of the library
// tree written into a disk folder, and rows copied into the prestored
// library, a second library the user marks and keeps for this run.

#include <QAction>
#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "foundation/safe_file_names.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/tree_view.h"

namespace {

using platform::ui::TreeNode;

constexpr int kMessageBox = 99;
const QString kNotSetUp =
    QStringLiteral("Prestored Lib not setup yet! Please Setup prestored lib first.");

}  // namespace

void FormQuillmoor书库管理器::connectMediaAndExportCommands() {
  onMenuCommand("menu_导出", [this] {
    const TreeNode* row = m_tvw1->selectedNode();
    exportItemToPath(row ? row->key() : QString(), m_tvw2->selectedNode());
  });
  onMenuCommand("menu_将当前库设为预存库", [this] { menu_将当前库设为预存库_Click(); });
  onMenuCommand("menu_当前选项存到预存库", [this] {
    if (const TreeNode* row = m_tvw1->selectedNode()) exportToPrestoredLib(idOfKey(row->key()));
  });
  onMenuCommand("menu_作为影视类文件导入当前类", [this] {
    const TreeNode* row = m_tvw1->selectedNode();
    const TreeNode* folder = m_tvw2->selectedNode();
    if (row && folder) importMediaPath(row->key(), folder->tag(), false);
  });
  onMenuCommand("menu_选定影视类文档还原", [this] { menu_选定影视类文档还原_Click(); });
  setToolCommand(QStringLiteral("moviein"), [this] { importMediaTool(); });
  setToolCommand(QStringLiteral("movieout"), [this] { restoreMediaTool(); });
}

// A class is written as a folder tree, a book as one file. The export fails
// when the store could write nothing it was given: the class's folder is
// missing afterwards or a book was refused; the library is only read.
void FormQuillmoor书库管理器::exportItemToPath(const QString& key, TreeNode* diskNode) {
  platform::ui::WaitCursorScope wait;
  QString title;
  qint32 leftOut = 0;
  try {
    if (diskNode == nullptr) throw platform::Error(QStringLiteral("no folder is selected"));
    const qint32 id = idOfKey(key);
    const QString folder = diskNode->tag();
    if (ModPublic::askMsgBox(QStringLiteral("Want to Export <") + m_cbook->getPPathName(id, true) +
                                 QStringLiteral("> to Path <") + folder + QStringLiteral(">?"),
                             platform::ui::vbYesNo, QStringLiteral("Note"), 0,
                             this) != platform::ui::vbYes) {
      return;
    }
    const TreeNode* row = m_tvw1->find(key);
    if (row == nullptr) throw platform::Error(QStringLiteral("no library row is selected"));
    title = row->text();
    const bool isBook = row->tag() == u"nr";
    if (!QFileInfo(folder).isDir()) {
      showmsg(QStringLiteral("Please select path export to."), 1);
      return;
    }
    showmsg(QStringLiteral("Exporting <") + title + QStringLiteral("> to ") + folder +
                QStringLiteral(" ......"),
            1);
    // A book the store could not write, or an error that ended a part of
    // the walk, counts as a failure.
    int failures = 0;
    bool failed = false;
    if (!isBook) {
      QString target = folder;
      leftOut = withStoreProgress(
          *m_cbook, m_cbook->countPid(id, true, true), [&] { m_cbook->saveToFileLX(id, target); },
          &failures);
      const QString classFolder =
          target + u'/' + foundation::safeNameComponent(m_cbook->getBTByID(id));
      if (!QFileInfo(classFolder).isDir() && leftOut == 0) failed = true;
      m_diskPane->refreshPathNode(*diskNode);
    } else {
      QString target = folder;
      bool written = false;
      leftOut = withStoreProgress(
          *m_cbook, 1, [&] { written = m_cbook->saveToFile(id, target); }, &failures);
      if (!written && leftOut == 0) failed = true;
      m_diskPane->refreshFileList();
    }
    if (failed || failures > 0)
      throw platform::Error(QStringLiteral("the folder took not everything"));
    showmsg(QStringLiteral("Item <") + title + QStringLiteral("> exported to ") + folder +
                QStringLiteral("finished."),
            1);
  } catch (const std::exception&) {
    showmsg(QStringLiteral("Export <") + title + QStringLiteral("> failure!"), 1);
  }
  showLeftOut(leftOut, QStringLiteral("books"));
}

// A book stands for its class: rows put under a book could be reached from
// no tree.
void FormQuillmoor书库管理器::menu_将当前库设为预存库_Click() {
  const TreeNode* row = m_tvw1->selectedNode();
  if (row == nullptr) return;
  qint32 id = idOfKey(row->key());
  if (row->tag() == u"nr") id = m_cbook->pidByID(id);
  m_prestored.set(m_cbook->myDBName(), id);
  showmsg(QStringLiteral("Current lib has been set as a prestored lib. Now you can load in other "
                         "lib to export book to the prestored lib."),
          1);
}

bool FormQuillmoor书库管理器::exportToPrestoredLib(qint32 id) {
  try {
    // The prestored row must still be a class of that library: rows pasted
    // anywhere else could not be found again.
    if (!m_prestored.holdsTarget()) {
      showmsg(kNotSetUp, kMessageBox);
      return false;
    }
    ctreebook& target = *m_prestored.store();
    const qint32 classId = m_prestored.classId();
    qint32 n = 0;
    const qint32 leftOut = withStoreProgress(*m_cbook, m_cbook->countPid(id, true, false) + 1,
                                             [&] { n = m_cbook->pasteLXTo(id, classId, target); });
    showmsg(QString::number(n) + QStringLiteral(" items pasted to ") + target.BTByID(classId) +
                QStringLiteral(" From ") + m_cbook->BTByID(id),
            1);
    showLeftOut(leftOut, QStringLiteral("books"));
    return n > 0;
  } catch (const std::exception&) {
    return false;
  }
}

void FormQuillmoor书库管理器::exportSelectedToPrestoredLib() {
  if (const TreeNode* row = m_tvw1->selectedNode()) exportToPrestoredLib(idOfKey(row->key()));
}
