/*
 * Places the main window's panes by hand and keeps their background pictures in step with the
 * window's size. A resize reported by the splitter runs the whole layout, renews the stretched
 * window picture when the size has changed, then puts the wallpapers on the visible lists and text
 * box. A drop of the viewer's bar changes only the tree's width and the divider frame's position
 * and leaves the rest to the same layout pass. That pass reads the current positions of these two,
 * so they must be set before it runs.
 */
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>

#include "foundation/mod_public.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

using platform::ui::kTwipsPerPixel;
using platform::ui::pixelsToTwips;
using platform::ui::twipsToPixels;

// The window's background picture.
constexpr std::int32_t kWindowPicture = toolkit::resources::kViewerBackgroundPicture;
// These values are indexes into ModPublic::backPicTargets, so they must follow the order of that
// table.
constexpr int kTextBoxTarget = 1;
constexpr int kFileListViewTarget = 3;
constexpr int kSearchListViewTarget = 5;
constexpr std::int32_t kScaleTwips = 1;
constexpr std::int32_t kScalePixels = 3;
// The narrowest tree, and the room kept right of it, when the viewer's bar
// is dropped.
constexpr int kMinTreeWidth = 30;
constexpr int kMinRightRoom = 100;

const ModPublic::backPicTarget& target(int entry) {
  return ModPublic::backPicTargets[entry];
}

// Places `control` at a rectangle given in twips.
void placeInTwips(QWidget& control, double left, double top, double width, double height) {
  control.setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                      twipsToPixels(height));
}

}  // namespace

// Works from the outside in: the toolbar and status bar take their preferred heights, and the
// panes share what is left. With a toolbar 30 high the search strip starts at 29, overlapping it
// by one pixel; a strip 30 high then puts the tree's top at 59.
void FormQuillmoor书库管理器::innerResize() {
  if (isMinimized()) return;
  const int width = m_surface->width();
  const int height = m_surface->height();

  m_toolbar1->setGeometry(0, 0, width, m_toolbar1->sizeHint().height());
  const int searchTop = !m_toolbar1->isHidden() ? m_toolbar1->y() + m_toolbar1->height() - 1 : 0;
  m_picture2->move(m_picture2->x(), searchTop);
  const int statusHeight = m_statusBar->bar().sizeHint().height();
  m_statusBar->bar().setGeometry(0, height - statusHeight, width, statusHeight);

  const int treeTop = searchTop + m_picture2->height();
  const int treeHeight = height - treeTop - statusHeight;
  // In a window too short for its bars the panes keep their previous geometry.
  if (treeHeight < 0) return;
  if (m_cVSplitter && m_cVSplitter->Top() != treeTop) m_cVSplitter->setTop(treeTop);
  m_tvw1->setGeometry(m_tvw1->x(), treeTop, m_tvw1->width(), treeHeight);
  m_frame2->setGeometry(m_frame2->x(), treeTop, m_frame2->width(), treeHeight);
  const int rightLeft = m_frame2->x() + m_frame2->width();
  m_frame1->setGeometry(rightLeft, treeTop, width - rightLeft, treeHeight);

  // The combo box is moved to the strip's right end first, because the text box's width is derived
  // from its new position.
  const int searchWidth = width - m_picture2->x() - 1;
  m_picture2->resize(searchWidth, m_picture2->height());
  m_combo4->move(searchWidth - m_combo4->width(), m_combo4->y());
  m_text1->resize(m_combo4->x() - m_text1->x() - 1, m_text1->height());

  // The frame's inner controls keep their places in twips.
  const double frameWidth = pixelsToTwips(m_frame1->width());
  const double frameHeight = pixelsToTwips(m_frame1->height());
  const double treeTopTwips = pixelsToTwips(m_tvw2->y());
  // In a frame 1000 pixels wide the folder tree gets 360 and the file list starts at 359, so their
  // borders overlap by one pixel.
  const double treeWidthTwips = frameWidth * 0.36;
  placeInTwips(*m_tvw2, 0, treeTopTwips, treeWidthTwips, frameHeight - treeTopTwips);
  const double listLeft = treeWidthTwips - kTwipsPerPixel;
  const double listTop = pixelsToTwips(m_listView1->y());
  placeInTwips(*m_listView1, listLeft, listTop, frameWidth - listLeft,
               frameHeight - listTop - kTwipsPerPixel);

  // The search list covers the same rectangle as the right frame.
  m_listView2->setGeometry(m_frame1->geometry());
  m_statusBar->fitPanels(width);

  if (!m_cmedia) return;
  const QRect viewer = m_frame1->geometry();
  m_cmedia->setRect(viewer.x(), viewer.y(), viewer.width(), viewer.height());
  m_cmedia->setBackPic();
  m_bookView->redrawShownPicture();
}

// Activating the layout applies pending geometry at once, so the picture is drawn for the
// surface's settled size.
void FormQuillmoor书库管理器::drawBackPictureAhead() {
  if (QLayout* frame = layout()) frame->activate();
  ModPublic::drawFormBackPicAhead(*m_surface, kWindowPicture);
}

void FormQuillmoor书库管理器::m_cVSplitter_formResize(std::int32_t& id) {
  if (id != platform::ui::windowId(m_surface)) return;
  try {
    innerResize();
    // The stretched picture depends on the window's size alone: a drag of
    // the bar keeps the one made for this size.
    if (m_surface->size() != m_backPictureSize &&
        ModPublic::setFormBackPic(*m_surface, kWindowPicture, 0, 0)) {
      // The size is recorded only after success, so a failed picture is tried again at the next
      // resize.
      m_backPictureSize = m_surface->size();
    }
    applyBackPictures();
  } catch (const std::exception&) {
    // the layout keeps what was placed
  }
}

void FormQuillmoor书库管理器::applyBackPictures() {
  if (m_listView2->isVisible() && target(kSearchListViewTarget).use != 0) {
    ModPublic::setListviewWallPaper(*m_listView2, kScalePixels,
                                    target(kSearchListViewTarget).pictureID);
  }
  if (m_frame1->isVisible() && target(kFileListViewTarget).use != 0) {
    ModPublic::setListviewWallPaper(*m_listView1, kScaleTwips,
                                    target(kFileListViewTarget).pictureID);
  }
  auto* box = Picture3();
  if (box && m_rt1->isVisible() && target(kTextBoxTarget).use != 0) {
    ModPublic::setRTWallPaper(*m_rt1, *box, target(kTextBoxTarget).pictureID);
  }
}

// With the tree at 0 and a surface 800 wide, new widths from 31 to 699 are accepted. A drop
// outside that range moves nothing, yet still counts as handled.
void FormQuillmoor书库管理器::cmedia_resize(qint32 id, qint32 xx, bool& handled) {
  if (id != hwnd()) return;
  try {
    const int newWidth = m_tvw1->width() + xx;
    if (newWidth > kMinTreeWidth && newWidth < m_surface->width() - m_tvw1->x() - kMinRightRoom) {
      m_frame2->move(m_frame2->x() + xx, m_frame2->y());
      m_tvw1->resize(newWidth, m_tvw1->height());
      innerResize();
    }
    handled = true;
  } catch (const std::exception&) {
    // handled stays as it was
  }
}
