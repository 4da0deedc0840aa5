// The commands on a shown picture: the "&Picture" menu (also the picture's
// pop-up menu; its wallpaper, export and "Open Me With OS " entries run the
// picture commands), panning the picture and pictures dropped from other
// programs.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "browser/book_view.h"
#include "browser/form_browser.h"
#include "browser/picture_commands.h"
#include "browser/private/window_builder.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "platform/error.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/virtual_keys.h"
#include "store/library.h"
#include "toolkit/control_drag.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/menu_table.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_drops.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace browser {

namespace {

// The button numbers that Picture1_MouseDown takes. They are separate bits, so the middle button
// is 4 and not 3.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;
// The "&Picture" menu's place among the top-level menus.
constexpr std::int32_t kPictureMenuPosition = 1;

// Buttons other than left and right, such as the side buttons, also come out as the middle one.
// Picture1_MouseDown then treats them like a right click, as it tests for the left button alone.
int vbButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    default:
      return kMiddleButton;
  }
}

// The picture of the first dropped file; throws platform::Error with the
// reason when it is no regular file or no picture.
QImage droppedFilePicture(const QString& path) {
  const QFileInfo file(path);
  // isFile() is false for a folder and for a path that does not exist, so both end here with the
  // same message.
  if (!file.isFile()) throw platform::Error(path + QStringLiteral(" is not a file."));
  QFile probe(path);
  // The trial opening is there for its error text: the loader below reports failure just by a null
  // picture, which could not tell a locked file from a damaged one.
  if (!probe.open(QIODevice::ReadOnly)) throw platform::Error(probe.errorString());
  probe.close();
  std::int32_t width = -1;
  std::int32_t height = -1;
  const QImage picture = modGDIPlusResize::picFileToPicture(path, width, height, 0, true);
  if (picture.isNull()) throw platform::Error(QStringLiteral("Invalid picture"));
  return picture;
}

}  // namespace

// The picture's mouse. The watched
// picture is kept here: its events may still arrive while the window's
// destructor deletes it.
class FormQuillmoor书库浏览器::PictureMouse final : public QObject {
 public:
  // The form is the QObject parent, so the filter is deleted along with it and needs no owner of
  // its own.
  PictureMouse(FormQuillmoor书库浏览器& form, QWidget& picture)
      : QObject(&form), m_form(form), m_picture(&picture) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Compares addresses and never reads through m_picture, so the test holds even while the
    // picture is being destroyed.
    if (watched != m_picture) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        m_form.Picture1_MouseDown(vbButton(mouse->button()),
                                  platform::ui::shiftMaskFromModifiers(mouse->modifiers()), at.x(),
                                  at.y());
        // False lets the press go on to the picture's own handling; the filter listens here
        // without consuming it.
        return false;
      }
      case QEvent::MouseMove:
        m_form.Picture1_MouseMove();
        return false;
      case QEvent::MouseButtonDblClick:
        // The first press of the double click has already begun a drag in Picture1_MouseDown. It
        // is cancelled before the full-screen view opens, so no drag is left running behind it.
        toolkit::drag::cancelDrag();
        m_form.runCommand([this] { m_form.m_fullShow->showPicBrowser(); });
        return true;
      // The menu is already opened by the button press, so the system's context menu request is
      // swallowed.
      case QEvent::ContextMenu:
        return true;
      default:
        return false;
    }
  }

 private:
  FormQuillmoor书库浏览器& m_form;
  const QObject* m_picture;
};

// The viewer object's controls are made at load; its events and the
// picture's drops are taken from then on.
void FormQuillmoor书库浏览器::Builder::connectViewerEvents(Form* self) {
  // The subscriptions are kept in m_events, and their lambdas hold the bare window pointer, so
  // they must not outlive the window.
  self->m_events.push_back(self->m_cmedia->resize.subscribe(
      [self](qint32 id, qint32 xx, bool& handled) { self->cmedia_resize(id, xx, handled); }));
  self->m_events.push_back(
      self->m_cmedia->showMsg.subscribe([self](qint32 id, const QString& sMsg, bool& handled) {
        self->cmedia_showMsg(id, sMsg, handled);
      }));
  // Without a picture control the viewer's own events stay connected, and the mouse and drop
  // wiring is skipped.
  if (!self->m_picture1) return;
  auto* mouse = new PictureMouse(*self, *self->m_picture1);
  // Qt sends move events without a pressed button only when tracking is on, and Picture1_MouseMove
  // relies on them to reset the cursor.
  self->m_picture1->setMouseTracking(true);
  self->m_picture1->installEventFilter(mouse);
  toolkit::attachPictureDrops(*self->m_picture1, [self](const QMimeData& data) {
    return self->Picture1_OLEDragDrop(data);
  });
  toolkit::drag::setDropHandler(*self->m_picture1, [self](QWidget& source, const QPoint& point) {
    self->Picture1_DragDrop(source, point.x(), point.y());
  });
}

