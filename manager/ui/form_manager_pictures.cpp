/*
 * Handles pictures in the library manager: stepping through books with the wheel, dragging the
 * shown picture, and the menu commands for sizing, border, thumbnails, wallpaper and export. The
 * commands that work on a book start from the tree's selected node, whose key gives the store id.
 * connectViewerCommands and attachWheel tie the window to its input. Wheel messages then reach
 * mousewhell through WheelClient, while PictureMouse filters the picture's mouse events and leaves
 * the press point in m_dragStart for picture1_DragDrop.
 */
#include <QAction>
#include <QMouseEvent>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "store/library.h"
#include "toolkit/control_drag.h"
#include "toolkit/i_subclass.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/msubclass.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/form_thunmb.h"
#include "viewers/wallpaper_picture.h"

namespace {

using platform::ui::TreeNode;

// The sibling before `node`, null for the first.
TreeNode* siblingBefore(TreeNode& node) {
  // Walks forward from the parent's first child and keeps the node passed last: for the third of
  // A, B, C it returns B. A node without a parent gives null, so callers cannot step backwards
  // between top-level nodes.
  TreeNode* parent = node.parent();
  if (parent == nullptr) return nullptr;
  TreeNode* before = nullptr;
  for (TreeNode* at = parent->child(); at && at != &node; at = at->next()) before = at;
  return before;
}

// Null when the node has no children, which the caller must allow for.
TreeNode* lastChild(TreeNode& node) {
  TreeNode* last = node.child();
  while (last && last->next()) last = last->next();
  return last;
}

bool isPicture(const QString& gs) {
  return clsFilePath().isJpgLiked(gs);
}

}  // namespace

// The window's client of the hook engine for the wheel: the window's own
// handling runs after it.
class FormQuillmoor书库管理器::WheelClient final : public toolkit::ISubclass {
 public:
  explicit WheelClient(FormQuillmoor书库管理器& form) : m_form(form) {}
  std::int32_t MsgResponse() const override { return 1; }
  std::int32_t WindowProc(std::int32_t, std::int32_t iMsg, std::int32_t wParam,
                          std::int32_t) override {
    if (iMsg != toolkit::WM_MOUSEWHEEL) return 0;
    try {
      // The high word of a wheel message is the rotation and the low word the held keys;
      // mousewhell uses only the sign of the first.
      m_form.mousewhell(ModPublic::hiWord(wParam), ModPublic::loWord(wParam));
    } catch (const std::exception&) {
      // the wheel's errors are ignored
    }
    return 0;
  }

 private:
  FormQuillmoor书库管理器& m_form;
};

// The picture viewer's mouse: a left press drags the picture, a move gives
// the pointer back its default, a double click opens the picture browser.
// The other buttons' pop-up menu is the window's.
class FormQuillmoor书库管理器::PictureMouse final : public QObject {
 public:
  explicit PictureMouse(FormQuillmoor书库管理器& form) : m_form(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* picture = qobject_cast<QWidget*>(watched);
    if (picture == nullptr) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // Kept in the picture's own coordinates, because the drop subtracts it to keep the grabbed
        // point under the pointer.
        m_form.m_dragStart = mouse->position().toPoint();
        toolkit::drag::beginDrag(*picture, m_form.m_dragStart);
        return false;
      }
      case QEvent::MouseMove:
        picture->unsetCursor();
        m_form.unsetCursor();
        return false;
      case QEvent::MouseButtonDblClick:
        // The first press of the double click has already begun a drag; it must end before the
        // browser opens.
        toolkit::drag::cancelDrag();
        // runCommand refuses while another command of the window runs. The refusal is not retried
        // here, so such a double click opens nothing.
        m_form.runCommand([this] { m_form.showPictureBrowser(); });
        return true;
      default:
        return false;
    }
  }

 private:
  FormQuillmoor书库管理器& m_form;
};

