#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <utility>

#include "browser/book_view.h"
#include "browser/form_browser.h"
#include "browser/node_key.h"
#include "browser/status_row.h"
#include "browser/tree_selection.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "platform/docview/office_frame.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "store/library.h"
#include "store/list_control_fill.h"
#include "store/password_prompts.h"
#include "store/tree_control_fill.h"
#include "store/turn_points.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/status_text.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/stored_book_show.h"
#include "viewers/word_position.h"

namespace {

using platform::ui::TreeNode;

constexpr int kDocListViewTarget = 4;
constexpr int kListWallPaperScale = 3;
constexpr int kRollBackSelection = 6;
constexpr int kLetterCount = 26;
constexpr qint32 kShownAtOnceBytes = 512 * 1024;

const ModPublic::backPicTarget& target(int entry) {
  return ModPublic::backPicTargets[entry];
}

QString keyOfId(qint32 id) {
  return QString::number(id) + QStringLiteral("id");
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

}  // namespace

bool FormQuillmoor书库浏览器::runCommand(const std::function<void()>& command) {
  if (m_unloaded) return false;
  const bool ran = m_run->run(command);
  if (ran && !m_run->busy() && !m_unloaded && m_selection->takeHeldClick()) {
    runCommand([this] { tvw1_Click(); });
  }
  return ran;
}

// ---- The dispatch ----

void FormQuillmoor书库浏览器::tvw1_Click() {
  showSelectedNode(true);
}

// A recorded step first leaves the reading position of the book it leaves
// with that book's entries, so that a roll back returns to where reading
// stopped. Panel 1 is cleared first and, for a class, painted cleared at
// once; the book view paints it cleared only before a show that may take a
// while. A short text or a picture is painted with the tree's new
// selection and its status text in one pass, without a second round of
// painting and messages for a cleared panel.
void FormQuillmoor书库浏览器::showSelectedNode(bool record) {
  try {
    platform::ui::WaitCursorScope wait;
    if (record && m_bookView->lastShownId() != 0) {
      updateHistoryPos(m_bookView->lastShownId(), m_bookView->readPos());
    }
    m_statusRow->clearUnpainted();
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr || node->tag() != u"nr") m_statusRow->paintCleared();
    if (node == nullptr) return;
    const qint32 id = nodeKeyId(node->key());
    m_selection->noteShown(node->key());
    if (record) pushHistory(id, 0);
    if (isClassTag(node->tag())) {
      showBookLXID(id);
    } else if (node->tag() == u"nr") {
      showBookNRID(id);
    }
    m_bookView->setLastShownId(id);
    m_statusRow->paintCleared();
  } catch (const std::exception& e) {
    showmsg(platform::formatFailure(QStringLiteral("tvw1_click"), e), 1);
  }
}

void FormQuillmoor书库浏览器::showBookLXID(qint32 id) {
  try {
    const QString key = keyOfId(id);
    const qint32 size = m_treePane->classSize(id);
    TreeNode* node = m_tvw1->find(key);
    if (node == nullptr) return;
    m_text1->setText(node->text());
    if (node->children() == 0) {
      if (!m_treePane->loadClassChildren(*node)) {
        showmsg(QStringLiteral("Password wrong or cancelled!"), 0);
        m_listView1->clear();
        m_bookView->showPane(nullptr);
        return;
      }
      node->setExpanded(true);
    }
    m_listView1->setEnabled(false);
    store::listClassRows(*m_cbook, *m_listView1, id, m_cbook->listRows(id));
    m_listView1->setEnabled(true);
    m_bookView->showPane(m_listView1);
    if (target(kDocListViewTarget).use != 0) {
      ModPublic::setListviewWallPaper(*m_listView1, kListWallPaperScale,
                                      target(kDocListViewTarget).pictureID);
    }
    showmsg(m_cbook->getPPathName(id, true) + QLatin1Char('/') +
                QString::number(m_listView1->count()) + QStringLiteral(" books(") +
                clsFilePath().lenKstr(size, false) + QLatin1Char(')'),
            0);
  } catch (const std::exception& e) {
    logFailure(QStringLiteral("showBookLXID"), e);
  }
}

// A media book shows from its file, or from its stored head when the file
// was refused, and counts as shown with an empty format; any other book is
// handed to the viewer with its content. A content that cannot be read says
// so, with the store's reason in the log.
void FormQuillmoor书库浏览器::showBookNRID(qint32 id) {
  try {
    m_bookView->showPane(nullptr);
    const viewers::ShownBook shown =
        viewers::showBook(*m_cbook, *m_cmedia, id, [this](const viewers::ShownBook& book) {
          m_text1->setText(book.title);
          if (book.media || (book.read && !showsAtOnce(book.format, *book.size)))
            m_statusRow->paintCleared();
          return true;
        });
    if (!shown.read) {
      showmsg(QStringLiteral("Doc get failure."), 2);
      ModUI::writeLog(QStringLiteral("showBookNRID: ") + m_cbook->lastError());
    } else if (!shown.media) {
      if (!shown.shown) showmsg(QStringLiteral("Doc view failure."), 2);
      ModPublic::setShownTextWallPaper(*m_rt1, Picture3());
    }
    showmsg(shown.status(), 0);
  } catch (const std::exception& e) {
    const QString text = platform::formatFailure(QStringLiteral("showBookNRID error"), e);
    showmsg(text, 2);
    ModUI::writeLog(text);
  }
}

// ---- Going to a record ----