// ---- The menu ----

void FormQuillmoor书库浏览器::menu_图像扩展_Click() {
  // The book view holds the mode, and the viewer is told the same value so the two agree. The
  // caption names what the next click will do: with fit on it reads "&Original Size". The closing
  // tvw1_Click shows the selected node again in the new mode.
  const bool fit = !m_bookView->pictureFitMode();
  m_bookView->setPictureFitMode(fit);
  m_cmedia->setPicStrechMode(fit);
  if (QAction* entry = toolkit::actionNamed(*this, QStringLiteral("menu_图像扩展"))) {
    entry->setText(fit ? QStringLiteral("&Original Size") : QStringLiteral("Fit to &Window"));
  }
  tvw1_Click();
}

void FormQuillmoor书库浏览器::menu_图片加边框_Click() {
  // Flips the shared flag and the caption; the picture on show is not drawn again here.
  Modini::showPicBorder = !Modini::showPicBorder;
  if (QAction* entry = toolkit::actionNamed(*this, QStringLiteral("menu_图片加边框"))) {
    entry->setText(Modini::showPicBorder ? QStringLiteral("Hide Pic &Border")
                                         : QStringLiteral("Show Pic &Border"));
  }
}

void FormQuillmoor书库浏览器::menu_设为桌面墙纸_Click() {
  m_pictureCommands->setDeskWallpaper();
}

void FormQuillmoor书库浏览器::menu_exportPictoFile_Click() {
  m_pictureCommands->exportToFile();
}

void FormQuillmoor书库浏览器::menu_用notepad打开_Click() {
  m_pictureCommands->openWithDesktop();
}

// ---- The picture's mouse ----

void FormQuillmoor书库浏览器::Picture1_MouseDown(int button, int shift, int x, int y) {
  (void)shift;
  if (!m_picture1) return;
  // The left button hands the point to the splitter and then begins a drag. The return keeps the
  // menu below for the other buttons.
  if (button == kLeftButton) {
    m_splitter->grabAt(QPointF(x, y));
    toolkit::drag::beginDrag(*m_picture1, QPoint(x, y));
    return;
  }
  Moddrawback::setPopupMenuBack(*this, kPictureMenuPosition);
  if (QMenu* menu = toolkit::menuNamed(*this, QStringLiteral("tmenu"))) {
    menu->popup(m_picture1->mapToGlobal(QPoint(x, y)));
  }
}

void FormQuillmoor书库浏览器::Picture1_MouseMove() {
  if (m_picture1) m_picture1->unsetCursor();
  unsetCursor();
}

Qt::DropAction FormQuillmoor书库浏览器::Picture1_OLEDragDrop(const QMimeData& data) {
  // The cast gives null both when there is no picture control and when it is of another type, and
  // the drop is then declined.
  auto* box = dynamic_cast<toolkit::PictureBox*>(m_picture1.data());
  if (box == nullptr) return Qt::IgnoreAction;
  try {
    QImage picture;
    // Picture data wins when the drop carries files as well. Of several files the first alone is
    // used.
    if (platform::ui::hasDragPicture(data)) {
      picture = platform::ui::dragPicture(data);
    } else if (platform::ui::hasDragFiles(data)) {
      picture = droppedFilePicture(platform::ui::dragFiles(data).constFirst());
    } else {
      return Qt::IgnoreAction;
    }
    // Reached once a picture has been read in full, so a failed drop leaves the old one in place.
    box->setPicture(picture);
    return Qt::CopyAction;
  } catch (const std::exception&) {
    // The user gets the reason here, for instance "Invalid picture", and the source program is
    // told that nothing was taken.
    platform::ui::prompter().msgBox(platform::currentFailureDescription(), platform::ui::vbOKOnly,
                                    QString());
    return Qt::IgnoreAction;
  }
}

}  // namespace browser