// Routes the viewer's keys to the control that has the focus and sets up the picture's mouse and
// drop handling. The key subscription is made even when there is no picture control.
void FormQuillmoor书库管理器::connectViewerCommands() {
  m_events.push_back(
      m_cmedia->keyDown.subscribe([this](qint32 id, qint16& key, qint16& shift, bool& handled) {
        // The viewer's key event carries a window id; keys meant for another window are left
        // unhandled for its own subscriber.
        if (id != hwnd()) return;
        if (m_rt1->hasFocus()) {
          rt1_KeyDown(key, shift);
        } else if (m_picture1 && m_picture1->hasFocus()) {
          picture1_KeyDown(key, shift);
        }
        // Set for each key of this window, even when neither the text nor the picture has the
        // focus.
        handled = true;
      }));
  if (!m_picture1) return;
  // The window holds the filter itself, since installEventFilter does not take ownership of it.
  m_pictureMouse = std::make_shared<PictureMouse>(*this);
  m_picture1->installEventFilter(m_pictureMouse.get());
  toolkit::drag::setDropHandler(*m_picture1, [this](QWidget& source, const QPoint& point) {
    picture1_DragDrop(source, point);
  });
}

void FormQuillmoor书库管理器::attachWheel() {
  // Made once and kept, so that attaching and detaching name the same client object.
  if (!m_wheelClient) m_wheelClient = std::make_shared<WheelClient>(*this);
  toolkit::MSubclass::AttachMessage(*m_wheelClient, hwnd(), toolkit::WM_MOUSEWHEEL);
}

void FormQuillmoor书库管理器::detachWheel() {
  if (m_wheelClient)
    toolkit::MSubclass::DetachMessage(*m_wheelClient, hwnd(), toolkit::WM_MOUSEWHEEL);
}

// ---- The wheel ----

void FormQuillmoor书库管理器::mousewhell(int wz, int wk) {
  (void)wk;
  try {
    // Without a visible picture the wheel leaves the tree's selection alone.
    if (!m_picture1 || !m_picture1->isVisible()) return;
    TreeNode* cur = m_tvw1->selectedNode();
    if (cur == nullptr) return;
    // The show depends on the book left, not on the one reached.
    const qint32 left = idOfKey(cur->key());
    // A negative rotation goes forward, anything else back.
    TreeNode* candidate = wz < 0 ? cur->next() : siblingBefore(*cur);
    // At the end of a class the step crosses into a neighbouring one: forward to the first book of
    // the next branch, back to the last book of the class before. From the first book of class B,
    // rolling back reaches the last book of class A.
    if (candidate == nullptr) {
      TreeNode* parent = cur->parent();
      if (parent == nullptr) return;
      if (wz < 0) {
        // gotoNextBranch moves the tree's selection itself, so the node reached is read back from
        // the tree.
        if (ModPublic::gotoNextBranch(*m_tvw1)) {
          candidate = m_tvw1->selectedNode();
          if (candidate && openClassNode(*candidate) > 0) candidate = candidate->child();
        }
      } else {
        candidate = siblingBefore(*parent);
        // openClassNode comes first so that the class's children are in the tree before the last
        // one is looked up; if it gives no positive result, the class node itself becomes the
        // target.
        if (candidate && openClassNode(*candidate) > 0) candidate = lastChild(*candidate);
      }
    }
    // Going back from the first book of a first class ends here, with the selection unchanged.
    if (candidate == nullptr) return;
    m_tvw1->setSelectedNode(candidate);
    candidate->ensureVisible();
    if (isPicture(formatOfBookLeft(left))) {
      // The focus goes straight to the picture: through the tree first,
      // both would be repainted whole.
      showSelectedBook(false);
      m_picture1->setFocus();
    }
  } catch (const std::exception&) {
    // the wheel's errors are ignored
  }
}

// The format of the shown book is taken as it was read for the show: a
// picture's format lies after its bytes in the row, and reading it again
// would walk all of the picture's pages.
QString FormQuillmoor书库管理器::formatOfBookLeft(qint32 left) {
  // An empty remembered format counts as unknown, so the store is asked even for the shown book.
  if (left == m_shownBookID && !m_shownFormat.isEmpty()) return m_shownFormat;
  return m_cbook->gsByid(left);
}

// ---- The drag ----

void FormQuillmoor书库管理器::picture1_DragDrop(QWidget& source, const QPoint& point) {
  // Only the picture dropped on itself moves; any other source just ends the drag. With the
  // picture at (100, 50), a press at (10, 10) and a drop at (40, 25) move it to (130, 65).
  if (&source == m_picture1.data()) {
    source.move(m_picture1->x() + point.x() - m_dragStart.x(),
                m_picture1->y() + point.y() - m_dragStart.y());
  }
  toolkit::drag::cancelDrag();
}

// ---- The pop-up menu ----

