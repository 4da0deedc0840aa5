/*
 * Carries out the user's bookmark commands on the store, the list and the status panel. Keys,
 * double clicks and the right button arrive through ListEvents or its connection and go to
 * Window::runCommand, which drops a command while another runs. A row's text is the bookmark's
 * name and the key for renaming and deleting in the store, and its tag holds the node's id.
 * positionByBookmark fills the list; rename and the deletions then change the store first and the
 * row after it, while a bookmark added later shows at the next listing.
 */
#include "browser/bookmark_pane.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "foundation/mod_public.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "store/list_control_fill.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"

namespace browser {

namespace {

// Index of the bookmark list's entry in ModPublic::backPicTargets.
constexpr int kBookmarkListTarget = 6;

// Titles of the boxes: kEnter where a name is typed, kSelect where a deletion is confirmed.
const QString kEnter = QStringLiteral("Enter");
const QString kSelect = QStringLiteral("Select");

// Val reads the leading number and gives 0 where there is none, so a tag "12" becomes id 12 and an
// empty one 0. Its double holds any 32-bit id exactly.
qint32 idOfTag(const QString& tag) {
  return static_cast<qint32>(platform::vb::Val(tag));
}

}  // namespace

// The bookmark list's own keys and its right button. A key the list maps
// is taken from the menu's shortcuts (the list accepts their override), so
// whichever way it comes it runs its command once.
class BookmarkPane::ListEvents final : public QObject {
 public:
  // The two object pointers are kept only to tell which watched object an event belongs to.
  ListEvents(BookmarkPane& pane, QObject* list, QObject* viewport)
      : m_pane(pane), m_list(list), m_viewport(viewport) {}

 protected:
  // Qt delivers an item view's keys to the view itself but its mouse events to the viewport, so
  // the filter is installed on both and tells them apart here.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_list &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
      // Ctrl+G comes first as a ShortcutOverride, which is only accepted; Qt then sends it as a
      // KeyPress instead of triggering the menu, and that one runs goToSelected. Running it on
      // both would do it twice.
      const auto command = commandOf(*static_cast<QKeyEvent*>(event));
      // Keys without a command, such as the arrows, go on to the list.
      if (!command) return false;
      event->accept();
      if (event->type() == QEvent::KeyPress) {
        m_pane.m_window.runCommand(std::bind_front(command, &m_pane));
      }
      return true;
    }
    if (watched == m_viewport && event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Other buttons must reach the view, which needs their release for its own selecting and
      // clicking.
      if (mouse->button() != Qt::RightButton) return false;
      // Copied out of the event, so the command holds no reference to it.
      const QPoint at = mouse->globalPosition().toPoint();
      m_pane.m_window.runCommand([this, at] { m_pane.listMouseUp(Qt::RightButton, at); });
      return true;
    }
    return false;
  }

 private:
  using Command = void (BookmarkPane::*)();

  // Esc, or Q with Ctrl alone: Return; Enter or Ctrl+G: Go To; Del: Delete
  // Selected; Ctrl+N: Rename; Ctrl+A: Select All.
  static Command commandOf(const QKeyEvent& key) {
    // The keypad's Enter and digits carry KeypadModifier; without it the exact comparison for Q
    // sees only real modifier keys. Ctrl+Shift+Q maps to nothing, whereas Ctrl+Shift+G still goes
    // to the node.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    switch (key.key()) {
      case Qt::Key_Escape:
        return &BookmarkPane::back;
      case Qt::Key_Q:
        return modifiers == Qt::ControlModifier ? &BookmarkPane::back : nullptr;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return &BookmarkPane::goToSelected;
      case Qt::Key_G:
        return ctrl ? &BookmarkPane::goToSelected : nullptr;
      // Like Esc and Enter taken whatever the modifiers: Shift+Del asks the same question as Del.
      case Qt::Key_Delete:
        return &BookmarkPane::deleteSelected;
      case Qt::Key_N:
        return ctrl ? &BookmarkPane::rename : nullptr;
      case Qt::Key_A:
        return ctrl ? &BookmarkPane::selectAll : nullptr;
      default:
        return nullptr;
    }
  }

  BookmarkPane& m_pane;
  const QObject* m_list;
  const QObject* m_viewport;
};

