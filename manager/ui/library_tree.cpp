// The library tree: filling it, the click, the walks and the selection ring.

#include "manager/ui/library_tree.h"

#include <QLineEdit>
#include <utility>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "manager/ui/record_keys.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "store/commands/store_progress.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "store/tree_control_fill.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

// Id of the topmost row, whose key fill() looks up and whose size sizeAndCount() gets by a call of
// its own.
constexpr qint32 kRootId = 1;
// Length of the selection that rollBackSelection() sets from the restored caret on.
constexpr int kRollBackSelection = 6;

// The two tags of rows that can hold children. Books carry "nr"; a node with any other tag is
// neither opened by a click nor given an open mark.
bool isClassTag(const QString& tag) {
  return tag == u"zlx" || tag == u"lx";
}

QString clickTitle(const TreeNode& node) {
  return QStringLiteral("Please Input Password for <") + node.text() + QLatin1Char('>');
}

// The sibling before `node`, null for the first.
TreeNode* previousSibling(TreeNode& node, TreeNode* first) {
  // `before` trails one step behind `at`: with siblings A, B, C and node C it becomes A, then B,
  // and the loop stops at C. For A the loop body does not run, so the result stays null.
  TreeNode* before = nullptr;
  for (TreeNode* at = first; at && at != &node; at = at->next()) before = at;
  return before;
}

}  // namespace

// A class not opened yet shows its open mark; opening it by the mark or a
// key reads its children behind its password, as a click does.
LibraryTree::LibraryTree(LibraryTreeHost& host, const Controls& controls, int ringSize)
    : m_host(host), m_controls(controls), m_selectionRing(ringSize) {
  // The second callback captures `this`, so this object has to stay in place for as long as the
  // tree may call it; the class cannot be copied.
  m_controls.tree.setChildrenOnDemand({[](const TreeNode& node) { return isClassTag(node.tag()); },
                                       [this](TreeNode& node) { return readOpenedClass(node); }});
}

bool LibraryTree::readOpenedClass(TreeNode& node) {
  try {
    // library() dereferences the host's book without a check, so a missing one has to be caught
    // before loadChildren() reaches it.
    if (m_host.cbook() == nullptr) return false;
    if (loadChildren(node, clickTitle(node))) return true;
    m_host.showmsg(QStringLiteral("password wrong!"), 1);
  } catch (const std::exception&) {
    // the class stays closed
  }
  return false;
}

// The book is asked of the host at each call and not kept, so a library opened later is picked up
// at once. Callers need an open library.
store::Library& LibraryTree::library() const {
  return *m_host.cbook();
}

qint32 LibraryTree::selectedRowID() const {
  const TreeNode* node = m_controls.tree.selectedNode();
  return node == nullptr ? 0 : idOfKey(node->key());
}

void LibraryTree::noteKeyPress() {
  const TreeNode* node = m_controls.tree.selectedNode();
  // An empty text means that nothing was selected when the key went down, while nullopt means that
  // no key press was noted. keyUpClicks() relies on the difference.
  m_keyPressSelection = node ? node->key() : QString();
  m_keyPressOnClosedClass = node != nullptr && isClassTag(node->tag()) && !node->expanded();
}

// A key that moved the selection (arrows, Home and End, the page keys,
// type-ahead) runs the click handling, and so does Right that opened a
// class: the keyboard reaches what the mouse does. A class whose password
// was refused stays closed and is not asked for again.
bool LibraryTree::keyUpClicks(int key) {
  const TreeNode* node = m_controls.tree.selectedNode();
  // Both notes are taken and reset in one step, so a key that comes up without a new
  // noteKeyPress() cannot count as a move or as an opened class.
  const std::optional<QString> before = std::exchange(m_keyPressSelection, std::nullopt);
  const bool closedBefore = std::exchange(m_keyPressOnClosedClass, false);
  const bool moved = node != nullptr && before && node->key() != *before;
  const bool openedClass =
      key == Qt::Key_Right && node != nullptr && !moved && closedBefore && node->expanded();
  // Up and Down run the click even when the selection stayed where it was, as at either end of the
  // tree; other keys need a move or an opened class.
  return key == Qt::Key_Up || key == Qt::Key_Down || moved || openedClass;
}

TreeNode* LibraryTree::firstNode() const {
  return m_controls.tree.topNode(0);
}

// The class password check and, when it passes, the class's children.
bool LibraryTree::loadChildren(TreeNode& node, const QString& title) {
  qint32 id = idOfKey(node.key());
  if (!ModPublic::checkRSpassword(library(), id, title)) return false;
  store::putChildNodes(library(), m_controls.tree,
                       library().childNodes({store::idOfNodeKey(node.key())}, true),
                       Modini::libraryBackColor);
  return true;
}

