#include <QAction>

#include "foundation/cls_file_path.h"
#include "manager/ui/class_editing.h"
#include "manager/ui/record_keys.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/commands/store_progress.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "store/write_refusal_text.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

constexpr qint32 kRootId = 1;
constexpr qint32 kRootBackColorAsIs = -999;
// The Windows directory attribute, which every class made here carries.
constexpr qint32 kClassAttr = 16;

const QString kNote = QStringLiteral("Note");
const QString kWarning = QStringLiteral("Worning!");

// The tree's selected node; a command that needs one fails without it.
TreeNode& selectedOrFail(toolkit::TreeView& tree) {
  TreeNode* node = tree.selectedNode();
  if (node == nullptr)
    throw platform::Error(QStringLiteral("No node of the library tree is selected."));
  return *node;
}

}  // namespace

ClassEditing::ClassEditing(ClassEditingHost& host, toolkit::TreeView& tree, QWidget& window)
    : m_host(host), m_tree(tree), m_window(window) {}

store::Library& ClassEditing::library() const {
  return *m_host.cbook();
}

// ---- Inserting classes ----

// The prompt's answer replaces the remembered entry, so a cancelled prompt
// empties it and the next one offers the selected node's title again. A
// title already under the parent gives that class's id, whose node is there:
// the tree refuses it and nothing changes.
void ClassEditing::insertClass(QString& remembered, const QString& prompt, bool underSelected) {
  TreeNode* selected = m_tree.selectedNode();
  if (underSelected && selected == nullptr) return;
  if (remembered.isEmpty() && selected != nullptr) remembered = selected->text();
  remembered = platform::ui::prompter().inputBox(prompt, kNote, remembered);
  if (remembered.isEmpty()) return;
  // A book stands for its class: a class put under a book would be reached
  // by no walk from the root.
  QString parentKey = idToKey(kRootId);
  if (underSelected) {
    parentKey = selected->key();
    if (selected->tag() == u"nr") {
      const qint32 bookClass = library().pidByID(idOfKey(parentKey));
      parentKey = idToKey(bookClass > 0 ? bookClass : kRootId);
    }
  }
  const qint32 id = library().insertPathBT(remembered, idOfKey(parentKey), kClassAttr);
  if (id <= 0) return;
  if (library().addNode(m_tree, id, true, parentKey, remembered, false, kRootBackColorAsIs))
    m_tree.setSelectedNode(m_tree.find(idToKey(id)));
}

void ClassEditing::insertPrimaryClass() {
  insertClass(m_primaryClassName, QStringLiteral("Please Enter a Primary Class Name: "), false);
}

void ClassEditing::insertSubClass() {
  insertClass(m_subClassName, QStringLiteral("Please Enter a Sub Class Name: "), true);
}

// ---- Renaming ----

// The node shows the new title whole; the store keeps what fits its field.
void ClassEditing::renameSelected() {
  m_host.showmsg(QString(), 0);
  try {
    TreeNode& node = selectedOrFail(m_tree);
    const qint32 id = idOfKey(node.key());
    const QString old = node.text();
    // A name refused while another program wrote the library is offered
    // again for the same item.
    const QString offered = m_busyTitleId == id ? m_busyTitle : old;
    const QString title = platform::ui::prompter().inputBox(
        QStringLiteral("Please Enter a New Item  Name: "), kNote, offered);
    if (title.isEmpty()) return;
    m_busyTitleId = 0;
    if (library().renamePathBT(id, title)) {
      m_host.showmsg(QStringLiteral("Name of Selected Item <") + old +
                         QStringLiteral("> Changed to <") + title + QStringLiteral(">."),
                     0);
      node.setText(title);
    } else if (library().lastFailureBusy()) {
      m_busyTitleId = id;
      m_busyTitle = title;
      m_host.showmsg(QStringLiteral("Selected Name <") + old +
                         QStringLiteral("> Changing Failure. ") + store::busyRefusalText(),
                     0);
    } else {
      m_host.showmsg(
          QStringLiteral("Selected Name <") + old + QStringLiteral("> Changing Failure."), 0);
    }
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("Change Name Error: ") + platform::currentFailureDescription(),
                   0);
  }
}

// ---- Deleting ----

// A class whose password was not given here, at or under `id`, is asked for
// one by one; a refusal keeps the whole subtree.
bool ClassEditing::unlockForDeletion(qint32 id) {
  QList<qint32> locked;
  if (!library().classesLockedBelow(id, locked)) return false;
  for (qint32 classId : locked) {
    const QString title = QStringLiteral("Please Input Password for <") +
                          library().BTByID(classId) + QLatin1Char('>');
    if (!ModPublic::checkRSpassword(library(), classId, title)) return false;
  }
  return true;
}

