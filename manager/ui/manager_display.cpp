/*
 * Lays out the main window's controls and carries the settings' fonts, colours and back pictures
 * to them. loadWindowOptions reads the settings into the shared Modini values, which setAllFont
 * and setAllBackColor then put on the controls. innerResize is the one place that works out the
 * layout; the splitter's resize, a drag of the viewer's bar, an activation and a switch of the
 * tool bar come back to it. The viewer takes part only after setViewer, and makeSplitter has to
 * come before setUpSplitter.
 */
#include "manager/ui/manager_display.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QStatusBar>
#include <QToolBar>
#include <functional>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "manager/ui/status_bar.h"
#include "platform/locations.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/form_basics.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace manager {

namespace {

using platform::ui::ColorRef;

const QString kSystemOptions = QStringLiteral("systemOptions");
// The window's smallest width and height at load, in twips.
constexpr std::int32_t kMinFormSize = 3000;
// Indexes into ModPublic::backPicTargets. An entry counts only while its use is not 0; its
// pictureID is then the picture to take.
constexpr int kPictureViewTarget = 7;
constexpr int kMenuTarget = 9;
constexpr int kToolBarTarget = 10;

// Each step on its own: a step that fails leaves the others to run.
void step(const std::function<void()>& run) {
  // Only exceptions derived from std::exception end here, and what the step did before it threw
  // stays done.
  try {
    run();
  } catch (const std::exception&) {
    // the value keeps what it had
  }
}

const ModPublic::backPicTarget& target(int entry) {
  return ModPublic::backPicTargets[entry];
}

// A setting's text, trimmed.
QString readTrimmed(const QString& key) {
  return foundation::trimSpaces(Modini::readIni(key));
}

ColorRef listBackColor(const QWidget& list) {
  return platform::ui::colorRefFromColor(list.palette().color(QPalette::Base));
}

// The back colour of a list's items area.
void setListBackColor(QWidget& list, ColorRef color) {
  // The palette is copied, changed in one role and set again, so the list's other colours stay as
  // they are.
  QPalette colours = list.palette();
  colours.setColor(QPalette::Base, platform::ui::colorFromOle(color));
  list.setPalette(colours);
}

// The colour of a list's item texts; kColorNotSet keeps the list's own.
void setListForeColor(QWidget& list, ColorRef color) {
  if (color == Modini::kColorNotSet) return;
  QPalette colours = list.palette();
  colours.setColor(QPalette::Text, platform::ui::colorFromOle(color));
  list.setPalette(colours);
}

using platform::ui::kTwipsPerPixel;
using platform::ui::pixelsToTwips;
using platform::ui::twipsToPixels;

// The window's background picture.
constexpr std::int32_t kWindowPicture = toolkit::resources::kViewerBackgroundPicture;
constexpr int kTextBoxTarget = 1;
constexpr int kFileListViewTarget = 3;
constexpr int kSearchListViewTarget = 5;
// The two lists differ in scale: setListviewWallPaper gets twips for the file list and pixels for
// the search list.
constexpr std::int32_t kScaleTwips = 1;
constexpr std::int32_t kScalePixels = 3;
// The narrowest tree, and the room kept right of it, when the viewer's bar
// is dropped.
constexpr int kMinTreeWidth = 30;
constexpr int kMinRightRoom = 100;

// Places `control` at a rectangle given in twips.
void placeInTwips(QWidget& control, double left, double top, double width, double height) {
  control.setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                      twipsToPixels(height));
}

}  // namespace

// The controls are kept as plain pointers and references, so they must outlive this object. The
// viewer's pointers stay null until setViewer.
ManagerDisplay::ManagerDisplay(DisplayHost& host, const Controls& controls)
    : m_host(host),
      m_window(controls.window),
      m_statusBar(controls.statusBar),
      m_surface(&controls.surface),
      m_toolbar1(&controls.toolBar),
      m_picture2(&controls.searchBar),
      m_text1(&controls.key),
      m_combo4(&controls.modes),
      m_tvw1(&controls.tree),
      m_frame2(&controls.splitterBar),
      m_frame1(&controls.diskFrame),
      m_tvw2(&controls.folders),
      m_listView1(&controls.files),
      m_listView2(&controls.results),
      m_rt1(&controls.text) {}

ManagerDisplay::~ManagerDisplay() = default;

void ManagerDisplay::setViewer(CMediaShow* media, QWidget* picture3) {
  // This is a raw pointer that innerResize uses, so it has to be set to null before the viewer
  // object is deleted. The container's QPointer clears itself.
  m_cmedia = media;
  m_picture3 = picture3;
  // The pane list is filled only here; before the first call hidePanesBut has nothing to hide.
  m_panes = {m_frame1, m_listView2, m_picture3};
}