bool LibraryTree::unlockClassesAbove(qint32 id) {
  IdArray path;
  const qint32 n = library().getParentIDs(id, path);
  // The path runs from the row upwards, so counting down starts at the topmost class. With n = 3,
  // entries 3 and 2 are asked for; entry 1 is left out because only the classes above the row
  // matter.
  for (qint32 i = n; i >= 2; --i) {
    qint32 classId = path.at(static_cast<size_t>(i));
    const TreeNode* node = m_controls.tree.find(idToKey(classId));
    // No children are loaded here, so a class whose node is not in the tree yet ends the walk with
    // false, just like a refused password.
    if (node == nullptr) return false;
    if (!ModPublic::checkRSpassword(library(), classId, clickTitle(*node))) return false;
  }
  return true;
}

// The size shown for a node and the number of books directly in it, as the
// browser counts them: its classes are no books. A class whose stored size
// is 0 gets it computed and stored. The walks let messages run between
// their slices when the click runs as a command.
std::pair<qint32, qint32> LibraryTree::sizeAndCount(qint32 id) {
  const qint32 stored = library().sizeByid(id);
  qint32 size = stored;
  qint32 books = 0;
  store::withStoreTurns(m_host.commandRun(), library(), [&] {
    if (stored == 0)
      size = id == kRootId ? library().sizePid(id, true) : library().subtreeTotals(id).size;
    books = library().countPid(id, false, true);
  });
  // Written back only when nothing was stored, so the next click can skip the walk. A total that
  // is really 0 still reads as not stored and is computed again at each click.
  if (stored == 0) library().cacheSize(id, size);
  return {size, books};
}

void LibraryTree::click() {
  try {
    m_host.showmsg(QString(), 1);
    TreeNode* node = m_controls.tree.selectedNode();
    if (node == nullptr) return;
    platform::ui::WaitCursorScope wait;
    m_controls.titleBox.setText(node->text());
    const qint32 id = idOfKey(node->key());
    const auto [size, count] = sizeAndCount(id);
    QString format;
    if (node->tag() == u"nr") {
      format = library().gsByid(id);
    } else if (isClassTag(node->tag())) {
      // Only a class without child nodes is read and expanded. One that has its children already
      // is neither asked for a password nor expanded here, while an empty class is read again at
      // each click.
      if (node->children() == 0 && id > 0) {
        if (!loadChildren(*node, clickTitle(*node))) {
          m_host.showmsg(QStringLiteral("password wrong!"), 1);
          return;
        }
        node->setExpanded(true);
      }
      // Reached only after the password passed: a refusal returns above, so the panes stay as they
      // were, though the title box already shows the new title.
      m_host.showClassPanes();
    }
    const QString path = library().getPPathName(id, true);
    const QString sizeText = clsFilePath().lenKstr(size);
    if (node->tag() == u"nr") {
      m_host.showmsg(
          path + QLatin1Char('(') + format + QLatin1Char('/') + sizeText + QLatin1Char(')'), 1);
    } else {
      // A class gives its path, then for 12 direct books "/12 books(" and the size; a book gives
      // its format and size in brackets instead.
      m_host.showmsg(path + QLatin1Char('/') + QString::number(count) + QStringLiteral(" books(") +
                         sizeText + QLatin1Char(')'),
                     1);
    }
    m_controls.tree.setFocus();
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("tvw1_Click: ") + platform::currentFailureDescription(), 1);
  }
}

// A book goes up to its parent node and runs the click. A class only moves the selection to its
// previous sibling, without a click, so nothing is read or asked for; the first sibling stays
// selected.
void LibraryTree::goParentNode() {
  TreeNode* node = m_controls.tree.selectedNode();
  if (node == nullptr) return;
  if (node->tag() == u"nr") {
    if (ModPublic::gotoParentNode(m_controls.tree)) click();
    return;
  }
  // A top node has no parent to ask for its first child, so its siblings are counted from the
  // tree's first node.
  TreeNode* first = node->parent() ? node->parent()->child() : firstNode();
  if (TreeNode* before = previousSibling(*node, first)) {
    m_controls.tree.setSelectedNode(before);
    before->ensureVisible();
  }
}

// The forward counterpart of goParentNode(): a book moves to the next branch and is clicked, a
// class only selects its next sibling, and the last sibling stays.
void LibraryTree::goParentNext() {
  TreeNode* node = m_controls.tree.selectedNode();
  if (node == nullptr) return;
  if (node->tag() == u"nr") {
    if (ModPublic::gotoNextBranch(m_controls.tree)) click();
    return;
  }
  if (TreeNode* after = node->next()) {
    m_controls.tree.setSelectedNode(after);
    after->ensureVisible();
  }
}

bool LibraryTree::reloadClass(TreeNode& node) {
  qint32 id = idOfKey(node.key());
  if (!ModPublic::checkRSpassword(library(), id, clickTitle(node))) return false;
  // The old children go only after the password check, so a refusal leaves the class as it was
  // shown. They must go before the fresh rows are put in, or both sets would stand under the node.
  ModPublic::removeSubNodes(m_controls.tree, node);
  store::putChildNodes(library(), m_controls.tree,
                       library().childNodes({store::idOfNodeKey(node.key())}, true),
                       Modini::libraryBackColor);
  m_controls.tree.setFocus();
  return true;
}