// The node that takes the removed node's place in the tree's order is
// selected; the top node itself stays, without children.
void ClassEditing::deleteSelected() {
  platform::ui::WaitCursorScope wait;
  TreeNode& node = selectedOrFail(m_tree);
  const qint32 id = idOfKey(node.key());
  const int index = m_tree.indexOf(&node);
  const QString title = node.text();
  m_host.showmsg(QStringLiteral("Deleting <") + title + QStringLiteral("> ......"), 0);
  if (id <= 0) return;
  if (library().bookISAMedia(id) &&
      ModPublic::askMsgBox(QStringLiteral("The selected doc or class <") + title +
                               QStringLiteral("> is in media protect mode, do you want restore "
                                              "it before delete it?"),
                           platform::ui::vbYesNo, kWarning, 0, &m_window) == platform::ui::vbYes) {
    // The restore of the selected class, with its bar; Stop ends it after
    // the book at hand and nothing is deleted.
    m_host.restoreSelectedMedia();
    if (m_host.commandRun().stopRequested()) return;
  }
  if (ModPublic::askMsgBox(QStringLiteral("Sure Need To Delete <") + title + QStringLiteral(">?"),
                           platform::ui::vbYesNo, kWarning, 0, &m_window) != platform::ui::vbYes)
    return;
  if (!unlockForDeletion(id)) {
    m_host.showmsg(QStringLiteral("password wrong!"), 0);
    return;
  }
  // The bar counts the rows deleted; Stop ends the deletion after the row
  // it is at, and the tree then shows what is left.
  bool deleted = false;
  store::withStoreProgress(
      m_host.commandRun(), library(),
      [&] { return store::rowsUnder(library(), id) + (id == kRootId ? 0 : 1); },
      [&] { deleted = library().deletePath(id); });
  if (!deleted) {
    m_host.showmsg(QLatin1Char('<') + title + QStringLiteral(">deleting failure!"), 0);
    if (library().isPath(id)) m_host.reloadClass(node);
    return;
  }
  m_host.showmsg(QLatin1Char('<') + title + QStringLiteral(">deleted."), 0);
  if (id == kRootId) {
    ModPublic::removeSubNodes(m_tree, node);
  } else {
    // A class of many loaded books is freed in steps, with turns between.
    m_tree.removeInSteps(node.key(), [this] { library().turnPoint(); });
  }
  if (TreeNode* next = m_tree.nodeAt(index)) m_tree.setSelectedNode(next);
}

// ---- Sizes ----

// The bar counts the rows of the classes summed; a sum that Stop cut short
// is neither stored nor shown.
void ClassEditing::recomputeClassSize() {
  const qint32 id = idOfKey(selectedOrFail(m_tree).key());
  qint32 size = 0;
  const store::CommandSummary summed = store::withStoreProgress(
      m_host.commandRun(), library(), [&] { return store::rowsUnder(library(), id); },
      [&] { size = library().sizePid(id, true); });
  if (summed.stopped) return;
  if (size != 0) library().changeSize(id, size);
  m_host.showmsg(QStringLiteral("New size is ") + clsFilePath().lenKstr(size, false), 0);
}

// ---- Passwords ----

// The store keeps a verifier, never the password; removing a password erases
// its verifier.

void ClassEditing::changeLibraryPassword() {
  if (m_tree.count() == 0) {
    m_host.showmsg(QStringLiteral("Book Lib Not Loaded in!"), 0);
    return;
  }
  qint32 root = kRootId;
  m_host.showmsg(ModPublic::changeRSpassword(library(), root, QString())
                     ? QStringLiteral("Password Changed!")
                     : QStringLiteral("Password Changing Cancelled!"),
                 0);
}

// A book carries no password: the store refuses it without a dialog.
void ClassEditing::changeSelectedPassword() {
  const platform::ui::TreeNode* node = m_tree.selectedNode();
  if (node == nullptr) {
    m_host.showmsg(QStringLiteral("Lib not loaded or book class not selected!"), 0);
    return;
  }
  qint32 id = idOfKey(node->key());
  const QString title =
      QStringLiteral("Please Input 's New Password For Selected Item <") + node->text();
  m_host.showmsg(ModPublic::changeRSpassword(library(), id, title)
                     ? QStringLiteral("Password Changed!")
                     : QStringLiteral("Password changing Cancelled!"),
                 0);
}

// Asked for the library password unless it was given since the library
// opened; every class's password and the library's own then go.
void ClassEditing::clearClassPasswords() {
  if ((library().attrByid(kRootId) & store::Library::attrPasswd) == 0) {
    m_host.showmsg(
        QStringLiteral("The lib Has no password, Please Setup password for it first.(Lib no "
                       "password can't change it's sub class password.)"),
        0);
    return;
  }
  qint32 root = kRootId;
  if (!ModPublic::checkRSpassword(library(), root, QStringLiteral("Please Input Lib Password"))) {
    m_host.showmsg(QStringLiteral("Password wrong!"), 0);
    return;
  }
  m_host.showmsg(library().unpasswordedAllPath()
                     ? QStringLiteral("Passwords of All sub classes removed.")
                     : QStringLiteral("Passwords removing failure."),
                 0);
}

}  // namespace manager
