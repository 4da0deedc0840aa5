// The main window's import of disk folders and files into the open library:
// the Path and File menus' import commands and the two procedures they and
// the library tree's drop call. The store reads the disk and writes the
// rows; the window picks the target class, shows progress with Stop and
// brings the tree up to date.

#include <QAction>
#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "manager/ui/library_transfers.h"
#include "manager/ui/record_keys.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "store/commands/import_into_class.h"
#include "store/commands/store_progress.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/m_listview_defs.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

constexpr qint32 kRootId = 1;
}  // namespace

// Without a selected row of the library tree or a selected folder nothing
// is imported and nothing is said.
void LibraryTransfers::importSelectedPath(bool asPrimary, bool aslink) {
  const TreeNode* row = m_controls.libraryTree.selectedNode();
  const TreeNode* folder = m_controls.folderTree.selectedNode();
  if (row == nullptr || folder == nullptr) return;
  importPath(row->key(), folder->tag(), asPrimary, aslink);
}

// Each selected item's own full path (its Tag) is handed over, so the files
// listed are imported even when the folder tree has moved to another folder.
void LibraryTransfers::importSelectedFiles(bool aslink) {
  const TreeNode* row = m_controls.libraryTree.selectedNode();
  if (row == nullptr) return;
  std::vector<std::int32_t> selected;
  const std::int32_t count = mListviewDefs::getSelectedIndexes(m_controls.fileList, selected);
  QStringList paths(count + 1);
  for (std::int32_t i = 1; i <= count; ++i) {
    const platform::ui::ListItem* item = m_controls.fileList.item(selected[size_t(i)]);
    if (item != nullptr) paths[i] = item->tag();
  }
  importFiles(row->key(), paths, count, aslink);
}

// The class a target key stands for: a book's node stands for its parent
// class, and a key without a number for the root.
qint32 LibraryTransfers::importTargetClass(const QString& targetKey) {
  const qint32 id = idOfKey(targetKey);
  if (id == 0) return kRootId;
  TreeNode* node = m_controls.libraryTree.find(targetKey);
  if (node != nullptr && node->tag() == u"nr" && node->parent() != nullptr) {
    return idOfKey(node->parent()->key());
  }
  return id;
}

// The tree's class check for the target class, whose children are then all
// in the tree before imported rows are added, so a class opened for the
// first time later shows every book. A class whose password was not given
// on this store is asked for it; false, said in panel 1, when refused.
bool LibraryTransfers::unlockImportTarget(qint32 id) {
  TreeNode* node = m_controls.libraryTree.find(idToKey(id));
  const QString title = QStringLiteral("Please Input Password for <") +
                        (node != nullptr ? node->text() : book().BTByID(id)) + QLatin1Char('>');
  const bool open = node != nullptr ? m_host.loadChildren(*node, title)
                                    : ModPublic::checkRSpassword(book(), id, title);
  if (!open) m_host.showmsg(QStringLiteral("password wrong!"), 1);
  return open;
}

// Walks the tree to row `id`, each ancestor's children loaded behind its
// password check, and selects it. The tree's own walk is used rather than
// one that shows every ancestor's size and book count: those totals read
// each book of the class just imported, and the import's result text
// `doneText` takes panel 1 afterwards.
void LibraryTransfers::selectImported(qint32 id, const QString& doneText) {
  m_host.gotoBookID(id, false);
  m_host.showmsg(doneText);
}

bool LibraryTransfers::importPath(const QString& targetKey, const QString& path, bool asPrimary,
                                  bool aslink) {
  const platform::ui::WaitCursorScope wait;
  try {
    m_host.clearStatusPanel();
    const qint32 target = asPrimary ? kRootId : importTargetClass(targetKey);
    if (path.isEmpty()) {
      m_host.showmsg(QStringLiteral("Please select a path."));
      return true;
    }
    if (!unlockImportTarget(target)) return false;
    // A folder removed since the disk pane listed it.
    if (!QFileInfo(path).isDir()) {
      throw platform::Error(QStringLiteral("Path not found: ") + path, 76,
                            platform::ErrorKind::NotFound);
    }
    m_host.showmsg(QStringLiteral("Importing Path <") + path + QStringLiteral(">......"));
    QString folder = path;
    store::FolderImport imported;
    withProgress(clsFilePath().pathTotalsubFiles(path), [&] {
      imported = book().importFolder(folder, QStringLiteral("*"), target, aslink);
    });
    const QString name = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    const qint32 made = book().findPidPath(target, name);
    // The store's updateParent has usually brought the node in already.
    if (made != 0 && m_controls.libraryTree.find(idToKey(made)) == nullptr) {
      book().addNode(m_controls.libraryTree, made, true, idToKey(target), name, false);
    }
    const QString done =
        store::importedText(imported.stored, imported.emptyLeftOut, imported.specialLeftOut);
    m_host.showmsg(done);
    if (made != 0) selectImported(made, done);
    return true;
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("impoting path error: ") + platform::currentFailureDescription());
    return false;
  }
}

bool LibraryTransfers::importFiles(const QString& targetKey, const QStringList& names, qint32 count,
                                   bool aslink) {
  try {
    m_host.clearStatusPanel();
    if (targetKey.isEmpty()) {
      m_host.showmsg(QStringLiteral("Please select lib and book class."));
      return false;
    }
    const platform::ui::WaitCursorScope wait;
    const qint32 target = importTargetClass(targetKey);
    if (!unlockImportTarget(target)) return false;
    const QString base = clsFilePath().justPath(m_host.selectedDiskFolder());
    count = qBound(0, count, static_cast<qint32>(names.size()) - 1);
    QStringList files;
    for (qint32 i = 1; i <= count; ++i) {
      const QString& name = names.at(i);
      files << (name.startsWith(QLatin1Char('/')) ? name : base + u'/' + name);
    }
    const store::ImportedFiles imported = store::importIntoClass(
        book(), &m_controls.libraryTree, target, files, aslink, m_host.commandRun());
    const QString done = store::importedText(imported.count, imported.emptyLeftOut);
    m_host.showmsg(done);
    if (imported.last != 0) selectImported(imported.last, done);
    return true;
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("import failure: ") + platform::currentFailureDescription());
    return false;
  }
}

}  // namespace manager
