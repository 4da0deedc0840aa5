// Bookmarks of the open library: added for the tree's selected node and the
// reading position, listed in ListView3, gone to, renamed and deleted.

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <functional>

#include "browser/form_browser.h"
#include "foundation/mod_public.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

constexpr int kBookmarkListTarget = 6;
// The "&Bookmark" menu's place in the menu bar.
constexpr int kBookmarkMenuPosition = 2;

const QString kEnter = QStringLiteral("Enter");
const QString kSelect = QStringLiteral("Select");

}  // namespace

// The bookmark list's own keys and its right button. A key the list maps
// is taken from the menu's shortcuts (the list accepts their override), so
// whichever way it comes it runs its command once.
class FormQuillmoor书库浏览器::BookmarkListEvents final : public QObject {
 public:
  BookmarkListEvents(FormQuillmoor书库浏览器& form, QObject* list, QObject* viewport)
      : QObject(&form), m_form(form), m_list(list), m_viewport(viewport) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_list &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
      const auto command = commandOf(*static_cast<QKeyEvent*>(event));
      if (!command) return false;
      event->accept();
      if (event->type() == QEvent::KeyPress) m_form.runCommand(std::bind_front(command, &m_form));
      return true;
    }
    if (watched == m_viewport && event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::RightButton) return false;
      const QPoint at = mouse->globalPosition().toPoint();
      m_form.runCommand([this, at] { m_form.ListView3_MouseUp(Qt::RightButton, at); });
      return true;
    }
    return false;
  }

 private:
  using Command = void (FormQuillmoor书库浏览器::*)();

  // Esc, or Q with Ctrl alone: Return; Enter or Ctrl+G: Go To; Del: Delete
  // Selected; Ctrl+N: Rename; Ctrl+A: Select All.
  static Command commandOf(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    switch (key.key()) {
      case Qt::Key_Escape:
        return &FormQuillmoor书库浏览器::menu_bm返回_Click;
      case Qt::Key_Q:
        return modifiers == Qt::ControlModifier ? &FormQuillmoor书库浏览器::menu_bm返回_Click
                                                : nullptr;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return &FormQuillmoor书库浏览器::menu_bm去到选定书签_Click;
      case Qt::Key_G:
        return ctrl ? &FormQuillmoor书库浏览器::menu_bm去到选定书签_Click : nullptr;
      case Qt::Key_Delete:
        return &FormQuillmoor书库浏览器::menu_bm删除选定_Click;
      case Qt::Key_N:
        return ctrl ? &FormQuillmoor书库浏览器::menu_bm标签改名_Click : nullptr;
      case Qt::Key_A:
        return ctrl ? &FormQuillmoor书库浏览器::menu_bm全选_Click : nullptr;
      default:
        return nullptr;
    }
  }

  FormQuillmoor书库浏览器& m_form;
  const QObject* m_list;
  const QObject* m_viewport;
};

void FormQuillmoor书库浏览器::connectBookmarkCommands() {
  setupBookmarkList();
  onMenuCommand("Add Bookmark", [this] { addBookmark(); });
  onMenuCommand("Position by Bookmark", [this] { positionByBookmark(); });
  onMenuCommand("menu_bm去到选定书签", [this] { menu_bm去到选定书签_Click(); });
  onMenuCommand("menu_bm标签改名", [this] { menu_bm标签改名_Click(); });
  onMenuCommand("menu_bm返回", [this] { menu_bm返回_Click(); });
  onMenuCommand("menu_bm删除选定", [this] { menu_bm删除选定_Click(); });
  onMenuCommand("menu_bm全选", [this] { menu_bm全选_Click(); });
  onMenuCommand("menu_bm删除所有", [this] { menu_bm删除所有_Click(); });
  QObject::connect(m_listView3, &QTreeWidget::itemDoubleClicked, this,
                   [this] { runCommand([this] { menu_bm去到选定书签_Click(); }); });
  auto* events = new BookmarkListEvents(*this, m_listView3, m_listView3->viewport());
  m_listView3->installEventFilter(events);
  m_listView3->viewport()->installEventFilter(events);
}

// Several rows may be selected, for Select All and Delete Selected.
void FormQuillmoor书库浏览器::setupBookmarkList() {
  m_listView3->setView(platform::ui::ListView::Report);
  m_listView3->setMultiSelect(true);
  m_listView3->setHideSelection(false);
  m_listView3->setFullRowSelect(true);
  m_listView3->setSmallIcons(m_imageList16.get());
  m_listView3->setIcons(m_imageList32.get());
}

qint32 FormQuillmoor书库浏览器::selectedNodeId() const {
  const platform::ui::TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) throw platform::Error(QStringLiteral("no node is selected"));
  return idOfKey(node->key());
}

void FormQuillmoor书库浏览器::addBookmark() {
  if (refusedReadOnly()) return;
  const QString name = platform::ui::prompter().inputBox(
      QStringLiteral("Please Enter a Bookmark Name"), kEnter, lastBookmarkName);
  lastBookmarkName = name;
  if (name.isEmpty()) return;
  const QString head = QStringLiteral("bookmark<") + name;
  try {
    const qint32 id = selectedNodeId();
    const qint32 pos = getReadPos();
    if (m_cbook->addBookmark(id, pos, name, false)) {
      showmsg(head + QStringLiteral(">directed to ID=") + QString::number(id) +
                  QStringLiteral("，pos=") + QString::number(pos),
              0);
    } else {
      showmsg(head + QStringLiteral(">added failure.") + writeRefusal(), 0);
    }
  } catch (const std::exception&) {
    showmsg(head + QStringLiteral(">error: ") + platform::currentFailureDescription(), 0);
  }
}