// Several rows may be selected, for Select All and Delete Selected.
BookmarkPane::BookmarkPane(toolkit::ReportListView& list, Window& window,
                           toolkit::KeyedIconList* smallIcons, toolkit::KeyedIconList* icons)
    : m_list(list), m_window(window) {
  m_list.setView(platform::ui::ListView::Report);
  m_list.setMultiSelect(true);
  m_list.setHideSelection(false);
  m_list.setFullRowSelect(true);
  m_list.setSmallIcons(smallIcons);
  m_list.setIcons(icons);
  // Made before the connection, which uses it as context object: when the pane goes, m_events
  // takes the double click connection and both filters with it.
  m_events = std::make_unique<ListEvents>(*this, &m_list, m_list.viewport());
  QObject::connect(&m_list, &QAbstractItemView::doubleClicked, m_events.get(),
                   [this] { m_window.runCommand([this] { goToSelected(); }); });
  m_list.installEventFilter(m_events.get());
  m_list.viewport()->installEventFilter(m_events.get());
}

// Defined here because the header only declares ListEvents, and unique_ptr needs the complete type
// to delete it.
BookmarkPane::~BookmarkPane() = default;

void BookmarkPane::addBookmark() {
  if (m_window.refusedReadOnly()) return;
  const QString name = platform::ui::prompter().inputBox(
      QStringLiteral("Please Enter a Bookmark Name"), kEnter, m_lastBookmarkName);
  // Remembered before the check, so an empty answer also empties the next offer.
  m_lastBookmarkName = name;
  if (name.isEmpty()) return;
  const QString head = QStringLiteral("bookmark<") + name;
  try {
    // Throws when the tree has no selected node; the catch then reports it under the bookmark's
    // name.
    const qint32 id = m_window.selectedNodeId();
    const qint32 pos = m_window.readPos();
    if (m_window.store().addBookmark(id, pos, name, false)) {
      // Name "A" at node 12, position 340 gives "bookmark<A>directed to ID=12，pos=340".
      m_window.showmsg(head + QStringLiteral(">directed to ID=") + QString::number(id) +
                       QStringLiteral("，pos=") + QString::number(pos));
    } else {
      m_window.showmsg(head + QStringLiteral(">added failure.") + m_window.writeRefusal());
    }
  } catch (const std::exception&) {
    m_window.showmsg(head + QStringLiteral(">error: ") + platform::currentFailureDescription());
  }
}

void BookmarkPane::positionByBookmark() {
  platform::ui::WaitCursorScope wait;
  try {
    store::Library& store = m_window.store();
    const qint32 count = store::listBookmarks(store, m_list, store.bookmarkRows());
    // The name and the position a quarter of the list's width each, the
    // path the half between them.
    const int quarter = m_list.width() / 4;
    // Whole pixels: a list 401 wide has a quarter of 100 and columns of 100, 200 and 100. A column
    // the list lacks is passed over.
    for (const auto& [column, width] : {std::pair{1, quarter}, {2, 2 * quarter}, {3, quarter}}) {
      if (platform::ui::ColumnHeader* header = m_list.columnHeader(column)) {
        header->setWidth(width);
      }
    }
    const ModPublic::backPicTarget& wallpaper = ModPublic::backPicTargets[kBookmarkListTarget];
    if (wallpaper.use != 0) {
      ModPublic::setListviewWallPaper(m_list, ModPublic::kScalePixels, wallpaper.pictureID);
    }
    m_window.showList(m_list);
    m_window.showmsg(QString::number(count) + QStringLiteral(" bookmarks found."));
    m_list.setFocus();
  } catch (const std::exception&) {
    // the pointer comes back without a message
  }
}

// The stored position is shown in the list and not used: Return then shows
// the node.
void BookmarkPane::goToSelected() {
  try {
    // Of several selected rows the first one counts; with none the command ends silently.
    const platform::ui::ListItem* item = ModPublic::firstSelectedItem(m_list);
    if (item == nullptr) return;
    // Sub-item 1 is the text of column 2, the path.
    m_window.showmsg(item->subItem(1));
    m_window.goToNode(idOfTag(item->tag()));
    // Selecting the node works on the tree, so the focus is given back for the next key to reach
    // the list.
    m_list.setFocus();
  } catch (const std::exception&) {
    // nothing is reported
  }
}