void FormQuillmoor书库管理器::menu_图像扩展_Click() {
  m_fitPictures = !m_fitPictures;
  m_cmedia->setPicStrechMode(m_fitPictures);
  // The caption names what the next click will do, not the mode now in force.
  actionNamed(QStringLiteral("menu_图像扩展"))
      ->setText(m_fitPictures ? QStringLiteral("&Original Size")
                              : QStringLiteral("Fit to &Window"));
  // Shows the selected book again so that the new mode reaches the picture already on view.
  tvw1_DblClick();
}

// Flips the shared flag and the caption only; unlike the sizing command, it does not show the
// current picture again.
void FormQuillmoor书库管理器::menu_图片加边框_Click() {
  Modini::showPicBorder = !Modini::showPicBorder;
  actionNamed(QStringLiteral("menu_图片加边框"))
      ->setText(Modini::showPicBorder ? QStringLiteral("Hide Pic &Border")
                                      : QStringLiteral("Show Pic &Border"));
}

void FormQuillmoor书库管理器::menu_缩略图浏览jpg_Click() {
  try {
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    const bool isClass = m_cbook->isPath(id);
    viewers::FormThunmb thumb(this);
    thumb.setPicLib(m_cbook.get());
    // A selected class opens as the folder to browse, with no book marked. A selected book opens
    // its parent class and is passed along as the current one.
    thumb.setInitID(isClass ? id : m_cbook->pidByID(id));
    thumb.setNRID(isClass ? 0 : id);
    thumb.setOwnerID(hwnd());
    auto shown =
        thumb.showBookID.subscribe([this](std::int32_t owner, std::int32_t book, bool& handled) {
          fmThumb_showBookID(owner, book, handled);
        });
    thumb.exec();
    // Dropped as soon as the dialog closes, while the thumbnail window that raises the event still
    // exists.
    shown.reset();
    // Zero means that no book was chosen, and the main window keeps what it shows.
    if (const qint32 selected = thumb.selectID(); selected != 0) showID(selected);
  } catch (const std::exception&) {
    // the thumbnail window's errors are ignored
  }
}

void FormQuillmoor书库管理器::menu_设为桌面墙纸_Click() {
  try {
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    if (!isPicture(m_cbook->gsByid(id))) {
      showmsg(QStringLiteral("It can not be set as a desk wallpaper because of selected book is "
                             "not a picture."),
              1);
      return;
    }
    // A hidden picture box made on first use and kept for later calls; the store draws into it, so
    // the viewer's own picture stays untouched.
    if (!m_pictmp) {
      m_pictmp = std::make_unique<toolkit::PictureBox>(m_surface);
      m_pictmp->setObjectName(QStringLiteral("Pictmp"));
    }
    m_pictmp->hide();
    m_pictmp->setAutoSize(true);
    // A refused read and an empty picture both become an exception, so that they end in the same
    // message as other failures.
    if (!m_cbook->showpic(id, *m_pictmp, 0, 3) || m_pictmp->picture().isNull())
      throw platform::Error(QStringLiteral("The picture cannot be read."));
    viewers::setWallpaperPicture(m_pictmp->picture(), m_wallpaperTurn);
  } catch (const std::exception&) {
    showmsg(QStringLiteral("Set desk wallpapter error: ") + platform::currentFailureDescription(),
            1);
  }
}

void FormQuillmoor书库管理器::menu_exportPicToFile_Click() {
  try {
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    const QString gs = m_cbook->gsByid(id);
    if (!isPicture(gs)) {
      showmsg(QStringLiteral("Current selection is not a picture."), 1);
      return;
    }
    // The book's own format becomes the dialog's filter: a "jpg" book offers "*.jpg".
    const QString file =
        clsFilePath().getAfile(m_commonDialog1, QStringLiteral("Select a File"), false,
                               ModPublic::lastPath, QStringLiteral("*.") + gs);
    // No file chosen ends the command without a message.
    if (file.isEmpty()) return;
    const QString title = m_cbook->BTByID(id);
    if (m_cbook->saveToFileByID(id, file)) {
      showmsg(title + QStringLiteral(" exported to ") + file, 1);
    } else {
      showmsg(title + QStringLiteral(" exporting failure."), 1);
    }
  } catch (const std::exception&) {
    showmsg(QStringLiteral("Save picture error: ") + platform::currentFailureDescription(), 1);
  }
}