void FormQuillmoor书库浏览器::positionByBookmark() {
  platform::ui::WaitCursorScope wait;
  try {
    const qint32 count = m_cbook->bookmarkToLVW(*m_listView3);
    // The name and the position a quarter of the list's width each, the
    // path the half between them.
    const int quarter = m_listView3->width() / 4;
    for (const auto& [column, width] : {std::pair{1, quarter}, {2, 2 * quarter}, {3, quarter}}) {
      if (platform::ui::ColumnHeader* header = m_listView3->columnHeader(column)) {
        header->setWidth(width);
      }
    }
    const ModPublic::backPicTarget& wallpaper = ModPublic::backPicTargets[kBookmarkListTarget];
    if (wallpaper.use != 0) {
      ModPublic::setListviewWallPaper(*m_listView3, ModPublic::kScalePixels, wallpaper.pictureID);
    }
    m_cmedia->visiable(false);
    showPane(m_listView3);
    showmsg(QString::number(count) + QStringLiteral(" bookmarks found."), 0);
    m_listView3->setFocus();
  } catch (const std::exception&) {
    // the pointer comes back without a message
  }
}

// The stored position is shown in the list and not used: Return then shows
// the node.
void FormQuillmoor书库浏览器::menu_bm去到选定书签_Click() {
  try {
    const platform::ui::ListItem* item = ModPublic::firstSelectedItem(*m_listView3);
    if (item == nullptr) return;
    showmsg(item->subItem(1), 0);
    gotoBookID(idOfKey(item->tag()), false, true);
    m_listView3->setFocus();
  } catch (const std::exception&) {
    // nothing is reported
  }
}

void FormQuillmoor书库浏览器::menu_bm返回_Click() {
  showSelectedNode(false);
}

// The new name goes to the store as typed: one too long for it, or one
// another bookmark has, makes the rename fail.
void FormQuillmoor书库浏览器::menu_bm标签改名_Click() {
  try {
    platform::ui::ListItem* item = ModPublic::firstSelectedItem(*m_listView3);
    if (item == nullptr) throw platform::Error(QStringLiteral("no bookmark is selected"));
    if (refusedReadOnly()) return;
    const QString oldName = item->text();
    const QString newName = platform::ui::prompter().inputBox(
        QStringLiteral("Please Enter a New Name"), kEnter, oldName);
    if (newName.isEmpty()) return;
    if (m_cbook->renameBookmark(oldName, newName)) {
      item->setText(newName);
      showmsg(QStringLiteral("bookmark rename OK."), 0);
    } else {
      showmsg(QStringLiteral("bookmark rename failure.") + writeRefusal(), 0);
    }
  } catch (const std::exception&) {
    showmsg(QStringLiteral("bookmark rename error: ") + platform::currentFailureDescription(), 0);
  }
}

void FormQuillmoor书库浏览器::menu_bm删除选定_Click() {
  if (platform::ui::prompter().msgBox(
          QStringLiteral("Are You Sure Need To Delete All Selected Bookmark?"),
          platform::ui::vbYesNo, kSelect) != platform::ui::vbYes) {
    return;
  }
  deleteBookmarkRows(false);
}

// The whole list is cleared afterwards, rows whose deletion failed too.
void FormQuillmoor书库浏览器::menu_bm删除所有_Click() {
  if (platform::ui::prompter().msgBox(QStringLiteral("Are You Sure Need To Delete All Bookmark?"),
                                      platform::ui::vbYesNo, kSelect) != platform::ui::vbYes) {
    return;
  }
  deleteBookmarkRows(true);
}

void FormQuillmoor书库浏览器::deleteBookmarkRows(bool all) {
  if (refusedReadOnly()) return;
  try {
    const int total = m_listView3->count();
    int deleted = 0;
    for (int i = total; i >= 1; --i) {
      const platform::ui::ListItem* item = m_listView3->item(i);
      if (item == nullptr || (!all && !item->isSelected())) continue;
      const QString name = item->text();
      if (m_cbook->delBookmark(name)) {
        showmsg(QStringLiteral("Delete<") + name + QStringLiteral(">OK."), 0);
        m_listView3->remove(i);
        ++deleted;
      } else {
        showmsg(QStringLiteral("Delete<") + name + QStringLiteral(">failure.") + writeRefusal(), 0);
      }
    }
    if (all) m_listView3->clear();
    showmsg(QString::number(deleted) + QStringLiteral(" bookmarks deleted, ") +
                QString::number(total) + QStringLiteral(" bookmarks total."),
            0);
  } catch (const std::exception&) {
    showmsg(QStringLiteral("Bookmark delete error: ") + platform::currentFailureDescription(), 0);
  }
}

void FormQuillmoor书库浏览器::menu_bm全选_Click() {
  ModPublic::listviewSelectAll(*m_listView3, true);
}

void FormQuillmoor书库浏览器::ListView3_MouseUp(int button, const QPoint& globalPos) {
  if (button != Qt::RightButton) return;
  Moddrawback::setPopupMenuBack(*this, kBookmarkMenuPosition);
  if (QMenu* menu = menuNamed(QStringLiteral("menu_bmMenu"))) menu->popup(globalPos);
}
