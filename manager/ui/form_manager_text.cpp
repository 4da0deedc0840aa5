// Commands that rewrite the content of books of the open library: the
// replacement definitions, edited and applied to the text books of a class,
// the two conversions of a text book to the ANSI code page, and replacing a
// book's content by a disk file.

#include "bulk/ui/form_replace.h"
#include "foundation/cls_file_path.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace {

using platform::ui::TreeNode;

const QString kLineEnd = QStringLiteral("\r\n");
const QString kOnlyText = QStringLiteral("only text doc can be converted!");

// Tells books from classes in the tree. The comparison is exact and case-sensitive, and a node
// with any other tag is refused by the commands below that work on a single book.
bool isBookTag(const QString& tag) {
  return tag == u"nr";
}

// Used for refusals the user must correct by selecting something else; results and errors of the
// work itself go to the status bar through showmsg.
void noteBox(const QString& text, const QString& title) {
  platform::ui::prompter().msgBox(text, platform::ui::vbCritical, title);
}

}  // namespace

// The file is written whole and atomically, ending with exactly one line
// end, so that loading and saving it again changes nothing.
void FormQuillmoor书库管理器::menu_编辑替换串组_Click() {
  try {
    const QString edited = bulk::ui::FormReplace::edit(m_replaceDefs, this);
    // An empty result leaves both the definitions in memory and the file as they were.
    if (edited.isEmpty()) return;
    // Set before the file is written: if saving throws, the new definitions still apply to later
    // replacements.
    m_replaceDefs = edited;
    QString text = edited;
    // The line end comes off the copy for the file only; m_replaceDefs keeps the text as it was
    // edited.
    if (text.endsWith(kLineEnd)) text.chop(kLineEnd.size());
    ModUI::cfilePath->saveTxtFile(platform::locations::appPath() + QStringLiteral("txtrep.txt"),
                                  text);
  } catch (const std::exception&) {
    // the command ends silently
  }
}

void FormQuillmoor书库管理器::menu_选定类替换_Click() {
  replaceInSelected(false);
}

void FormQuillmoor书库管理器::menu_选定类及子类全体换_Click() {
  replaceInSelected(true);
}

// The replacement runs with the progress bar and Stop (withStoreProgress).
void FormQuillmoor书库管理器::replaceInSelected(bool withSubs) {
  const TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) return;
  // The id and the title are taken before the work starts, because withStoreProgress lets messages
  // run and the selection may change meanwhile.
  const qint32 id = idOfKey(node->key());
  const QString title = node->text();
  bool replaced = false;
  try {
    withStoreProgress(
        *m_cbook, [&] { return m_cbook->countPid(id, withSubs, true); },
        [&] {
          // Both calls take the definitions held in memory, not the file, so an edit counts at
          // once.
          replaced = withSubs ? m_cbook->replaceStrLXsub(id, m_replaceDefs)
                              : m_cbook->replaceStrLX(id, m_replaceDefs);
        });
  } catch (const std::exception&) {
    // An exception is reported as a failure through the same message below, without its
    // description.
    replaced = false;
  }
  const QString prefix = !withSubs || replaced ? QStringLiteral("Replacing content of ")
                                               : QStringLiteral("Repalcing content of ");
  const QString result =
      withSubs ? (replaced ? QStringLiteral(" finished!") : QStringLiteral(" failure!"))
               : (replaced ? QStringLiteral("finished!") : QStringLiteral("failure!"));
  showmsg(prefix + title + result, 1);
}

// Gives the id of the selected text book, or 0 after it has already told the user why not; callers
// just return on 0. The text for a missing selection comes from the caller, as each command words
// it differently.
qint32 FormQuillmoor书库管理器::selectedTextBook(const QString& noSelection) {
  const TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) {
    showmsg(noSelection, 1);
    return 0;
  }
  const qint32 id = idOfKey(node->key());
  // The tag is tested first, so the store is asked for a format only when the node is a book.
  if (!isBookTag(node->tag()) || !ModUI::cfilePath->isTxtLiked(m_cbook->gsByid(id))) {
    showmsg(kOnlyText, 1);
    return 0;
  }
  return id;
}