// The way up is read in one query. Classes already read into the tree are
// passed; from the first one whose children are not, every class on the way
// down is checked for its password (none asked when nothing on the way is
// locked), and then all of them are filled in one pass. A refused password
// fills the classes above it and selects nothing.
bool FormQuillmoor书库浏览器::gotoBookID(qint32 id, bool showit, bool undoit) {
  try {
    IdArray path;
    const qint32 n = id > 0 ? m_cbook->getParentIDs(id, path) : 0;
    const bool anyLocked = n > 0 && m_cbook->isLocked(id);
    std::vector<qint32> toFill;
    bool refused = false;
    for (qint32 i = n; i >= 1 && !refused; --i) {
      if (i % store::kRowsPerTurnPoint == 0) store::turnPoint();
      const qint32 classId = path.at(static_cast<size_t>(i));
      const QString key = keyOfId(classId);
      const TreeNode* node = m_tvw1->find(key);
      // A node not in the tree is passed over, unless a class above it is
      // about to be filled.
      if (node == nullptr ? toFill.empty() : node->children() != 0 || node->tag() == u"nr")
        continue;
      if (anyLocked) {
        const QString title = node != nullptr ? node->text() : m_cbook->BTByID(classId);
        refused = !m_treePane->classPasswordGiven(classId, title);
        if (refused) break;
      }
      toFill.push_back(classId);
    }
    if (!toFill.empty()) {
      store::putChildNodes(*m_cbook, *m_tvw1, m_cbook->childNodes(toFill, true),
                           Modini::libraryBackColor, true);
    }
    if (refused) return false;
    TreeNode* target = m_tvw1->find(keyOfId(id));
    if (target == nullptr || !m_selection->openNodesAbove(target)) return false;
    TreeNode* node = m_selection->select(keyOfId(id));
    if (node == nullptr) return false;
    if (showit) showSelectedNode(undoit);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<bool> FormQuillmoor书库浏览器::gotoBookID(std::int32_t id, bool showit) {
  return gotoBookID(id, showit, true);
}

void FormQuillmoor书库浏览器::cbook_changeSelectID(QObject* tree, const QString& key,
                                                   bool& handled) {
  if (tree != m_tvw1) return;
  try {
    if (m_selection->select(key) == nullptr) return;
    showSelectedNode(true);
    handled = true;
  } catch (const std::exception&) {
    // nothing further happens
  }
}

bool FormQuillmoor书库浏览器::clearBackPic() {
  toolkit::PictureBox* box = Picture3();
  if (box == nullptr) return false;
  box->setPicture(QImage());
  box->Cls();
  return true;
}

// ---- The book list ----

void FormQuillmoor书库浏览器::ListView1_Click() {
  try {
    auto* item = dynamic_cast<platform::ui::ListItem*>(m_listView1->currentItem());
    if (item == nullptr) return;
    showmsg(item->text(), 0);
    if (item->tag() != u"lx" || m_selection->select(item->key()) == nullptr) return;
    showSelectedNode(true);
  } catch (const std::exception&) {
    // nothing further happens
  }
}

void FormQuillmoor书库浏览器::ListView1_DblClick() {
  try {
    auto* item = dynamic_cast<platform::ui::ListItem*>(m_listView1->currentItem());
    if (item == nullptr || item->tag() != u"nr") return;
    const qint32 id = nodeKeyId(item->key());
    showBookNRID(id);
    m_selection->select(keyOfId(id));
  } catch (const std::exception&) {
    // nothing further happens
  }
}

void FormQuillmoor书库浏览器::ListView1_ColumnClick(int column) {
  try {
    Modtree3::sortByClickedColumn(*m_listView1, column);
  } catch (const std::exception& e) {
    showmsg(platform::formatFailure(QStringLiteral("ListView1_ColumnClick"), e), 0);
  }
}

// ---- The letter bar ----

qint32 FormQuillmoor书库浏览器::findNodeByText(const QString& text) const {
  for (int i = 1; i <= m_tvw1->count(); ++i) {
    const TreeNode* node = m_tvw1->nodeAt(i);
    if (node != nullptr && node->text() == text) return nodeKeyId(node->key());
  }
  return 0;
}

void FormQuillmoor书库浏览器::ComLetter_Click(int index) {
  const QString letter = index == kLetterCount ? QStringLiteral("*") : QString(QChar(u'A' + index));
  const qint32 id = findNodeByText(letter);
  if (id > 0) gotoBookID(id, true, true);
}

// ---- Selection history ----

void FormQuillmoor书库浏览器::pushHistory(qint32 id, qint32 pos) {
  if (m_selectionHistory) m_selectionHistory->push(id, pos);
}

void FormQuillmoor书库浏览器::updateHistoryPos(qint32 id, qint32 pos) {
  if (m_selectionHistory) m_selectionHistory->updatePos(id, pos);
}

void FormQuillmoor书库浏览器::rollBackSelection(bool showit) {
  try {
    if (!m_selectionHistory) return;
    const std::optional<SelectionHistory::Entry> entry = m_selectionHistory->stepBack();
    if (!entry || !gotoBookID(entry->id, showit, false)) return;
    // An Office book goes back to the place it was left at, shown over the
    // text box; a picture has none.
    if (auto* office = dynamic_cast<platform::docview::OfficeFrame*>(
            m_cmedia ? m_cmedia->currentControl() : nullptr)) {
      Modtree3::gotoWordPos(*office, entry->pos);
    } else if (m_rt1->isVisible()) {
      m_rt1->setSelStart(entry->pos);
      m_rt1->setSelLength(kRollBackSelection);
    }
  } catch (const std::exception&) {
    // nothing further happens
  }
}

void FormQuillmoor书库浏览器::menu_undo1_Click() {
  rollBackSelection(true);
}
