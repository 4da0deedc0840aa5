/*
 * Carries out the text commands on the row selected in the library tree: replacing strings by
 * stored definitions, converting a book's text, replacing a book's content from a file, and
 * listing a class as an outline. Each of them takes the record id from the node's key with idOfKey
 * and leaves the work to the open library. The replacement definitions are held in m_replaceDefs,
 * which loadReplaceDefs or editReplaceDefs must fill before replaceInSelected can use them. The
 * long walks run under withStoreProgress. Exceptions of the store end in the command, as a status
 * text or silently.
 */
#include "manager/ui/text_commands.h"
#include "bulk/ui/form_replace.h"
#include "foundation/cls_file_path.h"
#include "manager/mod_ui.h"
#include "manager/ui/record_keys.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/commands/store_progress.h"
#include "store/library.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

// The name is appended straight to appPath, both for loading and for saving, so that path has to
// end with a separator.
const QString kReplaceDefsFile = QStringLiteral("txtrep.txt");
const QString kLineEnd = QStringLiteral("\r\n");
const QString kOnlyText = QStringLiteral("only text doc can be converted!");

// Tells a book's row from other rows of the tree, such as classes, by the node's tag.
bool isBookTag(const QString& tag) {
  return tag == u"nr";
}

void noteBox(const QString& text, const QString& title) {
  platform::ui::prompter().msgBox(text, platform::ui::vbCritical, title);
}

}  // namespace

TextCommands::TextCommands(TextCommandsHost& host, const Controls& controls)
    : m_host(host), m_tree(controls.tree), m_files(controls.files), m_window(controls.window) {}

// Dereferences the host's store without a check, so the commands need an open library by the time
// they call this.
store::Library& TextCommands::library() const {
  return *m_host.cbook();
}

void TextCommands::loadReplaceDefs() {
  m_replaceDefs = ModUI::cfilePath->loadTxtFile(platform::locations::appPath() + kReplaceDefsFile);
}

// The file is written whole and atomically, ending with exactly one line
// end, so that loading and saving it again changes nothing.
void TextCommands::editReplaceDefs() {
  try {
    const QString edited = bulk::ui::FormReplace::edit(m_replaceDefs, &m_window);
    // An empty result leaves both the definitions in memory and the file as they were, so the
    // definitions cannot be cleared this way.
    if (edited.isEmpty()) return;
    // Taken over before the file is written: if saving fails, the new definitions still hold for
    // the rest of the run.
    m_replaceDefs = edited;
    QString text = edited;
    // Only one line end is cut, and only from the copy for the file: "a\r\n\r\n" is passed on as
    // "a\r\n", while m_replaceDefs keeps the text as edited.
    if (text.endsWith(kLineEnd)) text.chop(kLineEnd.size());
    ModUI::cfilePath->saveTxtFile(platform::locations::appPath() + kReplaceDefsFile, text);
  } catch (const std::exception&) {
    // the command ends silently
  }
}

// The replacement runs with the progress bar and Stop (withStoreProgress).
void TextCommands::replaceInSelected(bool withSubs) {
  const TreeNode* node = m_tree.selectedNode();
  if (node == nullptr) return;
  // Id and title are copied before the run, so nothing during or after it has to touch the node
  // again.
  const qint32 id = idOfKey(node->key());
  const QString title = node->text();
  bool replaced = false;
  try {
    // The first function gives the total for the progress bar. It gets the same withSubs as the
    // choice below, so the count covers the subclasses just when the replacement does.
    store::withStoreProgress(
        m_host.commandRun(), library(), [&] { return library().countPid(id, withSubs, true); },
        [&] {
          replaced = withSubs ? library().replaceStrLXsub(id, m_replaceDefs)
                              : library().replaceStrLX(id, m_replaceDefs);
        });
  } catch (const std::exception&) {
    // The flag may already be true when a later step throws; an error always counts as a failure.
    replaced = false;
  }
  const QString prefix = !withSubs || replaced ? QStringLiteral("Replacing content of ")
                                               : QStringLiteral("Repalcing content of ");
  const QString result =
      withSubs ? (replaced ? QStringLiteral(" finished!") : QStringLiteral(" failure!"))
               : (replaced ? QStringLiteral("finished!") : QStringLiteral("failure!"));
  m_host.showmsg(prefix + title + result, 1);
}

// Returns the id of the selected book when the store's gsByid value for it counts as text.
// Otherwise it shows the reason in panel 1 and returns 0, so the callers simply stop on 0.
qint32 TextCommands::selectedTextBook(const QString& noSelection) {
  const TreeNode* node = m_tree.selectedNode();
  if (node == nullptr) {
    m_host.showmsg(noSelection, 1);
    return 0;
  }
  const qint32 id = idOfKey(node->key());
  // The tag is tested first, so the store is asked only about rows that are books.
  if (!isBookTag(node->tag()) || !ModUI::cfilePath->isTxtLiked(library().gsByid(id))) {
    m_host.showmsg(kOnlyText, 1);
    return 0;
  }
  return id;
}