void LibraryTree::refreshSelected() {
  if (TreeNode* node = m_controls.tree.selectedNode()) reloadClass(*node);
}

void LibraryTree::classChanged(qint32 pid) {
  try {
    // A class without a node in the tree needs no update: its rows are read when it is opened.
    if (TreeNode* node = m_controls.tree.find(idToKey(pid))) reloadClass(*node);
  } catch (const std::exception&) {
    // nothing further happens
  }
}

void LibraryTree::selectKey(QObject* tree, const QString& key, bool& handled) {
  // A request meant for another tree leaves `handled` untouched, as does a key that is not found.
  if (tree != &m_controls.tree) return;
  try {
    TreeNode* node = m_controls.tree.find(key);
    if (node == nullptr) return;
    m_controls.tree.setSelectedNode(node);
    node->ensureVisible();
    click();
    // Set once the row is selected and click() has returned. click() reports its own failures in
    // panel 1, so a refused password still counts as handled.
    handled = true;
  } catch (const std::exception&) {
    // nothing further happens
  }
}

std::optional<bool> LibraryTree::gotoBookID(std::int32_t id, bool showit) {
  try {
    IdArray path;
    const qint32 n = id > 0 ? library().getParentIDs(id, path) : 0;
    // Going from the top down, each class's children are put in before the next turn looks for one
    // of them: with n = 3, loading entry 3 lets entry 2 be found. Entry 1 is included, so a target
    // class without children is read too.
    for (qint32 i = n; i >= 1; --i) {
      TreeNode* node = m_controls.tree.find(idToKey(path.at(static_cast<size_t>(i))));
      if (node && node->children() == 0 && isClassTag(node->tag()) &&
          !loadChildren(*node, clickTitle(*node))) {
        return false;
      }
    }
    TreeNode* target = m_controls.tree.find(idToKey(id));
    // A class missing on the way is passed over in the loop, so this lookup decides whether the
    // row was reached.
    if (target == nullptr) return false;
    m_controls.tree.setSelectedNode(target);
    target->ensureVisible();
    // The command is empty until setShowSelectedCommand() is called, and calling an empty
    // std::function throws. Without it the row is still selected and the result is true.
    if (showit && m_showSelected) m_showSelected();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int LibraryTree::openClassNode(TreeNode& node) {
  if (node.tag() == u"nr" || idOfKey(node.key()) == 0) return 0;
  // Children already in the tree are shown without another password check.
  if (node.children() > 0) {
    node.setExpanded(true);
    return node.children();
  }
  qint32 id = idOfKey(node.key());
  if (!ModPublic::checkRSpassword(library(), id,
                                  QStringLiteral("Please Enter Password for class <") +
                                      node.text() + QStringLiteral(">: "))) {
    m_host.showmsg(QStringLiteral("Password is wrong or operation cancelled!"), 1);
    return 0;
  }
  store::putChildNodes(library(), m_controls.tree,
                       library().childNodes({store::idOfNodeKey(node.key())}, true),
                       Modini::libraryBackColor);
  // A class that turns out to be empty is not expanded, and its 0 looks the same to the caller as
  // a refusal.
  if (node.children() == 0) return 0;
  node.setExpanded(true);
  return node.children();
}

void LibraryTree::recordSelection(qint32 id) {
  m_selectionRing.push(id, m_controls.text.SelStart());
}

void LibraryTree::updateRingCaret(qint32 id, qint32 caret) {
  m_selectionRing.updatePos(id, caret);
}

void LibraryTree::rollBackSelection() {
  const std::optional<SelectionHistory::Entry> entry = m_selectionRing.stepBack();
  if (!entry) return;
  // The row is only selected, not shown through the command. The caret is restored only when the
  // row was reached and the text box is visible, so a position is not applied after a failed walk.
  if (gotoBookID(entry->id, false).value_or(false) && m_controls.text.isVisible()) {
    m_controls.text.setSelStart(entry->pos);
    m_controls.text.setSelLength(kRollBackSelection);
  }
}

void LibraryTree::fill() {
  store::putTopNodes(library(), m_controls.tree, library().topNodes(0), 0,
                     Modini::libraryBackColor);
  m_host.commandRun().turn();
  // A library without a top node has no root to put children under.
  if (m_controls.tree.count() > 0) {
    const QString rootKey = idToKey(kRootId);
    store::putChildNodes(library(), m_controls.tree,
                         library().childNodes({store::idOfNodeKey(rootKey)}, true),
                         Modini::libraryBackColor);
    if (platform::ui::TreeNode* root = m_controls.tree.find(rootKey)) root->setExpanded(true);
  }
  m_host.commandRun().turn();
}

void LibraryTree::empty() {
  // Hiding and disabling are undone in reverse order after the clearing, so the tree ends up
  // enabled and visible whatever its state was before.
  m_controls.tree.setVisible(false);
  m_controls.tree.setEnabled(false);
  m_controls.tree.clear();
  m_controls.tree.setEnabled(true);
  m_controls.tree.setVisible(true);
}

}  // namespace manager
