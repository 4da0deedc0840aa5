// The picture viewer: its mouse, the wheel over it, and its pop-up menu's
// commands.

#include <QAction>
#include <QMouseEvent>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "manager/ui/book_view.h"
#include "manager/ui/record_keys.h"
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

namespace manager {

namespace {

using platform::ui::TreeNode;

// The sibling before `node`, null for the first.
TreeNode* siblingBefore(TreeNode& node) {
  TreeNode* parent = node.parent();
  if (parent == nullptr) return nullptr;
  TreeNode* before = nullptr;
  for (TreeNode* at = parent->child(); at && at != &node; at = at->next()) before = at;
  return before;
}

TreeNode* lastChild(TreeNode& node) {
  TreeNode* last = node.child();
  while (last && last->next()) last = last->next();
  return last;
}

bool isPicture(const QString& gs) {
  return clsFilePath().isJpgLiked(gs);
}

}  // namespace

// The view's client of the hook engine for the window's wheel: the window's
// own handling runs after it.
class BookView::WheelClient final : public toolkit::ISubclass {
 public:
  explicit WheelClient(BookView& view) : m_view(view) {}
  std::int32_t MsgResponse() const override { return 1; }
  std::int32_t WindowProc(std::int32_t, std::int32_t iMsg, std::int32_t wParam,
                          std::int32_t) override {
    if (iMsg != toolkit::WM_MOUSEWHEEL) return 0;
    try {
      m_view.mousewhell(ModPublic::hiWord(wParam), ModPublic::loWord(wParam));
    } catch (const std::exception&) {
      // the wheel's errors are ignored
    }
    return 0;
  }

 private:
  BookView& m_view;
};

// The picture viewer's mouse: a left press drags the picture, a move gives
// the pointer back its default, a double click opens the picture browser.
// The other buttons' pop-up menu is the window's.
class BookView::PictureMouse final : public QObject {
 public:
  explicit PictureMouse(BookView& view) : m_view(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* picture = qobject_cast<QWidget*>(watched);
    if (picture == nullptr) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        m_view.m_dragStart = mouse->position().toPoint();
        toolkit::drag::beginDrag(*picture, m_view.m_dragStart);
        return false;
      }
      case QEvent::MouseMove:
        picture->unsetCursor();
        m_view.m_controls.surface.window()->unsetCursor();
        return false;
      case QEvent::MouseButtonDblClick:
        toolkit::drag::cancelDrag();
        m_view.m_host.runCommand([this] { m_view.showPictureBrowser(); });
        return true;
      default:
        return false;
    }
  }

 private:
  BookView& m_view;
};

// Here, where the picture viewer's mouse is known.
BookView::BookView(BookViewHost& host, const Controls& controls)
    : m_host(host), m_controls(controls) {}

BookView::~BookView() = default;

void BookView::connect() {
  if (!m_controls.picture1) return;
  m_pictureMouse = std::make_unique<PictureMouse>(*this);
  m_controls.picture1->installEventFilter(m_pictureMouse.get());
  toolkit::drag::setDropHandler(*m_controls.picture1, [this](QWidget& source, const QPoint& point) {
    picture1_DragDrop(source, point);
  });
}

void BookView::attachWheel() {
  if (!m_wheelClient) m_wheelClient = std::make_shared<WheelClient>(*this);
  toolkit::MSubclass::AttachMessage(*m_wheelClient, m_host.hwnd(), toolkit::WM_MOUSEWHEEL);
}

void BookView::detachWheel() {
  if (m_wheelClient)
    toolkit::MSubclass::DetachMessage(*m_wheelClient, m_host.hwnd(), toolkit::WM_MOUSEWHEEL);
}

// ---- The wheel ----

void BookView::mousewhell(int wz, int wk) {
  (void)wk;
  try {
    if (!m_controls.picture1 || !m_controls.picture1->isVisible()) return;
    TreeNode* cur = selectedNode();
    if (cur == nullptr) return;
    // The show depends on the book left, not on the one reached.
    const qint32 left = idOfKey(cur->key());
    TreeNode* candidate = wz < 0 ? cur->next() : siblingBefore(*cur);
    if (candidate == nullptr) {
      TreeNode* parent = cur->parent();
      if (parent == nullptr) return;
      if (wz < 0) {
        if (ModPublic::gotoNextBranch(m_controls.tree)) {
          candidate = selectedNode();
          if (candidate && m_host.openClassNode(*candidate) > 0) candidate = candidate->child();
        }
      } else {
        candidate = siblingBefore(*parent);
        if (candidate && m_host.openClassNode(*candidate) > 0) candidate = lastChild(*candidate);
      }
    }
    if (candidate == nullptr) return;
    m_controls.tree.setSelectedNode(candidate);
    candidate->ensureVisible();
    if (isPicture(formatOfBookLeft(left))) {
      // The focus goes straight to the picture: through the tree first,
      // both would be repainted whole.
      showSelectedBook(false);
      m_controls.picture1->setFocus();
    }
  } catch (const std::exception&) {
    // the wheel's errors are ignored
  }
}

