// The workbench's menu: moving in a tree, opening and making libraries,
// making and renaming classes, copying, moving and deleting between the two
// sides, merging, and the windows it opens on a side.

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/replace_question.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/commands/store_progress.h"
#include "store/left_out_text.h"
#include "store/library.h"
#include "store/open_libraries.h"
#include "store/password_prompts.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/qt_list_boxes.h"
#include "toolkit/tree_view.h"
#include "tools/form_copy_each_other.h"
#include "tools/form_dup_books.h"

namespace tools {
namespace {

using platform::ui::TreeNode;

// Id of a library's root class. deleteSelectedNode empties this class but keeps its row, and
// combineToAnother counts and reloads from it.
constexpr qint32 kRootClass = 1;
constexpr int kHistorySize = 20;

// The items of `pmenu` in menu order; an item without a name is a separator.
struct MenuItem {
  // Becomes the action's object name and is the key runMenuCommand looks up, so it has to be
  // unique: the first match wins. When it is null the other two fields are not read.
  const char* name;
  const char* caption;
  // A plain function pointer: the lambdas in the table capture nothing, and the form they act on
  // is handed in at the call.
  void (*run)(Form书库对拷& form);
};

// buildMenu and runMenuCommand both walk this table, so one new row gives a command its place in
// the menu, its caption and its lookup by name. Results such as the copied row count or the
// deletion's success are dropped here; the commands report to the status panels themselves.
const MenuItem kMenuItems[] = {
    {"menu_去上级目录", "Go Parent Node", [](Form书库对拷& f) { f.goParentNode(); }},
    {"menu_去下级目录", "Go Parent Next", [](Form书库对拷& f) { f.goParentNext(); }},
    {nullptr, nullptr, nullptr},
    {"menu_打开书库", "Open Library", [](Form书库对拷& f) { f.openLibrary(); }},
    {"menu_建立新书库", "Create New Library",
     [](Form书库对拷& f) { f.createLibraryInSide(f.activeTree()); }},
    {"menu_创建书类", "Create New Book Class", [](Form书库对拷& f) { f.createBookClass(); }},
    {"menu_书类改名", "Rename Book Class", [](Form书库对拷& f) { f.renameBookClass(); }},
    {"menu复制选定对象", "Copy From Another Selection(to me)",
     [](Form书库对拷& f) { f.copyFromAnother(); }},
    {"menu_移动选定对象", "Move Another Selection(to me)",
     [](Form书库对拷& f) { f.moveFromAnother(); }},
    {"menu_删除选定对象", "Delete Selected",
     [](Form书库对拷& f) { f.deleteSelectedNode(f.activeTree()); }},
    {"menu_合并到对方书库", "All library Combine To Another Lib",
     [](Form书库对拷& f) { f.combineToAnother(); }},
    {"menu_两库合并到新书库", "Two Lib Combine To New Lib",
     [](Form书库对拷& f) { f.combineToNewLibrary(); }},
    {"menu_批量修改书库内容", "Batch Modify Content",
     [](Form书库对拷& f) { f.batchModifyContent(); }},
    {"menu_处理多余内容", "Process Repeated Books",
     [](Form书库对拷& f) { f.processRepeatedBooks(); }},
    {nullptr, nullptr, nullptr},
    {"menu_退出", "Quit", [](Form书库对拷& f) { f.close(); }},
};

// Every node of the tree in the order it is listed, top to bottom with the
// collapsed ones included.
std::vector<TreeNode*> nodesInOrder(toolkit::TreeView& tree) {
  // A depth-first walk with its own stack instead of recursion. With top nodes A and D, and B and
  // C under A, the stack starts as D, A; popping A pushes C, then B, and the result is A, B, C, D.
  std::vector<TreeNode*> out;
  std::vector<TreeNode*> pending;
  // Pushed last to first, so that the first top node is popped first.
  for (int i = tree.topNodeCount() - 1; i >= 0; --i) pending.push_back(tree.topNode(i));
  while (!pending.empty()) {
    TreeNode* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    out.push_back(node);
    // Siblings can be followed forwards with next(), so they are gathered first and then put on
    // the stack in reverse.
    std::vector<TreeNode*> children;
    for (TreeNode* c = node->child(); c != nullptr; c = c->next()) children.push_back(c);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return out;
}

}  // namespace

// Each action triggers runMenuCommand with its own name, so a click and a call by name pass
// through the same busy guard.
void Form书库对拷::buildMenu() {
  m_pmenu = menuBar()->addMenu(QStringLiteral("command"));
  m_pmenu->setObjectName(QStringLiteral("pmenu"));
  m_pmenu->menuAction()->setObjectName(QStringLiteral("pmenu"));
  for (const MenuItem& item : kMenuItems) {
    if (item.name == nullptr) {
      m_pmenu->addSeparator();
      continue;
    }
    QAction* action = m_pmenu->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(QString::fromUtf8(item.name));
    // The name is captured by value, and the form as context object ends the connection when it is
    // destroyed.
    QObject::connect(action, &QAction::triggered, this,
                     [this, name = action->objectName()] { runMenuCommand(name); });
  }
}

// False stands for two cases: the name is not in the table, or runCommand refused because another
// command is running. Separators have a null name and are skipped before the comparison.
bool Form书库对拷::runMenuCommand(const QString& itemName) {
  for (const MenuItem& item : kMenuItems) {
    if (item.name != nullptr && itemName == QString::fromUtf8(item.name)) {
      return runCommand([this, run = item.run] { run(*this); });
    }
  }
  return false;
}

// Side 2 gives panel 2; side 0, when no tree has been pressed yet, gives panel 1, so a message has
// somewhere to go.
int Form书库对拷::activePanel() const {
  const int side = sideOfTree(m_activeTree);
  return side == 0 ? 1 : side;
}

void Form书库对拷::goParentNode() {
  if (m_activeTree == nullptr) return;
  // When there is nowhere to go, the status text and the expansion stay as they were.
  if (!ModPublic::gotoParentNode(*m_activeTree)) return;
  showNodeInfo(m_activeTree, sideOfTree(m_activeTree));
  // The selection is read again here, after the move, so it is the node arrived at that collapses
  // and not the one left.
  if (TreeNode* node = m_activeTree->selectedNode()) node->setExpanded(false);
}

void Form书库对拷::goParentNext() {
  if (m_activeTree == nullptr) return;
  if (!ModPublic::gotoNextBranch(*m_activeTree)) return;
  showNodeInfo(m_activeTree, sideOfTree(m_activeTree));
  // Expanding comes after showNodeInfo, because that call fetches the children of a class opened
  // for the first time; before it there may be nothing to expand. If the password is refused
  // there, the node has no children to show.
  if (TreeNode* node = m_activeTree->selectedNode()) node->setExpanded(true);
}

void Form书库对拷::openLibrary() {
  if (m_activeTree == nullptr) return;
  chooseLibraryForSide(sideOfTree(m_activeTree));
}

bool Form书库对拷::mayReplace(const QString& file, int panel) {
  // Checked before createBookMDB touches the file, as a store may still be working on it.
  if (!store::isLibraryOpen(file)) return true;
  showStatus(QStringLiteral("Library <") + file + QStringLiteral("> is open, can't be changed."),
             panel);
  return false;
}

// Makes the file, adds it to the side's combo box and opens it in that side, in this order; a
// failure to create it leaves both the list and the side as they were.
void Form书库对拷::createLibraryInSide(toolkit::TreeView* tree) {
  store::Library* store = storeOfTree(tree);
  if (store == nullptr) return;
  const int side = sideOfTree(tree);
  // The store asks its own question before it replaces a file.
  const foundation::OwnReplaceQuestion storeAsks;
  // storeAsks has to exist before this dialog opens. It lives until the method returns, so it
  // covers the dialog and the creation alike.
  const QString file =
      clsFilePath().getAfile(m_commonDialog1, QStringLiteral("Please Select File Name For New Lib"),
                             false, ModPublic::lastPath, ModPublic::libFileFilter);
  // An empty name ends the command without a message; a refusal by mayReplace has already put its
  // text on the side's panel.
  if (file.isEmpty() || !mayReplace(file, side)) return;
  if (!store->createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr"))) {
    showStatus(QStringLiteral("Lib <") + file + QStringLiteral(">creating failure!"), side);
    return;
  }
  showStatus(QStringLiteral("Lib <") + file + QStringLiteral("> created."), side);
  toolkit::QtComboBox box(*comboOfTree(tree));
  clsFilePath().comboAddItem(box, file, kHistorySize, 0);
  openLibraryInSide(file, side);
}

void Form书库对拷::createBookClass() {
  store::Library* store = storeOfTree(m_activeTree);
  // The store is tested first because a null store can mean that no tree is active, and
  // m_activeTree must not be dereferenced then.
  TreeNode* node = store != nullptr ? m_activeTree->selectedNode() : nullptr;
  if (node == nullptr) return;
  // The name last entered is offered again as the default; the first time it is the selected
  // node's text. An empty answer also empties m_lastClassName, so after entering Poems and then
  // cancelling, the next prompt starts from the selected node again.
  if (m_lastClassName.isEmpty()) m_lastClassName = node->text();
  m_lastClassName = platform::ui::prompter().inputBox(
      QStringLiteral("Please Enter a Book Class name: "), QStringLiteral("Note"), m_lastClassName);
  if (m_lastClassName.isEmpty()) return;
  // The new class goes under the selected node: a key of "12id" makes 12 the parent. An id of 0
  // means that no row was made, and the tree is left alone.
  const qint32 newId = store->insertPathBT(m_lastClassName, idOfKey(node->key()), 16);
  if (newId == 0) return;
  // The row is already in the store at this point. Only when its node was added too does the
  // selection move to it.
  if (store->addNode(*m_activeTree, newId, true, node->key(), m_lastClassName, false, -999)) {
    m_activeTree->setSelectedNode(m_activeTree->find(store::Library::nodeKey(newId)));
  }
}

void Form书库对拷::renameBookClass() {
  showStatus(QString(), 1);
  try {
    store::Library* store = storeOfTree(m_activeTree);
    TreeNode* node = store != nullptr ? m_activeTree->selectedNode() : nullptr;
    // Thrown so that a missing selection takes the same path to the status panel as a failure
    // inside the store.
    if (node == nullptr) throw platform::Error(QStringLiteral("No node is selected."));
    const qint32 id = idOfKey(node->key());
    // A copy of the old name, because the node's text is replaced below.
    const QString old = node->text();
    const QString answer = platform::ui::prompter().inputBox(
        QStringLiteral("Please Enter a New Book Class Name: "), QStringLiteral("Note"), old);
    if (answer.isEmpty()) return;
    // The store is changed first and the node after it, so a refused rename leaves the old name
    // showing in the tree.
    if (store->renamePathBT(id, answer)) {
      showStatus(QStringLiteral("<") + old + QStringLiteral("> renamed to <") + answer +
                     QStringLiteral(">."),
                 activePanel());
      node->setText(answer);
    } else {
      showStatus(QStringLiteral("renaming <") + old + QStringLiteral("> failure."), activePanel());
    }
  } catch (const std::exception&) {
    showStatus(QStringLiteral("renaming error: ") + platform::currentFailureDescription(),
               activePanel());
  }
}

// The other tree's selected row is pasted under the active tree's selected row. 0 is returned when
// a store or a selection is missing as well as when nothing was pasted, so callers can't tell
// these apart by the result.
qint32 Form书库对拷::copyFromAnother() {
  toolkit::TreeView* other = otherTree(m_activeTree);
  store::Library* store = storeOfTree(m_activeTree);
  store::Library* source = storeOfTree(other);
  if (store == nullptr || source == nullptr) return 0;
  const TreeNode* srcNode = other->selectedNode();
  const TreeNode* destNode = m_activeTree->selectedNode();
  if (srcNode == nullptr || destNode == nullptr) return 0;
  const qint32 src = idOfKey(srcNode->key());
  const qint32 dest = idOfKey(destNode->key());
  const qint32 n = pasteNamingLeftOut(other, src, dest, *store);
  // Read straight after the paste, before further store calls, so that the text belongs to the
  // paste.
  const QString why = source->lastError();
  // The destination is reloaded whatever the count, so the tree shows what the store now holds.
  reloadNode(m_activeTree, dest);
  // A count of 0 without a reason is not caught here: it goes on to the ordinary message as 0
  // records pasted.
  if (n == 0 && !why.isEmpty()) {
    // Nothing arrived and the store says why (a library it cannot write).
    showStatus(why, activePanel());
    return 0;
  }
  showStatus(QString::number(n) + QStringLiteral(" records pasted to ") + store->BTByID(dest) +
                 QStringLiteral(" from ") + source->BTByID(src),
             activePanel());
  return n;
}

// The copy runs with the progress bar and Stop, its texts in the source's
// panel. The store reports each locked class it leaves out; its count of the
// copy follows, so the window names them again after it.
qint32 Form书库对拷::pasteNamingLeftOut(toolkit::TreeView* sourceTree, qint32 src, qint32 dest,
                                        store::Library& destination) {
  // The caller must pass a tree whose side has a store, as the pointer is dereferenced untested.
  store::Library& source = *storeOfTree(sourceTree);
  const int side = sideOfTree(sourceTree);
  qint32 n = 0;
  // The total for the bar is the rows below the source plus the source itself: a class with 4 rows
  // below gives 5. The pasted count comes out through n, since the return value of
  // withStoreProgress is used for the rows left out.
  const qint32 leftOut = store::withStoreProgress(
                             *m_run, source, [&] { return source.rowsBelow(src) + 1; },
                             [&] { n = source.pasteLXTo(src, dest, destination); }, side)
                             .leftOut;
  if (leftOut > 0) showStatus(store::leftOutText(leftOut, QStringLiteral("books")), side);
  return n;
}

// The source goes only when the copy took every row of it: rows left out
// (under a class whose password was not given, or that failed) stay only
// there.
void Form书库对拷::moveFromAnother() {
  toolkit::TreeView* other = otherTree(m_activeTree);
  store::Library* source = storeOfTree(other);
  const TreeNode* srcNode = source != nullptr ? other->selectedNode() : nullptr;
  // Stays -1 when the size of the source can't be told, and no positive count equals it, so the
  // source is then kept.
  qint32 rows = -1;
  if (srcNode != nullptr) {
    const qint32 src = idOfKey(srcNode->key());
    // A book has nothing below it and counts as 1. A class with 3 rows below needs 4 pasted; if 3
    // arrive, the source stays. A negative answer from rowsBelow leaves rows at -1.
    const qint32 below = source->isPath(src) ? source->rowsBelow(src) : 0;
    if (below >= 0) rows = below + 1;
  }
  const qint32 n = copyFromAnother();
  // deleteSelectedNode reads the other tree's selection anew and asks its own confirmation, so the
  // user can still keep the source after the copy.
  if (n > 0 && n == rows) deleteSelectedNode(other);
}

// Classes of the subtree of `id` whose password was not given on `store`
// are asked for one by one, parents first; a refusal ends it.
bool Form书库对拷::unlockSubtree(store::Library& store, qint32 id) {
  // A stack of classes yet to visit. The subclasses of a class are fetched after its own password
  // has been accepted, which puts parents before children.
  std::vector<qint32> pending{id};
  while (!pending.empty()) {
    qint32 current = pending.back();
    pending.pop_back();
    // Books have no subclasses and are passed over, so the method may be called with the id of a
    // book.
    if (!store.isPath(current)) continue;
    if (store.isLocked(current)) {
      const QString title = QStringLiteral("Please Input Password For Book Class <") +
                            store.BTByID(current) + QStringLiteral("> ");
      if (!ModPublic::checkRSpassword(store, current, title)) return false;
    }
    IdArray classes;
    // Locked subclasses must be in the list as well, since they are the ones to ask about.
    const qint32 n = store.getLXSubID(current, classes, store::LockedSubtrees::Include);
    // The ids are read from index 1 to n, and pushed backwards so that the first subclass is asked
    // first.
    for (qint32 i = n; i >= 1; --i) pending.push_back(classes[i]);
  }
  return true;
}

// The order matters: confirmation, then the passwords of the whole subtree, then the rows in the
// store, then the node in the tree. A refusal at either of the first two steps leaves library and
// tree untouched.
bool Form书库对拷::deleteSelectedNode(toolkit::TreeView* tree) {
  store::Library* store = storeOfTree(tree);
  TreeNode* node = store != nullptr ? tree->selectedNode() : nullptr;
  if (node == nullptr) return false;
  const platform::ui::WaitCursorScope wait;
  const int side = sideOfTree(tree);
  // Key and text are copied because they are still needed for removing the node and for the
  // messages.
  const QString key = node->key();
  const qint32 id = idOfKey(key);
  const QString title = node->text();
  // The node's place in the listing is noted now, to find its successor once it is gone.
  const std::vector<TreeNode*> before = nodesInOrder(*tree);
  const auto index = std::find(before.begin(), before.end(), node) - before.begin();
  showStatus(QStringLiteral("deleting <") + title + QStringLiteral("> ......"), side);
  if (id > 0 && platform::ui::prompter().msgBox(
                    QStringLiteral("Sure Want To Delete <") + title + QStringLiteral(">?"),
                    platform::ui::vbYesNo, QStringLiteral("Worning!")) != platform::ui::vbYes) {
    return false;
  }
  // Asked for the whole subtree up front, so that one wrong password stops the command before any
  // row is deleted.
  if (!unlockSubtree(*store, id)) {
    showStatus(QStringLiteral("Password wrong!"), side);
    return false;
  }
  // The bar counts the rows deleted; Stop ends the deletion after the row
  // it is at, and the tree then shows what is left.
  bool deleted = false;
  // A class with 4 rows below counts 5, itself included; the root with 4 below counts 4, because
  // its own row stays.
  store::withStoreProgress(
      *m_run, *store, [&] { return store->rowsBelow(id) + (id == kRootClass ? 0 : 1); },
      [&] { deleted = store->deletePath(id); }, side);
  if (!deleted) {
    showStatus(QStringLiteral("<") + title + QStringLiteral("> deleting failure!"), side);
    // A class that still exists may have lost part of its rows by now, so its children are read
    // again.
    if (store->isPath(id)) reloadNode(tree, id);
    return false;
  }
  showStatus(QStringLiteral("<") + title + QStringLiteral(">deleted."), side);
  // The library's root row stays: its node stays, without children.
  if (id == kRootClass) {
    ModPublic::removeSubNodes(*tree, *node);
    return true;
  }
  tree->remove(key);
  const std::vector<TreeNode*> after = nodesInOrder(*tree);
  // The same index now holds the node that followed the deleted subtree. With A, B, B1, C listed,
  // deleting B at index 1 leaves A, C and selects C. Deleting C at index 3 leaves 3 nodes, so no
  // new selection is made here.
  if (index < static_cast<std::ptrdiff_t>(after.size())) tree->setSelectedNode(after[index]);
  return true;
}

// Merges the whole library of the active side, whatever is selected in either tree.
void Form书库对拷::combineToAnother() {
  store::Library* store = storeOfTree(m_activeTree);
  toolkit::TreeView* other = otherTree(m_activeTree);
  if (store == nullptr) {
    showStatus(QStringLiteral("Please select destination lib first."), 1);
    return;
  }
  store::Library& destination = *storeOfTree(other);
  qint32 n = 0;
  // The root's own row is not in the total, unlike in pasteNamingLeftOut, where the source row is
  // counted.
  store::withStoreProgress(
      *m_run, *store, [&] { return store->rowsBelow(kRootClass); },
      [&] { n = store->mergeBookTo(destination); }, activePanel());
  // The merge covers the whole library, so the other tree is read again from its root.
  reloadNode(other, kRootClass);
  showStatus(QString::number(n) + QStringLiteral(" items pasted to ") + destination.myDBName() +
                 QStringLiteral(" from ") + store->myDBName(),
             activePanel());
}

void Form书库对拷::combineToNewLibrary() {
  // Side 1's store both creates the file and is the first to be merged, so nothing can be done
  // without it.
  if (m_cbook1 == nullptr) return;
  // The store asks its own question before it replaces a file.
  const foundation::OwnReplaceQuestion storeAsks;
  const QString file =
      clsFilePath().getAfile(m_commonDialog1, QStringLiteral("Please Select File Name For New Lib"),
                             false, ModPublic::lastPath, ModPublic::libFileFilter);
  if (file.isEmpty() || !mayReplace(file, 1)) return;
  if (!m_cbook1->createBookMDB(file, QString(), QString())) {
    showStatus(QStringLiteral("Lib <") + file + QStringLiteral("> creating failure!"), 1);
    return;
  }
  showStatus(QStringLiteral("Lib <") + file + QStringLiteral("> created!"), 1);
  toolkit::QtComboBox box(*m_combo2);
  clsFilePath().comboAddItem(box, file, kHistorySize, 0);
  // A store of its own for the new file, so both sides keep the libraries they have open while
  // they are merged into it.
  const auto combined = store::makeLibrary();
  if (!combined->openDB(file, QString(), QString())) return;
  qint32 n = m_cbook1->mergeBookTo(*combined);
  // Side 2 takes part only when a library is open there. The counts add up: 30 rows from side 1
  // and 12 from side 2 are reported as 42.
  if (m_cbook2 && m_cbook2->openOK()) n += m_cbook2->mergeBookTo(*combined);
  showStatus(QString::number(n) + QStringLiteral(" records combined to new lib. ") + file, 1);
  combined->closeDB();
}

void Form书库对拷::batchModifyContent() {
  store::Library* store = storeOfTree(m_activeTree);
  if (store == nullptr) {
    showStatus(QStringLiteral("Please select item first."), 1);
    return;
  }
  const TreeNode* node = m_activeTree->selectedNode();
  if (node == nullptr) return;
  // The bulk window belongs to the main window; without one the command does nothing.
  if (toolkit::MainWindow* main = toolkit::mainForm()) {
    main->showBulkLibraryWindow(*store, idOfKey(node->key()));
  }
}

void Form书库对拷::processRepeatedBooks() {
  store::Library* store = storeOfTree(m_activeTree);
  if (store == nullptr) {
    showStatus(QStringLiteral("Please select book class first."), 1);
    return;
  }
  // There is one such window for the program, so it is pointed at the active side's store before
  // it is shown. show() returns at once, and the command ends while the window stays open; raise
  // and activateWindow bring forward one that was already open.
  Form处理相同内容& window = Form处理相同内容::instance();
  window.setCbook(*store);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace tools