void BookmarkPane::back() {
  m_window.showSelectedNode();
}

// The new name goes to the store as typed: one too long for it, or one
// another bookmark has, makes the rename fail.
void BookmarkPane::rename() {
  try {
    platform::ui::ListItem* item = ModPublic::firstSelectedItem(m_list);
    // Thrown to share the catch below, which tells the user in the panel.
    if (item == nullptr) throw platform::Error(QStringLiteral("no bookmark is selected"));
    if (m_window.refusedReadOnly()) return;
    const QString oldName = item->text();
    const QString newName = platform::ui::prompter().inputBox(
        QStringLiteral("Please Enter a New Name"), kEnter, oldName);
    if (newName.isEmpty()) return;
    if (m_window.store().renameBookmark(oldName, newName)) {
      // Only after the store agreed, since a later rename or deletion looks the bookmark up by
      // this text.
      item->setText(newName);
      m_window.showmsg(QStringLiteral("bookmark rename OK."));
    } else {
      m_window.showmsg(QStringLiteral("bookmark rename failure.") + m_window.writeRefusal());
    }
  } catch (const std::exception&) {
    m_window.showmsg(QStringLiteral("bookmark rename error: ") +
                     platform::currentFailureDescription());
  }
}

void BookmarkPane::deleteSelected() {
  // The question comes before the read-only check in deleteRows, and also when no row is selected;
  // the count is then 0.
  if (platform::ui::prompter().msgBox(
          QStringLiteral("Are You Sure Need To Delete All Selected Bookmark?"),
          platform::ui::vbYesNo, kSelect) != platform::ui::vbYes) {
    return;
  }
  deleteRows(false);
}

// The whole list is cleared afterwards, rows whose deletion failed too.
void BookmarkPane::deleteAll() {
  if (platform::ui::prompter().msgBox(QStringLiteral("Are You Sure Need To Delete All Bookmark?"),
                                      platform::ui::vbYesNo, kSelect) != platform::ui::vbYes) {
    return;
  }
  deleteRows(true);
}

void BookmarkPane::deleteRows(bool all) {
  if (m_window.refusedReadOnly()) return;
  try {
    const int total = m_list.count();
    int deleted = 0;
    // Rows count from 1, and removing one moves those after it up. Going down from 3, removing row
    // 3 leaves 2 and 1 in place; going up, removing row 1 would make the old row 2 the new row 1
    // and the loop would miss it.
    for (int i = total; i >= 1; --i) {
      const platform::ui::ListItem* item = m_list.item(i);
      if (item == nullptr || (!all && !item->isSelected())) continue;
      const QString name = item->text();
      if (m_window.store().delBookmark(name)) {
        m_window.showmsg(QStringLiteral("Delete<") + name + QStringLiteral(">OK."));
        m_list.remove(i);
        ++deleted;
      } else {
        m_window.showmsg(QStringLiteral("Delete<") + name + QStringLiteral(">failure.") +
                         m_window.writeRefusal());
      }
    }
    if (all) m_list.clear();
    // The total was taken before the loop: 2 rows deleted out of 5 are told as 2 and 5, not 2 and
    // 3.
    m_window.showmsg(QString::number(deleted) + QStringLiteral(" bookmarks deleted, ") +
                     QString::number(total) + QStringLiteral(" bookmarks total."));
  } catch (const std::exception&) {
    // A failure midway ends the loop: rows already deleted stay gone, the others stay listed, also
    // for `all`.
    m_window.showmsg(QStringLiteral("Bookmark delete error: ") +
                     platform::currentFailureDescription());
  }
}

void BookmarkPane::selectAll() {
  ModPublic::listviewSelectAll(m_list, true);
}

void BookmarkPane::listMouseUp(int button, const QPoint& globalPos) {
  if (button == Qt::RightButton) m_window.popUpMenu(globalPos);
}

}  // namespace browser
