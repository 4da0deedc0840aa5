#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include "browser/modinib.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_public_random.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/random.h"
#include "tests/browser/browser_fixture.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/menu_table.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

using browsertest::BrowserStartTest;
using platform::ui::colorFromOle;
using testsupport::ScriptedPrompter;

QColor windowColour(const QWidget& widget) {
  return widget.palette().brush(QPalette::Window).color();
}

QImage windowTexture(const QWidget& widget) {
  return widget.palette().brush(QPalette::Window).textureImage();
}

class BrowserAppearanceTest : public BrowserStartTest {
 protected:
  void TearDown() override {
    BrowserStartTest::TearDown();
    for (int entry = 1; entry <= ModPublic::backPicTargetCount; ++entry) {
      ModPublic::backPicTargets[entry].use = 0;
      ModPublic::backPicTargets[entry].pictureID = 0;
    }
    for (Modini::fontRec* rec :
         {&Modini::libraryFont, &Modini::fileFont, &Modini::searchFont, &Modini::textFont,
          &Modini::statusbarFont, &Modinib::bookmarkFont}) {
      *rec = Modini::fontRec{};
    }
  }
  QMenuBar& menuBar() const { return *form->menuBar(); }
  toolkit::ReportListView& list(const char* name) const {
    return *child<toolkit::ReportListView>(QString::fromLatin1(name));
  }
  toolkit::RichTextBox& rt1() const { return *child<toolkit::RichTextBox>(QStringLiteral("rt1")); }
  void click(const char* button) { child<QPushButton>(QString::fromLatin1(button))->click(); }
};

// A first start: the bars take the default colours, the panes keep the
// fonts they were made with.
TEST_F(BrowserAppearanceTest, AFirstStartGivesTheBarsTheirDefaultColoursAndKeepsTheFonts) {
  startRegistered();
  EXPECT_EQ(windowColour(menuBar()), colorFromOle(0xFFFF80));
  // Every menu and submenu of the window (Qt's own overflow menu has no name).
  for (QMenu* menu : menuBar().findChildren<QMenu*>()) {
    if (menu->objectName().isEmpty()) continue;
    EXPECT_EQ(windowColour(*menu), colorFromOle(0xFFFF80)) << menu->objectName().toStdString();
  }
  EXPECT_EQ(windowColour(*child<QStatusBar>(QStringLiteral("StatusBar1"))), colorFromOle(0xEC93BD));
  EXPECT_EQ(windowColour(*child<QToolBar>(QStringLiteral("Toolbar1"))), colorFromOle(0xEC93BD));
  EXPECT_EQ(child<toolkit::TreeView>(QStringLiteral("tvw1"))->font(), form->font());
  EXPECT_EQ(list("ListView1").font(), form->font());
  EXPECT_EQ(ModPublic::canvasBackPicID, -1);
}

