// The main window's import of disk folders and files into the open library:
// the Path and File menus' import commands and the two procedures they and
// the library tree's drop call. The store reads the disk and writes the
// rows; the window picks the target class, shows progress with Stop and
// brings the tree up to date.

#include <QAction>
#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "store/commands/import_into_class.h"
#include "store/ctreebook.h"
#include "store/password_prompts.h"
#include "toolkit/m_listview_defs.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace {

using platform::ui::TreeNode;

constexpr qint32 kRootId = 1;
}  // namespace

void FormQuillmoor书库管理器::connectImportCommands() {
  const auto on = [this](const char* name, void (FormQuillmoor书库管理器::*command)()) {
    onMenuCommand(name, [this, command] { (this->*command)(); });
  };
  on("menu_导入2", &FormQuillmoor书库管理器::menu_导入2_Click);
  on("menu_作为快捷方式导入2", &FormQuillmoor书库管理器::menu_作为快捷方式导入2_Click);
  on("menu_作为总目录导入选定目录", &FormQuillmoor书库管理器::menu_作为总目录导入选定目录_Click);
  on("menu_导入3", &FormQuillmoor书库管理器::menu_导入3_Click);
  on("menu_作为快捷方式导入3", &FormQuillmoor书库管理器::menu_作为快捷方式导入3_Click);
}

void FormQuillmoor书库管理器::menu_导入2_Click() {
  importSelectedPath(false, false);
}

void FormQuillmoor书库管理器::menu_作为快捷方式导入2_Click() {
  importSelectedPath(false, true);
}

void FormQuillmoor书库管理器::menu_作为总目录导入选定目录_Click() {
  importSelectedPath(true, false);
}

void FormQuillmoor书库管理器::menu_导入3_Click() {
  importSelectedFiles(false);
}

void FormQuillmoor书库管理器::menu_作为快捷方式导入3_Click() {
  importSelectedFiles(true);
}

// Without a selected row of the library tree or a selected folder nothing
// is imported and nothing is said.
void FormQuillmoor书库管理器::importSelectedPath(bool asPrimary, bool aslink) {
  const TreeNode* row = m_tvw1->selectedNode();
  const TreeNode* folder = m_tvw2->selectedNode();
  if (row == nullptr || folder == nullptr) return;
  importPath(row->key(), folder->tag(), asPrimary, aslink);
}

// Each selected item's own full path (its Tag) is handed over, so the files
// listed are imported even when the folder tree has moved to another folder.
void FormQuillmoor书库管理器::importSelectedFiles(bool aslink) {
  const TreeNode* row = m_tvw1->selectedNode();
  if (row == nullptr) return;
  std::vector<std::int32_t> selected;
  const std::int32_t count = mListviewDefs::getSelectedIndexes(*m_listView1, selected);
  QStringList paths(count + 1);
  for (std::int32_t i = 1; i <= count; ++i) {
    const platform::ui::ListItem* item = m_listView1->item(selected[size_t(i)]);
    if (item != nullptr) paths[i] = item->tag();
  }
  importFiles(row->key(), paths, count, aslink);
}

// The class a target key stands for: a book's node stands for its parent
// class, and a key without a number for the root.
qint32 FormQuillmoor书库管理器::importTargetClass(const QString& targetKey) {
  const qint32 id = idOfKey(targetKey);
  if (id == 0) return kRootId;
  TreeNode* node = m_tvw1->find(targetKey);
  if (node != nullptr && node->tag() == u"nr" && node->parent() != nullptr) {
    return idOfKey(node->parent()->key());
  }
  return id;
}

// The tree's class check for the target class, whose children are then all
// in the tree before imported rows are added, so a class opened for the
// first time later shows every book. A class whose password was not given
// on this store is asked for it; false, said in panel 1, when refused.
bool FormQuillmoor书库管理器::unlockImportTarget(qint32 id) {
  TreeNode* node = m_tvw1->find(idToKey(id));
  const QString title = QStringLiteral("Please Input Password for <") +
                        (node != nullptr ? node->text() : m_cbook->BTByID(id)) + QLatin1Char('>');
  const bool open = node != nullptr ? loadChildren(*node, title)
                                    : ModPublic::checkRSpassword(*m_cbook, id, title);
  if (!open) showmsg(QStringLiteral("password wrong!"), 1);
  return open;
}

// Walks the tree to row `id`, each ancestor's children loaded behind its
// password check, and selects it. The tree's own walk is used rather than
// one that shows every ancestor's size and book count: those totals read
// each book of the class just imported, and the import's result text
// `doneText` takes panel 1 afterwards.
void FormQuillmoor书库管理器::selectImported(qint32 id, const QString& doneText) {
  gotoBookID(id, false);
  showmsg(doneText);
}

bool FormQuillmoor书库管理器::importPath(const QString& targetKey, const QString& path,
                                         bool asPrimary, bool aslink) {
  const platform::ui::WaitCursorScope wait;
  try {
    clearStatusPanel();
    const qint32 target = asPrimary ? kRootId : importTargetClass(targetKey);
    if (path.isEmpty()) {
      showmsg(QStringLiteral("Please select a path."));
      return true;
    }
    if (!unlockImportTarget(target)) return false;
    // A folder removed since the disk pane listed it.
    if (!QFileInfo(path).isDir()) {
      throw platform::Error(QStringLiteral("Path not found: ") + path, 76,
                            platform::ErrorKind::NotFound);
    }
    showmsg(QStringLiteral("Importing Path <") + path + QStringLiteral(">......"));
    QString folder = path;
    qint32 count = 0;
    withStoreProgress(*m_cbook, clsFilePath().pathTotalsubFiles(path), [&] {
      count = m_cbook->insertOrUpdateDirs(folder, QStringLiteral("*"), target, aslink);
    });
    const QString name = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    const qint32 made = m_cbook->findPidPath(target, name);
    // The store's updateParent has usually brought the node in already.
    if (made != 0 && m_tvw1->find(idToKey(made)) == nullptr) {
      m_cbook->addNode(*m_tvw1, made, true, idToKey(target), name, false);
    }
    const QString done = store::importedText(count, m_cbook->emptyFilesLeftOut());
    showmsg(done);
    if (made != 0) selectImported(made, done);
    return true;
  } catch (const std::exception&) {
    showmsg(QStringLiteral("impoting path error: ") + platform::currentFailureDescription());
    return false;
  }
}

bool FormQuillmoor书库管理器::importFiles(const QString& targetKey, const QStringList& names,
                                          qint32 count, bool aslink) {
  try {
    clearStatusPanel();
    if (targetKey.isEmpty()) {
      showmsg(QStringLiteral("Please select lib and book class."));
      return false;
    }
    const platform::ui::WaitCursorScope wait;
    const qint32 target = importTargetClass(targetKey);
    if (!unlockImportTarget(target)) return false;
    const QString base = clsFilePath().justPath(m_diskPane->selectedFolder());
    count = qBound(0, count, static_cast<qint32>(names.size()) - 1);
    QStringList files;
    for (qint32 i = 1; i <= count; ++i) {
      const QString& name = names.at(i);
      files << (name.startsWith(QLatin1Char('/')) ? name : base + u'/' + name);
    }
    const store::ImportedFiles imported =
        store::importIntoClass(*m_cbook, m_tvw1, target, files, aslink, *m_run);
    const QString done = store::importedText(imported.count, imported.emptyLeftOut);
    showmsg(done);
    if (imported.last != 0) selectImported(imported.last, done);
    return true;
  } catch (const std::exception&) {
    showmsg(QStringLiteral("import failure: ") + platform::currentFailureDescription());
    return false;
  }
}