toolkit::cVSplitter& ManagerDisplay::makeSplitter() {
  // A second call destroys the earlier splitter, and references to it end with it.
  m_cVSplitter = std::make_unique<toolkit::cVSplitter>();
  return *m_cVSplitter;
}

void ManagerDisplay::dropSplitter() {
  m_cVSplitter.reset();
}

toolkit::KeyedIconList* ManagerDisplay::iconList(bool large) const {
  // Null until setIconLists has made the lists, which stay owned here.
  return large ? m_imageList32.get() : m_imageList16.get();
}

void ManagerDisplay::loadWindowOptions() {
  step([this] {
    if (!cini) return;
    cini->setSection(kSystemOptions);
    // The order matters: whatever LoadFormPosition sets comes last and wins over this first
    // placing.
    toolkit::form::placeFirstWindow(m_window);
    cini->LoadFormPosition(&m_window, kMinFormSize, kMinFormSize);
  });
  // The reads below name only a key; their section comes from this global, which is separate from
  // the one set on cini, so it must be set first.
  Modini::iniSection = kSystemOptions;
  step([this] {
    // A value is taken only when it is above 0 and fits an int. "24" replaces the default, while
    // an empty text, "-5" or "3000000000" leaves it standing.
    const auto positive = [](const QString& key, int& value) {
      const double read = platform::vb::Val(readTrimmed(key));
      if (read > 0 && read <= INT32_MAX) value = static_cast<int>(read);
    };
    positive(QStringLiteral("currIconType"), m_iconType);
    positive(QStringLiteral("currIconSize"), m_iconSize);
  });
  step([this] {
    const QString name = readTrimmed(QStringLiteral("currDB"));
    if (!name.isEmpty()) m_host.setCurrentLibraryPath(ModPublic::findAppFile(name));
  });
  // The fallback is the colour the control has at the time of the call, so these reads belong
  // before setAllBackColor changes the controls.
  const auto colour = [](const QString& key, std::int32_t& global, ColorRef own) {
    step([&] {
      const QString text = readTrimmed(key);
      // A value that is no number is taken as missing: the control's colour.
      global = text.isEmpty() ? own : cInifile::CLngDefault(text, own);
    });
  };
  colour(QStringLiteral("libraryBackColor"), Modini::libraryBackColor,
         ModPublic::getTvwBackColor(*m_tvw1));
  colour(QStringLiteral("dirBackColor"), Modini::dirBackColor, ModPublic::getTvwBackColor(*m_tvw2));
  colour(QStringLiteral("fileBackColor"), Modini::fileBackColor, listBackColor(*m_listView1));
  colour(QStringLiteral("searchBackColor"), Modini::searchBackColor, listBackColor(*m_listView2));
  colour(QStringLiteral("textBackColor"), Modini::textBackColor, m_rt1->BackColor());
  step([this] {
    // Fills in only a colour that is still unset, so a chosen text colour is not overwritten.
    if (Modini::textFont.color == Modini::kColorNotSet) Modini::textFont.color = m_rt1->SelColor();
  });
}

void ManagerDisplay::saveWindowOptions() {
  step([this] {
    if (!cini) return;
    cini->setSection(kSystemOptions);
    cini->SaveFormPosition(&m_window);
  });
  step([this] {
    // The section is a shared global, so it is set again here and not taken over from the load.
    Modini::iniSection = kSystemOptions;
    Modini::writeIni(QStringLiteral("spliterLeft"), QString::number(m_frame2->x()));
    Modini::writeIni(QStringLiteral("currDB"), m_host.currentLibraryPath());
    Modini::writeIni(QStringLiteral("currIconType"), QString::number(m_iconType));
    Modini::writeIni(QStringLiteral("currIconSize"), QString::number(m_iconSize));
  });
  // Three separate steps, so that a failure to write the options does not cost the history or the
  // reading position.
  step([] { Modini::saveSysOptions(); });
  step([this] { m_host.saveLibraryHistory(); });
  step([this] { m_host.saveReadingPosition(); });
}

void ManagerDisplay::applyFontRec(QWidget& control, const Modini::fontRec& rec) {
  // Starts from the control's own font, so what setFontFromRec leaves alone is kept. A QFont
  // carries no colour, which is why setAllFont sets the text colours apart.
  QFont font = control.font();
  ModPublic::setFontFromRec(font, rec);
  control.setFont(font);
}