void TextCommands::convertUnicodeToAnsi() {
  try {
    const qint32 id = selectedTextBook(QStringLiteral("Please select doc be converted!"));
    if (id == 0) return;
    m_host.showmsg(library().uncode2ansi2(id) ? QStringLiteral("converted!")
                                              : QStringLiteral("converting failure!"),
                   1);
  } catch (const std::exception&) {
    m_host.showmsg(
        QStringLiteral("text converting error: ") + platform::currentFailureDescription(), 1);
  }
}

void TextCommands::convertUtf8ToAnsi() {
  try {
    const qint32 id = selectedTextBook(QStringLiteral("Please select doc to be converted!"));
    if (id == 0) return;
    // Set only after the selection has passed its checks; the scope ends the wait cursor on every
    // way out, exceptions included.
    platform::ui::WaitCursorScope wait;
    m_host.showmsg(library().utf82ansi2(id) ? QStringLiteral("doc converted!")
                                            : QStringLiteral("doc converting failure!"),
                   1);
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("doc converting error: ") + platform::currentFailureDescription(),
                   1);
  }
}

// The file is the selected list item's own path (its tag), never a name
// joined to the folder tree's selection, which may show another folder.
bool TextCommands::replaceBookFromFile() {
  // Clears what an earlier command left in panel 1, since the refusals below use message boxes and
  // would leave it standing.
  m_host.showmsg(QString(), 1);
  TreeNode* node = m_tree.selectedNode();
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
  // Shared start of the failure messages; for a book titled Notes it reads "<Notes>'s content
  // replacing failure", and each use adds its own ending.
  const QString failure =
      QLatin1Char('<') + title + QStringLiteral(">'s content replacing failure");
  try {
    const qint32 id = idOfKey(node->key());
    if (id == 0) {
      m_host.showmsg(failure + QStringLiteral(": "), 1);
      return false;
    }
    const TreeNode* parent = node->parent();
    // A node without a parent is given 1 as its parent id. A node "12id" under "3id" gives id 12
    // and pid 3.
    const qint32 pid = parent != nullptr ? idOfKey(parent->key()) : 1;
    std::vector<const platform::ui::ListItem*> files;
    // Items are numbered from 1, so the loop runs up to and including the count.
    for (int i = 1; i <= m_files.count(); ++i) {
      const platform::ui::ListItem* item = m_files.item(i);
      if (item != nullptr && item->isSelected()) files.push_back(item);
    }
    if (files.size() != 1) {
      // The scope above is still alive here, so the wait cursor is switched off by hand before the
      // box asks for the user's attention.
      platform::ui::setWaitCursor(false);
      noteBox(files.empty() ? QStringLiteral("Please Select A File To Replace Doc In Lib!")
                            : QStringLiteral("Please Select only one file!"),
              QStringLiteral("note"));
      return false;
    }
    const QString file = files.front()->tag();
    m_host.showmsg(QStringLiteral("Replacing content for doc <") + title +
                       QStringLiteral("> to <") + file + QStringLiteral(">......"),
                   1);
    // A result of 0 means that nothing was stored and is reported as a failure; an exception is
    // reported below with its description.
    const qint32 stored = library().updateFile(id, pid, file, QString(), true, false);
    m_host.showmsg(stored != 0 ? QLatin1Char('<') + title + QStringLiteral(">'s content replaced.")
                               : failure + QLatin1Char('!'),
                   1);
    return true;
  } catch (const std::exception&) {
    m_host.showmsg(failure + QStringLiteral(": ") + platform::currentFailureDescription(), 1);
    return false;
  }
}

// The bar counts the rows listed; Stop ends the listing, and an outline cut
// short is not shown.
void TextCommands::listSelectedClass() {
  try {
    const platform::ui::TreeNode* node = m_tree.selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    // Declared outside the run because the work function fills it and it is shown only after the
    // run has ended.
    QString outline;
    const store::CommandSummary listed = store::withStoreProgress(
        m_host.commandRun(), library(), [&] { return store::rowsUnder(library(), id); },
        [&] { outline = library().listLX(id, 0); });
    // Leaves before the outline is shown, as a stopped listing holds only part of the rows.
    if (listed.stopped) return;
    ModUI::cfilePath->shellShowText(outline);
  } catch (const std::exception&) {
    // nothing is listed
  }
}

}  // namespace manager