// The records and colours of the settings on their panes; a record whose
// colour is not set leaves its list's text colour and font as they were.
TEST_F(BrowserAppearanceTest, FontsAndBackColoursOfTheSettingsReachTheirPanes) {
  writeSettings(
      "[systemOptions]\r\nregShellEx=1\r\nbookListViewBackColor=65535\r\n"
      "searchListViewBackColor=255\r\ntextBrowserBackColor=16776960\r\n"
      "[bookListViewFont]\r\nfontName=DejaVu Sans\r\nfontSize=13\r\nfontBold=-1\r\n"
      "fontColor=255\r\n"
      "[searchListViewFont]\r\nfontName=DejaVu Serif\r\nfontSize=15\r\nfontColor=\r\n"
      "[libTreeViewFont]\r\nfontName=DejaVu Serif\r\nfontSize=11\r\nfontColor=255\r\n"
      "[textBrowserFont]\r\nfontName=DejaVu Sans Mono\r\nfontSize=14\r\nfontColor=16711680\r\n");
  start();

  EXPECT_EQ(list("ListView1").font().family(), QStringLiteral("DejaVu Sans"));
  EXPECT_TRUE(list("ListView1").font().bold());
  EXPECT_EQ(list("ListView1").palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_EQ(list("ListView1").palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_EQ(Modini::bookListFont.name, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(Modini::bookListFont.color, 255);

  EXPECT_NE(list("ListView2").font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(list("ListView2").palette().color(QPalette::Text),
            list("ListView3").palette().color(QPalette::Text));
  EXPECT_EQ(list("ListView2").palette().color(QPalette::Base), QColor(Qt::red));

  auto* tree = child<toolkit::TreeView>(QStringLiteral("tvw1"));
  EXPECT_EQ(tree->font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_NE(tree->palette().color(QPalette::Text), QColor(Qt::red));

  EXPECT_EQ(rt1().font().family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(rt1().SelColor(), 0xFF0000);
  EXPECT_EQ(rt1().BackColor(), 0xFFFF00);
}

// The menu target in use with a picture id below the picture ids: each
// setAllBackColor tiles the menus with a random wallpaper.
TEST_F(BrowserAppearanceTest, TheMenuTargetWithIdZeroTakesARandomWallpaperEachTime) {
  startRegistered("UsemenuBackWallPaper=1\r\nmenuBackWallPaperID=0\r\n");
  for (const std::uint64_t seed : {5U, 6U}) {
    platform::ui::Random::seed(seed);
    const std::int32_t id = ModPublic::rndWallPaperID();
    platform::ui::Random::seed(seed);
    form->setAllBackColor();
    const QImage tile = Moddrawback::createPicBrush(id).textureImage();
    EXPECT_EQ(windowTexture(menuBar()), tile) << id;
    EXPECT_EQ(windowTexture(*toolkit::menuNamed(*form, QStringLiteral("pmenu"))), tile) << id;
  }
}

// The tool bar and the picture view's canvas take their targets' pictures.
TEST_F(BrowserAppearanceTest, TheToolBarAndTheCanvasTakeTheirTargetsPictures) {
  startRegistered(
      "UsetoolBarBackWallPaper=1\r\ntoolBarBackWallPaperID=310\r\n"
      "UsepictureViewBackWallPaper=1\r\npictureViewBackWallPaperID=320\r\n");
  EXPECT_EQ(windowTexture(*child<QToolBar>(QStringLiteral("Toolbar1"))),
            Moddrawback::createPicBrush(310).textureImage());
  EXPECT_EQ(ModPublic::canvasBackPicID, 320);
}

// A hidden list gets no wallpaper; it comes with the next layout that finds
// the list visible. A list whose target is not in use gets none.
TEST_F(BrowserAppearanceTest, AHiddenListGetsItsWallpaperWhenLaidOutVisible) {
  startRegistered("UsedocListViewBackWallPaper=1\r\ndocListViewBackWallPaperID=305\r\n");
  toolkit::ReportListView& books = list("ListView1");
  EXPECT_FALSE(books.isVisible());
  form->setAllBackWallPaper();
  EXPECT_TRUE(books.backPicture().image.isNull());

  form->bookView().showPane(&books);
  form->setAllBackWallPaper();
  EXPECT_FALSE(books.backPicture().image.isNull());
  EXPECT_EQ(books.backPicture().area.width(), books.width());

  form->bookView().showPane(&list("ListView2"));
  form->setAllBackWallPaper();
  EXPECT_TRUE(list("ListView2").backPicture().image.isNull());
}

TEST_F(BrowserAppearanceTest, TheTextPaneTargetDrawsItsWallpaperBehindTheText) {
  startRegistered("UsetextBoxBackWallPaper=1\r\ntextBoxBackWallPaperID=330\r\n");
  form->bookView().showViewerControl(QStringLiteral("rt1"));
  ASSERT_TRUE(rt1().isVisible());
  form->Picture3()->setPicture(QImage());
  form->setAllBackWallPaper();
  EXPECT_FALSE(form->Picture3()->picture().isNull());
  EXPECT_TRUE(rt1().isVisible());
}

// The font button: Cancel changes nothing; a font chosen goes into textFont
// and onto rt1, its colour onto rt1's text.
TEST_F(BrowserAppearanceTest, TheTextPanesFontButton) {
  startRegistered();
  form->bookView().showViewerControl(QStringLiteral("rt1"));
  rt1().setText(QStringLiteral("some text"));
  const Modini::fontRec before = Modini::textFont;
  const QFont shown = rt1().font();
  prompter.answer(ScriptedPrompter::Cancel{});
  click("Command2");
  EXPECT_EQ(Modini::textFont.name, before.name);
  EXPECT_EQ(rt1().font(), shown);

  prompter.answer(platform::ui::FontChoice{QFont(QStringLiteral("DejaVu Serif"), 16), Qt::blue});
  click("Command2");
  EXPECT_TRUE(prompter.done());
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Set Font"));
  EXPECT_EQ(Modini::textFont.name, QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(Modini::textFont.color, 0xFF0000);
  EXPECT_EQ(rt1().font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(rt1().SelColor(), 0xFF0000);
}

// The back-colour button opens on rt1's colour; a colour chosen is rt1's
// and textBackColor, Cancel keeps both.
TEST_F(BrowserAppearanceTest, TheTextPanesBackColourButton) {
  startRegistered();
  const std::int32_t before = Modini::textBackColor;
  prompter.answer(ScriptedPrompter::Cancel{});
  click("Command3");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Select Back Color"));
  EXPECT_EQ(prompter.lastColorInitial(), colorFromOle(rt1().BackColor()));
  EXPECT_EQ(Modini::textBackColor, before);

  prompter.answer(QColor(Qt::green));
  click("Command3");
  EXPECT_EQ(Modini::textBackColor, 0x00FF00);
  EXPECT_EQ(rt1().BackColor(), 0x00FF00);
}

}  // namespace

}  // namespace browser