bool ManagerDisplay::setAllFont() {
  step([this] { applyFontRec(*m_tvw1, Modini::libraryFont); });
  step([this] { applyFontRec(*m_tvw2, Modini::dirFont); });
  step([this] {
    applyFontRec(*m_listView1, Modini::fileFont);
    setListForeColor(*m_listView1, Modini::fileFont.color);
  });
  step([this] {
    applyFontRec(*m_listView2, Modini::searchFont);
    setListForeColor(*m_listView2, Modini::searchFont.color);
  });
  step([this] { applyFontRec(m_statusBar.bar(), Modini::statusbarFont); });
  step([this] {
    applyFontRec(*m_rt1, Modini::textFont);
    if (Modini::textFont.color != Modini::kColorNotSet) m_rt1->setSelColor(Modini::textFont.color);
  });
  // True whether or not a step threw, since step keeps the exception to itself.
  return true;
}

bool ManagerDisplay::setAllBackColor() {
  step([this] { ModPublic::setTvwBackColor(*m_tvw1, Modini::libraryBackColor); });
  step([this] { ModPublic::setTvwBackColor(*m_tvw2, Modini::dirBackColor); });
  step([this] { setListBackColor(*m_listView1, Modini::fileBackColor); });
  step([this] { setListBackColor(*m_listView2, Modini::searchBackColor); });
  step([this] { m_rt1->setBackColor(Modini::textBackColor); });
  step([this] {
    // A picture in use goes before the plain colour. The last argument tells how the value before
    // it is meant: false for a picture number, true for a colour. The tool bar below follows the
    // same rule.
    if (target(kMenuTarget).use != 0) {
      Moddrawback::setMenuBackColor(m_window, target(kMenuTarget).pictureID, false);
    } else {
      Moddrawback::setMenuBackColor(m_window, Modini::menuBackColor, true);
    }
  });
  step([] {
    // Nothing is drawn here; only the number is left in the shared value, with -1 when the target
    // is not in use.
    ModPublic::canvasBackPicID =
        target(kPictureViewTarget).use != 0 ? target(kPictureViewTarget).pictureID : -1;
  });
  step([this] {
    Moddrawback::setStatusBarBackColor(m_statusBar.bar(), Modini::statusbarBackColor);
  });
  step([this] {
    if (target(kToolBarTarget).use != 0) {
      Moddrawback::setClassBackColor(*m_toolbar1, target(kToolBarTarget).pictureID, false);
    } else {
      Moddrawback::setClassBackColor(*m_toolbar1, Modini::toolbarBackColor, true);
    }
  });
  return true;
}

void ManagerDisplay::innerResize() {
  // A minimized window keeps its last layout.
  if (m_window.isMinimized()) return;
  const int width = m_surface->width();
  const int height = m_surface->height();

  m_toolbar1->setGeometry(0, 0, width, m_toolbar1->sizeHint().height());
  // isHidden asks for the tool bar's own state; isVisible would also be false while the window
  // itself is not shown yet, and the search bar would then go to 0. A tool bar 40 pixels high puts
  // the search bar at 39, one pixel over its edge.
  const int searchTop = !m_toolbar1->isHidden() ? m_toolbar1->y() + m_toolbar1->height() - 1 : 0;
  m_picture2->move(m_picture2->x(), searchTop);
  const int statusHeight = m_statusBar.bar().sizeHint().height();
  m_statusBar.bar().setGeometry(0, height - statusHeight, width, statusHeight);

  // With a surface 600 high, the search bar at 39 and 30 high and a status bar of 22, the tree
  // starts at 69 and is 509 high.
  const int treeTop = searchTop + m_picture2->height();
  const int treeHeight = height - treeTop - statusHeight;
  // When the window is too low, the bars are already placed but the tree and the panes keep their
  // old places.
  if (treeHeight < 0) return;
  // The splitter is told its top only when that changed, as after a switch of the tool bar.
  if (m_cVSplitter && m_cVSplitter->Top() != treeTop) m_cVSplitter->setTop(treeTop);
  // The tree and the bar keep their x and width; the frame right of them takes up the whole change
  // in the window's width.
  m_tvw1->setGeometry(m_tvw1->x(), treeTop, m_tvw1->width(), treeHeight);
  m_frame2->setGeometry(m_frame2->x(), treeTop, m_frame2->width(), treeHeight);
  const int rightLeft = m_frame2->x() + m_frame2->width();
  m_frame1->setGeometry(rightLeft, treeTop, width - rightLeft, treeHeight);

  const int searchWidth = width - m_picture2->x() - 1;
  m_picture2->resize(searchWidth, m_picture2->height());
  // The modes go to the right end first, because the key box then reaches up to their new x. In a
  // search bar 500 wide, modes 80 wide stand at 420, and a key box at 60 becomes 359 wide.
  m_combo4->move(searchWidth - m_combo4->width(), m_combo4->y());
  m_text1->resize(m_combo4->x() - m_text1->x() - 1, m_text1->height());

  // The frame's inner controls keep their places in twips.
  const double frameWidth = pixelsToTwips(m_frame1->width());
  const double frameHeight = pixelsToTwips(m_frame1->height());
  const double treeTopTwips = pixelsToTwips(m_tvw2->y());
  // The folders take 36 % of the frame, and the files start one pixel inside them so that the
  // borders overlap. In a frame 1000 pixels wide the folders get 360, and the files start at 359
  // and are 641 wide.
  const double treeWidthTwips = frameWidth * 0.36;
  placeInTwips(*m_tvw2, 0, treeTopTwips, treeWidthTwips, frameHeight - treeTopTwips);
  const double listLeft = treeWidthTwips - kTwipsPerPixel;
  const double listTop = pixelsToTwips(m_listView1->y());
  placeInTwips(*m_listView1, listLeft, listTop, frameWidth - listLeft,
               frameHeight - listTop - kTwipsPerPixel);

  // The search list and the viewer get the frame's own rectangle, since the three panes take turns
  // in one place.
  m_listView2->setGeometry(m_frame1->geometry());
  m_statusBar.fitPanels(width);

  if (!m_cmedia) return;
  const QRect viewer = m_frame1->geometry();
  // The rectangle comes first, because the book's picture is drawn again for the viewer's new
  // size.
  m_cmedia->setRect(viewer.x(), viewer.y(), viewer.width(), viewer.height());
  m_cmedia->setBackPic();
  m_host.redrawShownPicture();
}

