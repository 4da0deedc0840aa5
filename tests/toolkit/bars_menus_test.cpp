/*
 * Checks the colours and pictures painted behind status bar panels, tool bars and menus. Each test
 * builds a small window, calls the drawing function and then looks at the result, either as pixels
 * of a grabbed image or as the brush in the widget's palette. Expected picture brushes come from
 * createPicBrush, so they are compared with the same source the menus and bars are given.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "tests/toolkit/picture_test_support.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/picture_box.h"

namespace {

using namespace Moddrawback;

// A ColorRef holds blue in its high byte and a QRgb in its low byte, so kBlueRef and kBlue are the
// same colour.
constexpr platform::ui::ColorRef kBlueRef = 0x00ff0000;
constexpr platform::ui::ColorRef kWhiteRef = 0x00ffffff;
constexpr QRgb kBlue = 0xff0000ff;

// A main window whose status bar holds three panels 120 x 20.
struct StatusWindow {
  QMainWindow window;
  QList<QLabel*> panels;

  StatusWindow() {
    for (int i = 0; i < 3; ++i) {
      auto* panel = new QLabel;
      // The fixed size makes the expected picture size certain: 120 + 2 by 20 + 1 is 122 x 21.
      panel->setFixedSize(120, 20);
      window.statusBar()->addWidget(panel);
      panels.append(panel);
    }
    window.resize(500, 200);
    window.show();
  }
  QImage panelImage(int i) const { return panels[i]->pixmap().toImage(); }
};

// Columns of `image` holding something other than the back colour.
QRect ink(const QImage& image) {
  // RGB32 pixels read back with full alpha, as kBlue has, so background pixels compare equal.
  return picturetest::drawnArea(image.convertToFormat(QImage::Format_RGB32), kBlue);
}

TEST(BarsMenusTest, PanelTextIsPlacedByItsAlignmentOnThePanelSizePlusTwoByOne) {
  StatusWindow w;
  const QString text = QStringLiteral("Ready");
  // Panels are numbered from 1, while w.panels starts at 0. The last argument is the alignment: 3
  // puts the text at the left, 4 at the right and 0 in the middle.
  ASSERT_TRUE(PanelSetTextPic(*w.window.statusBar(), 1, text, kBlueRef, kWhiteRef, 3));
  ASSERT_TRUE(PanelSetTextPic(*w.window.statusBar(), 2, text, kBlueRef, kWhiteRef, 4));
  ASSERT_TRUE(PanelSetTextPic(*w.window.statusBar(), 3, text, kBlueRef, kWhiteRef, 0));
  const QFontMetrics metrics(w.window.statusBar()->font());
  const int width = metrics.horizontalAdvance(text);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.panelImage(i).size(), QSize(122, 21));
    EXPECT_EQ(w.panels[i]->frameShape(), QFrame::NoFrame);
  }
  // The picture's columns run from 0 to 121. Left text starts near column 3, right text ends near
  // 122 - 4 - 1 = 117, and centred text has its middle near 122 / 2 = 61. The tolerances leave
  // room for the difference between a glyph's ink and its advance width.
  EXPECT_NEAR(ink(w.panelImage(0)).left(), 3, 2);
  EXPECT_NEAR(ink(w.panelImage(1)).right(), 122 - 4 - 1, 2);
  EXPECT_NEAR(ink(w.panelImage(2)).center().x(), 61, 2);
  EXPECT_NEAR(ink(w.panelImage(2)).width(), width, 3);
  EXPECT_NEAR(ink(w.panelImage(0)).center().y(), 10, 3);

  // A text wider than the panel is cut at the right edge.
  ASSERT_TRUE(PanelSetTextPic(*w.window.statusBar(), 1, QString(60, u'W'), kBlueRef, kWhiteRef, 3));
  EXPECT_EQ(w.panelImage(0).size(), QSize(122, 21));
  // Column 121 is the last one, so the text runs right up to the edge instead of being shortened
  // before it.
  EXPECT_EQ(ink(w.panelImage(0)).right(), 121);
}

TEST(BarsMenusTest, APanelBeyondTheBarsPanelsIsNotDrawn) {
  StatusWindow w;
  // With three panels, 4 and 0 are the nearest numbers outside the valid range on either side.
  EXPECT_FALSE(PanelSetTextPic(*w.window.statusBar(), 4, QStringLiteral("x"), kBlueRef, 0, 3));
  EXPECT_FALSE(
      PanelSetTextPicFont(*w.window.statusBar(), 0, QStringLiteral("x"), kBlueRef, 0, 3, nullptr));
  for (QLabel* panel : w.panels) EXPECT_TRUE(panel->pixmap().isNull());
}

TEST(BarsMenusTest, TwoStatusBarsShareTheOneHiddenBox) {
  StatusWindow first;
  StatusWindow second;
  QFont large = first.window.font();
  large.setPixelSize(30);
  // The first bar draws with a large font, so the second call also shows that the shared box still
  // gives a picture of the normal size afterwards.
  ASSERT_TRUE(PanelSetTextPicFont(*first.window.statusBar(), 1, QStringLiteral("a"), kBlueRef,
                                  kWhiteRef, 3, &large));
  ASSERT_TRUE(
      PanelSetTextPic(*second.window.statusBar(), 2, QStringLiteral("b"), kBlueRef, kWhiteRef, 3));
  const QString name = QStringLiteral("DynamicPictureBox1");
  const auto boxes = first.window.findChildren<QWidget*>(name);
  // The box belongs to the window that drew first; the second window gets its panel picture
  // without a box of its own.
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_NE(dynamic_cast<toolkit::PictureBox*>(boxes[0]), nullptr);
  EXPECT_FALSE(boxes[0]->isVisible());
  EXPECT_TRUE(second.window.findChildren<QWidget*>(name).isEmpty());
  EXPECT_EQ(second.panelImage(1).size(), QSize(122, 21));
}

TEST(BarsMenusTest, StatusBarAndClassBackgrounds) {
  StatusWindow w;
  // The three panels take up about 360 of the 500 pixels, so x = 490 shows the bar itself.
  setStatusBarBackColor(*w.window.statusBar(), kBlueRef);
  EXPECT_EQ(w.window.statusBar()->grab().toImage().pixel(490, 10), kBlue);

  QWidget toolBar;
  setClassBackColor(toolBar, kBlueRef, true);
  // The last argument decides how the number is read: true for a colour, false for a picture id.
  // The picture replaces the blue set just before.
  setClassBackColor(toolBar, 301, false);
  const QBrush brush = toolBar.palette().brush(QPalette::Window);
  EXPECT_EQ(brush.textureImage(), createPicBrush(301).textureImage());
  EXPECT_TRUE(toolBar.autoFillBackground());
  // A picture that cannot be had changes nothing.
  setClassBackColor(toolBar, 250, false);
  EXPECT_EQ(toolBar.palette().brush(QPalette::Window), brush);
}

// A main window with a menu bar of two menus, the first with a submenu.
struct MenuWindow {
  QMainWindow window;
  // The menus belong to the window's menu bar or to their parent menu, so these pointers are valid
  // only as long as `window`.
  QMenu* file;
  QMenu* recent;
  QMenu* edit;

  MenuWindow() {
    file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open a library"));
    recent = file->addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("one"));
    edit = window.menuBar()->addMenu(QStringLiteral("Edit"));
    edit->addAction(QStringLiteral("Copy"));
    window.resize(300, 200);
    window.show();
  }
};

QImage shownMenu(QMenu& menu) {
  // The menu is never popped up, so it is given its full size here before it is grabbed.
  menu.resize(menu.sizeHint());
  return menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(BarsMenusTest, MenuBarAndAllMenusTakeTheColourOrThePicture) {
  MenuWindow w;
  setMenuBackColor(w.window, kBlueRef, true);
  // A native menu bar is drawn by the platform, outside the window, and would not show the
  // palette.
  EXPECT_FALSE(w.window.menuBar()->isNativeMenuBar());
  for (QWidget* painted :
       std::initializer_list<QWidget*>{w.window.menuBar(), w.file, w.recent, w.edit}) {
    EXPECT_EQ(painted->palette().brush(QPalette::Window).color().rgb(), kBlue);
  }
  const QImage menu = shownMenu(*w.file);
  // Both points lie to the right of the menu texts, where only the background shows.
  EXPECT_EQ(menu.pixel(menu.width() - 4, menu.height() / 2), kBlue);
  EXPECT_EQ(w.window.menuBar()->grab().toImage().pixel(290, 5), kBlue);

  setMenuBackColor(w.window, 302, false);
  const QImage tile = createPicBrush(302).textureImage();
  EXPECT_EQ(w.recent->palette().brush(QPalette::Window).textureImage(), tile);
  // The tiling starts at the menu's top left corner, so the same point in menu and tile has the
  // same colour.
  EXPECT_EQ(shownMenu(*w.edit).pixel(5, 5), tile.pixel(5, 5));

  // A picture that cannot be had gives the menus their own look again.
  setMenuBackColor(w.window, 250, false);
  // Qt clears this attribute when a widget no longer has palette settings of its own. This differs
  // from setClassBackColor, which keeps the earlier brush when the picture is missing.
  EXPECT_FALSE(w.file->testAttribute(Qt::WA_SetPalette));
  EXPECT_NE(shownMenu(*w.file).pixel(5, 5), tile.pixel(5, 5));
}

TEST(BarsMenusTest, PopupMenuTakesTheMenuTargetsPictureOnlyWhenItIsInUse) {
  MenuWindow w;
  // The target and the menu colour are globals shared with other tests. They are saved here and
  // put back at the end, which is reached even after a failure because the checks are all EXPECT.
  ModPublic::backPicTarget& target = ModPublic::backPicTargets[9];
  const ModPublic::backPicTarget saved = target;
  const std::int32_t savedColor = Modini::menuBackColor;
  Modini::menuBackColor = kBlueRef;
  target.use = 0;
  target.pictureID = 303;
  setPopupMenuBack(w.window, 1);
  // Index 1 is the Edit menu, counted from 0. With `use` at 0 it takes the colour although a
  // picture id is set, and the File menu stays untouched.
  EXPECT_EQ(w.edit->palette().brush(QPalette::Window).color().rgb(), kBlue);
  EXPECT_FALSE(w.file->testAttribute(Qt::WA_SetPalette));

  target.use = 1;
  setPopupMenuBack(w.window, 0);
  EXPECT_EQ(w.file->palette().brush(QPalette::Window).textureImage(),
            createPicBrush(303).textureImage());
  // The submenu follows its parent menu, while Edit keeps the blue from the first call because
  // only the menu at the given index is repainted.
  EXPECT_EQ(w.recent->palette().brush(QPalette::Window).textureImage(),
            createPicBrush(303).textureImage());
  EXPECT_EQ(w.edit->palette().brush(QPalette::Window).color().rgb(), kBlue);
  target = saved;
  Modini::menuBackColor = savedColor;
}

}  // namespace