// The format of the shown book is taken as it was read for the show: a
// picture's format lies after its bytes in the row, and reading it again
// would walk all of the picture's pages.
QString BookView::formatOfBookLeft(qint32 left) {
  if (left == m_shownBookID && !m_shownFormat.isEmpty()) return m_shownFormat;
  return library().gsByid(left);
}

// ---- The drag ----

void BookView::picture1_DragDrop(QWidget& source, const QPoint& point) {
  if (&source == m_controls.picture1.data()) {
    source.move(m_controls.picture1->x() + point.x() - m_dragStart.x(),
                m_controls.picture1->y() + point.y() - m_dragStart.y());
  }
  toolkit::drag::cancelDrag();
}

// ---- The pop-up menu ----

void BookView::switchPictureFit() {
  m_fitPictures = !m_fitPictures;
  m_controls.media.setPicStrechMode(m_fitPictures);
  m_host.actionNamed(QStringLiteral("menu_图像扩展"))
      ->setText(m_fitPictures ? QStringLiteral("&Original Size")
                              : QStringLiteral("Fit to &Window"));
  showSelectedBook(true);
}

void BookView::switchPictureBorder() {
  Modini::showPicBorder = !Modini::showPicBorder;
  m_host.actionNamed(QStringLiteral("menu_图片加边框"))
      ->setText(Modini::showPicBorder ? QStringLiteral("Hide Pic &Border")
                                      : QStringLiteral("Show Pic &Border"));
}

void BookView::showThumbnails() {
  try {
    TreeNode* node = selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    const bool isClass = library().isPath(id);
    viewers::FormThunmb thumb(m_controls.surface.window());
    thumb.setPicLib(m_host.cbook());
    thumb.setInitID(isClass ? id : library().pidByID(id));
    thumb.setNRID(isClass ? 0 : id);
    thumb.setOwnerID(m_host.hwnd());
    auto shown =
        thumb.showBookID.subscribe([this](std::int32_t owner, std::int32_t book, bool& handled) {
          fmThumb_showBookID(owner, book, handled);
        });
    thumb.exec();
    shown.reset();
    if (const qint32 selected = thumb.selectID(); selected != 0) showID(selected);
  } catch (const std::exception&) {
    // the thumbnail window's errors are ignored
  }
}

void BookView::setPictureAsWallpaper() {
  try {
    TreeNode* node = selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    if (!isPicture(library().gsByid(id))) {
      m_host.showmsg(
          QStringLiteral("It can not be set as a desk wallpaper because of selected book is "
                         "not a picture."),
          1);
      return;
    }
    if (!m_pictmp) {
      m_pictmp = std::make_unique<toolkit::PictureBox>(&m_controls.surface);
      m_pictmp->setObjectName(QStringLiteral("Pictmp"));
    }
    m_pictmp->hide();
    m_pictmp->setAutoSize(true);
    if (!library().showpic(id, *m_pictmp, 0, 3) || m_pictmp->picture().isNull())
      throw platform::Error(QStringLiteral("The picture cannot be read."));
    viewers::setWallpaperPicture(m_pictmp->picture(), m_wallpaperTurn);
  } catch (const std::exception&) {
    m_host.showmsg(
        QStringLiteral("Set desk wallpapter error: ") + platform::currentFailureDescription(), 1);
  }
}

void BookView::exportPicture() {
  try {
    TreeNode* node = selectedNode();
    if (node == nullptr) return;
    const qint32 id = idOfKey(node->key());
    const QString gs = library().gsByid(id);
    if (!isPicture(gs)) {
      m_host.showmsg(QStringLiteral("Current selection is not a picture."), 1);
      return;
    }
    const QString file =
        clsFilePath().getAfile(m_controls.dialog, QStringLiteral("Select a File"), false,
                               ModPublic::lastPath, QStringLiteral("*.") + gs);
    if (file.isEmpty()) return;
    const QString title = library().BTByID(id);
    if (library().saveToFileByID(id, file)) {
      m_host.showmsg(title + QStringLiteral(" exported to ") + file, 1);
    } else {
      m_host.showmsg(title + QStringLiteral(" exporting failure."), 1);
    }
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("Save picture error: ") + platform::currentFailureDescription(),
                   1);
  }
}

}  // namespace manager