void ManagerDisplay::drawBackPictureAhead() {
  // Carries out the pending layout now, so that the surface has its real size when the drawing
  // starts.
  if (QLayout* frame = m_window.layout()) frame->activate();
  ModPublic::drawFormBackPicAhead(*m_surface, kWindowPicture);
}

void ManagerDisplay::splitterResized(std::int32_t id) {
  if (id != platform::ui::windowId(m_surface)) return;
  try {
    innerResize();
    // The stretched picture depends on the window's size alone: a drag of
    // the bar keeps the one made for this size.
    if (m_surface->size() != m_backPictureSize &&
        ModPublic::setFormBackPic(*m_surface, kWindowPicture, 0, 0)) {
      // Noted only after the picture was set, so a failed try is made again at the next resize.
      m_backPictureSize = m_surface->size();
    }
    // Runs even when the window's picture is kept, because a drag of the bar changes the sizes of
    // the controls that carry these pictures.
    applyBackPictures();
  } catch (const std::exception&) {
    // the layout keeps what was placed
  }
}

void ManagerDisplay::applyBackPictures() {
  if (m_listView2->isVisible() && target(kSearchListViewTarget).use != 0) {
    ModPublic::setListviewWallPaper(*m_listView2, kScalePixels,
                                    target(kSearchListViewTarget).pictureID);
  }
  if (m_frame1->isVisible() && target(kFileListViewTarget).use != 0) {
    ModPublic::setListviewWallPaper(*m_listView1, kScaleTwips,
                                    target(kFileListViewTarget).pictureID);
  }
  // The cast gives null when the container is gone or is no PictureBox, and the text box then gets
  // no picture.
  auto* box = dynamic_cast<toolkit::PictureBox*>(m_picture3.data());
  if (box && m_rt1->isVisible() && target(kTextBoxTarget).use != 0) {
    ModPublic::setRTWallPaper(*m_rt1, *box, target(kTextBoxTarget).pictureID);
  }
}

void ManagerDisplay::viewerResized(qint32 id, qint32 xx, bool& handled) {
  if (id != m_host.hwnd()) return;
  try {
    // A positive xx widens the tree. With the tree at 0 and 200 wide in a surface of 1000, an xx
    // of 50 gives 250, which lies between 30 and 900 and is taken; -170 gives exactly 30 and is
    // refused.
    const int newWidth = m_tvw1->width() + xx;
    if (newWidth > kMinTreeWidth && newWidth < m_surface->width() - m_tvw1->x() - kMinRightRoom) {
      // The bar and the tree's edge move by the same amount, and innerResize then takes the left
      // side of the panes from the bar.
      m_frame2->move(m_frame2->x() + xx, m_frame2->y());
      m_tvw1->resize(newWidth, m_tvw1->height());
      innerResize();
    }
    // Set for a refused drag too: the call was meant for this window even if nothing moved.
    handled = true;
  } catch (const std::exception&) {
    // handled stays as it was
  }
}