void FormQuillmoor书库管理器::menu_转换Unicode为ANSI_Click() {
  try {
    const qint32 id = selectedTextBook(QStringLiteral("Please select doc be converted!"));
    if (id == 0) return;
    showmsg(m_cbook->uncode2ansi2(id) ? QStringLiteral("converted!")
                                      : QStringLiteral("converting failure!"),
            1);
  } catch (const std::exception&) {
    showmsg(QStringLiteral("text converting error: ") + platform::currentFailureDescription(), 1);
  }
}

void FormQuillmoor书库管理器::menu_转换utf8到ANSI_Click() {
  try {
    const qint32 id = selectedTextBook(QStringLiteral("Please select doc to be converted!"));
    if (id == 0) return;
    // Starts after the selection has been accepted and lies inside the try block, so it has ended
    // before the handler reports an error.
    platform::ui::WaitCursorScope wait;
    showmsg(m_cbook->utf82ansi2(id) ? QStringLiteral("doc converted!")
                                    : QStringLiteral("doc converting failure!"),
            1);
  } catch (const std::exception&) {
    showmsg(QStringLiteral("doc converting error: ") + platform::currentFailureDescription(), 1);
  }
}

// The file is the selected list item's own path (its tag), never a name
// joined to the folder tree's selection, which may show another folder.
bool FormQuillmoor书库管理器::replaceBookFromFile() {
  // Clears the message left by an earlier command, so that a refusal shown in a box does not stand
  // beside an old result.
  showmsg(QString(), 1);
  TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) {
    noteBox(QStringLiteral("Please Select An Item Its Content Need To Be Replaced!"),
            QStringLiteral("Note"));
    return false;
  }
  if (!isBookTag(node->tag())) {
    noteBox(QStringLiteral("Please Select An Lib Class Item Its Content Need To Be Replaced!"),
            QStringLiteral("Note"));
    return false;
  }
  platform::ui::WaitCursorScope wait;
  const QString title = node->text();
  // Built before the try block because the handler needs it as well as the failure branches
  // inside.
  const QString failure =
      QLatin1Char('<') + title + QStringLiteral(">'s content replacing failure");
  try {
    const qint32 id = idOfKey(node->key());
    if (id == 0) {
      showmsg(failure + QStringLiteral(": "), 1);
      return false;
    }
    const TreeNode* parent = node->parent();
    // A book node without a parent is taken to lie directly under the library's root, whose id is
    // 1.
    const qint32 pid = parent != nullptr ? idOfKey(parent->key()) : 1;
    std::vector<const platform::ui::ListItem*> files;
    // List items are counted from 1, so the loop includes count() itself.
    for (int i = 1; i <= m_listView1->count(); ++i) {
      const platform::ui::ListItem* item = m_listView1->item(i);
      if (item != nullptr && item->isSelected()) files.push_back(item);
    }
    // Exactly one file must be selected: none and several are both refused, each with its own
    // text.
    if (files.size() != 1) {
      // The normal pointer comes back before the box opens, since the wait cursor would otherwise
      // stay on while the user has to answer.
      platform::ui::setWaitCursor(false);
      noteBox(files.empty() ? QStringLiteral("Please Select A File To Replace Doc In Lib!")
                            : QStringLiteral("Please Select only one file!"),
              QStringLiteral("note"));
      return false;
    }
    const QString file = files.front()->tag();
    showmsg(QStringLiteral("Replacing content for doc <") + title + QStringLiteral("> to <") +
                file + QStringLiteral(">......"),
            1);
    // Zero means that the store did not take the file. The book keeps its id and class; only its
    // content is to be replaced.
    const qint32 stored = m_cbook->updateFile(id, pid, file, QString(), true, false);
    showmsg(stored != 0 ? QLatin1Char('<') + title + QStringLiteral(">'s content replaced.")
                        : failure + QLatin1Char('!'),
            1);
    // Reached once the store has been asked; whether it took the file is told by the message
    // above.
    return true;
  } catch (const std::exception&) {
    showmsg(failure + QStringLiteral(": ") + platform::currentFailureDescription(), 1);
    return false;
  }
}
