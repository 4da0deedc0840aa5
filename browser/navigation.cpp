#include "browser/navigation.h"

#include <QLineEdit>
#include <QPointer>

#include "browser/book_view.h"
#include "browser/browser_settings.h"
#include "browser/node_key.h"
#include "browser/status_row.h"
#include "browser/tree_pane.h"
#include "browser/tree_selection.h"
#include "browser/tree_siblings.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "foundation/spaces.h"
#include "platform/docview/office_frame.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "store/library.h"
#include "store/list_control_fill.h"
#include "store/tree_control_fill.h"
#include "store/turn_points.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/stored_book_show.h"
#include "viewers/word_position.h"

namespace browser {

namespace {

using BrowserTree::lastChild;
using BrowserTree::siblingBefore;
using platform::ui::TreeNode;

constexpr int kDocListViewTarget = 4;
constexpr int kListWallPaperScale = 3;
constexpr int kRollBackSelection = 6;
constexpr qint32 kShownAtOnceBytes = 512 * 1024;

const ModPublic::backPicTarget& target(int entry) {
  return ModPublic::backPicTargets[entry];
}

bool isClassTag(const QString& tag) {
  return tag == u"lx" || tag == u"zlx";
}

void logFailure(const QString& label, const std::exception& e) {
  try {
    ModUI::writeLog(platform::formatFailure(label, e));
  } catch (const std::exception&) {
    // a log that cannot be written loses the line
  }
}

// A text of a few hundred kilobytes shows in a few milliseconds; a picture is
// decoded only as far as the viewer draws it, and one that would take long
// on a worker thread, so its status text follows at once as well.
bool showsAtOnce(const QString& format, qint32 length) {
  const QString gs = format.toLower();
  const clsFilePath files;
  return files.isJpgLiked(gs) || (length <= kShownAtOnceBytes && files.isTxtLiked(gs));
}

// The viewer's picture view "picture1"; null before the viewer is made.
QWidget* pictureView(CMediaShow* viewer) {
  return viewer ? viewer->getControl(QStringLiteral("picture1")) : nullptr;
}

}  // namespace

Navigation::Navigation(const Controls& controls, const Components& components, Window& window)
    : m_controls(controls), m_components(components), m_window(window) {}

store::Library& Navigation::store() const {
  return *m_window.store();
}

// A recorded step first leaves the reading position of the book it leaves
// with that book's entries, so that a roll back returns to where reading
// stopped. Panel 1 is cleared first and, for a class, painted cleared at
// once; the book view paints it cleared only before a show that may take a
// while. A short text or a picture is painted with the tree's new
// selection and its status text in one pass, without a second round of
// painting and messages for a cleared panel.
void Navigation::showSelectedNode(bool record) {
  try {
    platform::ui::WaitCursorScope wait;
    if (record && m_components.bookView.lastShownId() != 0) {
      updateHistoryPos(m_components.bookView.lastShownId(), m_components.bookView.readPos());
    }
    m_components.statusRow.clearUnpainted();
    TreeNode* node = m_controls.tree.selectedNode();
    if (node == nullptr || node->tag() != u"nr") m_components.statusRow.paintCleared();
    if (node == nullptr) return;
    const qint32 id = nodeKeyId(node->key());
    m_components.selection.noteShown(node->key());
    if (record) pushHistory(id, 0);
    if (isClassTag(node->tag())) {
      showBookLXID(id);
    } else if (node->tag() == u"nr") {
      showBookNRID(id);
    }
    m_components.bookView.setLastShownId(id);
    m_components.statusRow.paintCleared();
  } catch (const std::exception& e) {
    m_window.showmsg(platform::formatFailure(QStringLiteral("tvw1_click"), e), 1);
  }
}

void Navigation::showBookLXID(qint32 id) {
  try {
    const QString key = nodeKeyOf(id);
    const qint32 size = m_components.treePane.classSize(id);
    TreeNode* node = m_controls.tree.find(key);
    if (node == nullptr) return;
    m_controls.title.setText(node->text());
    if (node->children() == 0) {
      if (!m_components.treePane.loadClassChildren(*node)) {
        m_window.showmsg(QStringLiteral("Password wrong or cancelled!"), 0);
        m_controls.bookList.clear();
        m_components.bookView.showPane(nullptr);
        return;
      }
      node->setExpanded(true);
    }
    m_controls.bookList.setEnabled(false);
    store::listClassRows(store(), m_controls.bookList, id, store().listRows(id));
    m_controls.bookList.setEnabled(true);
    m_components.bookView.showPane(&m_controls.bookList);
    if (target(kDocListViewTarget).use != 0) {
      ModPublic::setListviewWallPaper(m_controls.bookList, kListWallPaperScale,
                                      target(kDocListViewTarget).pictureID);
    }
    // The list holds the class's classes too; only the books directly in it
    // are counted, as the manager counts them.
    const qint32 books = store().countPid(id, false, true);
    m_window.showmsg(store().getPPathName(id, true) + QLatin1Char('/') + QString::number(books) +
                         QStringLiteral(" books(") + clsFilePath().lenKstr(size, false) +
                         QLatin1Char(')'),
                     0);
  } catch (const std::exception& e) {
    logFailure(QStringLiteral("showBookLXID"), e);
  }
}

// A media book shows from its file, or from its stored head when the file
// was refused, and counts as shown with an empty format; any other book is
// handed to the viewer with its content. A content that cannot be read says
// so, with the store's reason in the log.
void Navigation::showBookNRID(qint32 id) {
  try {
    m_components.bookView.showPane(nullptr);
    const viewers::ShownBook shown = viewers::showBook(
        store(), *m_components.bookView.viewer(), id, [this](const viewers::ShownBook& book) {
          m_controls.title.setText(book.title);
          if (book.media || (book.read && !showsAtOnce(book.format, *book.size)))
            m_components.statusRow.paintCleared();
          return true;
        });
    if (!shown.read) {
      m_window.showmsg(QStringLiteral("Doc get failure."), 2);
      ModUI::writeLog(QStringLiteral("showBookNRID: ") + store().lastError());
    } else if (!shown.media) {
      if (!shown.shown) m_window.showmsg(QStringLiteral("Doc view failure."), 2);
      ModPublic::setShownTextWallPaper(m_controls.textBox, m_window.backPicture());
    }
    m_window.showmsg(shown.status(), 0);
  } catch (const std::exception& e) {
    const QString text = platform::formatFailure(QStringLiteral("showBookNRID error"), e);
    m_window.showmsg(text, 2);
    ModUI::writeLog(text);
  }
}

bool Navigation::showID(qint32 id) {
  try {
    if (!viewers::showStoredBook(store(), *m_components.bookView.viewer(), id).shown) return false;
    // The lists step aside for the viewer, as for any book shown, so that
    // the next listing brings its pane to the front again.
    m_components.bookView.showPane(nullptr);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The way up is read in one query. Classes already read into the tree are
// passed; from the first one whose children are not, every class on the way
// down is checked for its password (none asked when nothing on the way is
// locked), and then all of them are filled in one pass. A refused password
// fills the classes above it and selects nothing.
bool Navigation::gotoBookID(qint32 id, bool showit, bool undoit) {
  try {
    IdArray path;
    const qint32 n = id > 0 ? store().getParentIDs(id, path) : 0;
    const bool anyLocked = n > 0 && store().isLocked(id);
    std::vector<qint32> toFill;
    bool refused = false;
    for (qint32 i = n; i >= 1 && !refused; --i) {
      if (i % store::kRowsPerTurnPoint == 0) store().turnPoint();
      const qint32 classId = path.at(static_cast<size_t>(i));
      const QString key = nodeKeyOf(classId);
      const TreeNode* node = m_controls.tree.find(key);
      // A node not in the tree is passed over, unless a class above it is
      // about to be filled.
      if (node == nullptr ? toFill.empty() : node->children() != 0 || node->tag() == u"nr")
        continue;
      if (anyLocked) {
        const QString title = node != nullptr ? node->text() : store().BTByID(classId);
        refused = !m_components.treePane.classPasswordGiven(classId, title);
        if (refused) break;
      }
      toFill.push_back(classId);
    }
    if (!toFill.empty()) {
      store::putChildNodes(store(), m_controls.tree, store().childNodes(toFill, true),
                           Modini::libraryBackColor, true);
    }
    if (refused) return false;
    TreeNode* target = m_controls.tree.find(nodeKeyOf(id));
    if (target == nullptr || !m_components.selection.openNodesAbove(target)) return false;
    TreeNode* node = m_components.selection.select(nodeKeyOf(id));
    if (node == nullptr) return false;
    if (showit) showSelectedNode(undoit);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

qint32 Navigation::findNodeByText(const QString& text) const {
  for (int i = 1; i <= m_controls.tree.count(); ++i) {
    const TreeNode* node = m_controls.tree.nodeAt(i);
    if (node != nullptr && node->text() == text) return nodeKeyId(node->key());
  }
  return 0;
}

void Navigation::pushHistory(qint32 id, qint32 pos) {
  if (m_history) m_history->push(id, pos);
}

void Navigation::updateHistoryPos(qint32 id, qint32 pos) {
  if (m_history) m_history->updatePos(id, pos);
}

void Navigation::rollBackSelection(bool showit) {
  try {
    if (!m_history) return;
    CMediaShow* viewer = m_components.bookView.viewer();
    const std::optional<SelectionHistory::Entry> entry = m_history->stepBack();
    if (!entry || !gotoBookID(entry->id, showit, false)) return;
    // An Office book goes back to the place it was left at, shown over the
    // text box; a picture has none.
    if (auto* office = dynamic_cast<platform::docview::OfficeFrame*>(
            viewer ? viewer->currentControl() : nullptr)) {
      Modtree3::gotoWordPos(*office, entry->pos);
    } else if (m_controls.textBox.isVisible()) {
      m_controls.textBox.setSelStart(entry->pos);
      m_controls.textBox.setSelLength(kRollBackSelection);
    }
  } catch (const std::exception&) {
    // nothing further happens
  }
}

// The click can let other messages run, so the neighbouring class is found
// again by its key afterwards.
void Navigation::stepSelection(int n) {
  try {
    TreeNode* selected = m_controls.tree.selectedNode();
    if (selected == nullptr) return;
    TreeNode* candidate = n == 1 ? selected->next() : siblingBefore(*selected);
    if (candidate == nullptr) {
      TreeNode* parent = selected->parent();
      if (parent == nullptr) return;
      TreeNode* q = n == 1 ? parent->next() : siblingBefore(*parent);
      if (q == nullptr) return;
      const QString key = q->key();
      m_controls.tree.setSelectedNode(q);
      showSelectedNode(true);
      q = m_controls.tree.find(key);
      if (q == nullptr) return;
      q->setExpanded(true);
      candidate = q->child();
      if (candidate == nullptr) return;
    }
    m_controls.tree.setSelectedNode(candidate);
    candidate->ensureVisible();
    showSelectedNode(true);
  } catch (const std::exception&) {
    // the step ends where it is
  }
}

void Navigation::mousewhell(int wz, int wk) {
  (void)wk;
  try {
    const QPointer<QWidget> picture = pictureView(m_components.bookView.viewer());
    if (!picture || !picture->isVisible()) return;
    TreeNode* old = m_controls.tree.selectedNode();
    if (old == nullptr) return;
    TreeNode* candidate = wz < 0 ? old->next() : siblingBefore(*old);
    if (candidate == nullptr && wz != 0) {
      TreeNode* parent = old->parent();
      if (parent == nullptr) return;
      if (wz < 0) {
        if (ModPublic::gotoNextBranch(m_controls.tree)) {
          candidate = m_controls.tree.selectedNode();
          if (m_components.treePane.expandClassNode(candidate) > 0) candidate = candidate->child();
        }
      } else {
        candidate = siblingBefore(*parent);
        if (candidate && m_components.treePane.expandClassNode(candidate) > 0)
          candidate = lastChild(*candidate);
      }
    }
    if (candidate == nullptr) return;
    m_controls.tree.setSelectedNode(candidate);
    candidate->ensureVisible();
    if (candidate->tag() != u"nr" ||
        !clsFilePath().isJpgLiked(store().gsByid(nodeKeyId(candidate->key())))) {
      return;
    }
    showSelectedNode(true);
    if (picture) picture->setFocus();
  } catch (const std::exception&) {
    // the turn ends where it is
  }
}

void Navigation::restoreReadPos(const QString& libraryPath) {
  try {
    const QString section = BrowserSettings::librarySectionToRead(libraryPath);
    Modini::iniSection = section;
    const auto id =
        static_cast<qint32>(platform::vb::Val(Modini::readIni(QStringLiteral("currBookID"))));
    if (id <= 0) return;
    gotoBookID(id, true, true);
    platform::ui::TreeNode* node = m_controls.tree.selectedNode();
    if (node == nullptr || node->tag() != u"nr") return;
    Modini::iniSection = section;
    const QString pos = foundation::trimSpaces(Modini::readIni(QStringLiteral("bookPos")));
    if (!pos.isEmpty())
      m_components.bookView.setReadPos(static_cast<qint32>(platform::vb::Val(pos)));
  } catch (const std::exception& e) {
    m_window.showmsg(platform::formatFailure(QStringLiteral("Postion error"), e), 1);
  }
}

void Navigation::goToBookLink(qint16 n) {
  try {
    m_window.showmsg(QString(), 0);
    const qint32 target = store().getBookLink(m_components.selection.selectedNodeId(), n);
    if (target != 0) {
      gotoBookID(target, false, true);
    } else {
      m_window.showmsg(
          QStringLiteral("Book note link ") + QString::number(n) + QStringLiteral(" not defined."),
          0);
    }
  } catch (const std::exception&) {
    // errors are ignored
  }
}

}  // namespace browser