void ManagerDisplay::activate() {
  // The layout goes first, so that the pictures are set on controls that already have their new
  // sizes.
  step([this] { innerResize(); });
  step([this] {
    if (m_frame1->isVisible() && target(kFileListViewTarget).use != 0) {
      ModPublic::setListviewWallPaper(*m_listView1, kScaleTwips,
                                      target(kFileListViewTarget).pictureID);
    }
  });
  step([this] {
    if (m_picture3 && m_picture3->isVisible() && target(kPictureViewTarget).use != 0) {
      ModPublic::setControlWallPaper(*m_picture3, target(kPictureViewTarget).pictureID, 0, 0);
    }
  });
  step([this] {
    auto* box = dynamic_cast<toolkit::PictureBox*>(m_picture3.data());
    if (box && m_rt1->isVisible() && target(kTextBoxTarget).use != 0) {
      ModPublic::setRTWallPaper(*m_rt1, *box, target(kTextBoxTarget).pictureID);
    }
  });
}

bool ManagerDisplay::setIconLists(int size) {
  try {
    // Kept before the lists are filled, so iconSize answers the new size even when the call
    // returns false.
    m_iconSize = size;
    // The lists are made once and used again for later sizes, so pointers given out by iconList
    // stay valid.
    if (!m_imageList16) m_imageList16 = std::make_unique<toolkit::KeyedIconList>();
    if (!m_imageList32) m_imageList32 = std::make_unique<toolkit::KeyedIconList>();
    const QString appPath = platform::locations::appPath();
    // The large list is 16 above the size asked for: 16 gives 16 and 32, 24 gives 24 and 40. The
    // folder names stay the same for every size.
    m_host.cbook()->addImgList(size, m_imageList16.get(), appPath + QStringLiteral("icon16"),
                               m_iconType);
    m_host.cbook()->addImgList(size + 16, m_imageList32.get(), appPath + QStringLiteral("icon32"),
                               m_iconType);
    m_host.cbook()->setUseImgSize(size);
    // The library tree draws its nodes from the small list.
    m_tvw1->setImageList(m_imageList16.get());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void ManagerDisplay::hideListPanes() {
  // The viewer container is left alone; hidePanesBut with null hides all three panes.
  if (m_frame1->isVisible()) m_frame1->hide();
  m_listView2->hide();
}

void ManagerDisplay::hidePanesBut(QWidget* kept) {
  for (const QPointer<QWidget>& entry : m_panes) {
    // A pane that was destroyed reads as null through its QPointer and is passed over.
    if (entry && entry != kept) entry->hide();
  }
}

void ManagerDisplay::showPane(QWidget* pane) {
  // A pane that already shows is left as it is, without being raised; this relies on the other
  // panes being hidden when it was shown.
  if (pane && pane->isVisible()) return;
  hidePanesBut(pane);
  if (pane) {
    pane->show();
    pane->raise();
  }
}

void ManagerDisplay::switchToolBar(QAction& item) {
  if (!m_toolbar1->isHidden()) {
    m_toolbar1->hide();
    item.setText(QStringLiteral("&Show ToolBar"));
    ModPublic::toolbarShow = 0;
  } else {
    m_toolbar1->show();
    item.setText(QStringLiteral("&Hide ToolBar"));
    ModPublic::toolbarShow = 1;
  }
  // The search bar's top depends on the tool bar being hidden, so everything below it has to be
  // placed again.
  innerResize();
}

// The splitter keeps the share of its first layout, so the bar stands at
// 30 % before the splitter takes it.
void ManagerDisplay::setUpSplitter() {
  // makeSplitter must have run, as the splitter is used directly below. The pending layout is
  // carried out first because the 30 % is taken from the surface's real width.
  if (QLayout* frame = m_window.layout()) frame->activate();
  // A surface 1000 wide with a bar of 10 puts the bar at 297.
  const int left = qRound(0.3 * (m_surface->width() - m_frame2->width()));
  m_frame2->move(left, m_frame2->y());
  // When the splitter does not take the controls, the bar stays at this place and the splitter's
  // other values are not set.
  if (!m_cVSplitter->SetControls(*m_surface, m_tvw1, m_frame1, *m_frame2)) return;
  m_cVSplitter->setTop(m_picture2->y() + m_picture2->height());
  m_cVSplitter->setHeightOffset(m_statusBar.bar().sizeHint().height() - 1);
  m_cVSplitter->setLeft(left);
  m_cVSplitter->setTrackSplit(true);
}

}  // namespace manager
