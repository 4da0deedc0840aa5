/*
 * Checks how wallpapers and textures are picked by id, sized to their target and put on a window,
 * in a picture box or behind a text control. Expected images are built straight from the resources
 * and the resize functions, so a comparison tells whether the right id and size were used, not
 * whether the drawing itself is right. Random picks are made predictable by seeding the shared
 * generator just before the call under test. The tests also share process-wide settings and a log,
 * which the fixture sets up and resets around them.
 */
#include "toolkit/mod_public_wallpaper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextEdit>
#include <QWidget>
#include <functional>

#include "foundation/mod_public_random.h"
#include "platform/background_work.h"
#include "platform/window_services/random.h"
#include "tests/toolkit/picture_test_support.h"
#include "tests/toolkit/wallpaper_test_support.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/drawn_pictures.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/picture_box.h"
#include "toolkit/window_picture.h"

namespace {

using namespace picturetest;

// Lies above the ids below 200 that are swapped for a random one, so it is looked up as it stands
// and fails. The expected log lines spell the number out as text and have to change with it.
constexpr int kMissingID = 250;

// The id the next random background or texture draw gives, the generator
// left as it was found.
template <typename Draw>
std::int32_t nextRandomID(std::uint64_t seed, Draw draw) {
  // Seeding again after the draw rewinds the sequence, so the code under test gets the id just
  // read, provided that its pick is the first number it draws.
  platform::ui::Random::seed(seed);
  const std::int32_t id = draw();
  platform::ui::Random::seed(seed);
  return id;
}

// The lookup is dereferenced unchecked, so the id must name an existing resource; kMissingID must
// not be passed here.
QImage backgroundOf(std::int32_t id, int width, int height) {
  return modGDIPlusResize::picDataToBackPicture(*toolkit::resources::customResource(id), width,
                                                height, false, 0);
}

class WallpaperTest : public wallpapertest::LoggedTest {
 protected:
  // The file name is a global that outlives the test. Clearing it here also works after a failed
  // ASSERT, which leaves the test body early.
  void TearDown() override {
    ModPublic::textWinBackPicFile.clear();
    LoggedTest::TearDown();
  }
};

TEST_F(WallpaperTest, FormWallPaperTakesARandomBackgroundBelow200AndKeepsItsPictureOnAMissingID) {
  QWidget dialog;
  dialog.resize(300, 200);
  const std::int32_t id = nextRandomID(77, ModPublic::rndWallPaperID);
  EXPECT_GE(id, 301);
  EXPECT_LE(id, 642);
  ASSERT_TRUE(ModPublic::setFormWallPaper(dialog, 0));
  const QImage picture = toolkit::windowPicture(dialog);
  EXPECT_EQ(picture, backgroundOf(id, 300, 200));

  // A failed call must leave the earlier picture in place. The log line carries the name
  // setFormPictureBackPic although setFormWallPaper was called.
  EXPECT_FALSE(ModPublic::setFormWallPaper(dialog, kMissingID));
  EXPECT_EQ(toolkit::windowPicture(dialog), picture);
  EXPECT_EQ(logged(), "setFormPictureBackPic: Resource with identifier '250' not found\r\n");
}

// The picture drawn off the window thread is the one setFormWallPaper sets;
// of two asked for in a row only the last is set.
TEST_F(WallpaperTest, FormWallPaperLaterSetsTheSamePictureWhenItIsDrawn) {
  QWidget dialog;
  dialog.resize(300, 200);
  const std::int32_t first = nextRandomID(77, ModPublic::rndWallPaperID);
  ModPublic::setFormWallPaperLater(dialog, 0);
  const std::int32_t last = nextRandomID(78, ModPublic::rndWallPaperID);
  ASSERT_NE(first, last);
  // The second request differs from the first in size as well as in id, so a leftover 300 x 200
  // picture could not pass for the expected one.
  dialog.resize(240, 160);
  ModPublic::setFormWallPaperLater(dialog, 0);
  EXPECT_TRUE(toolkit::windowPicture(dialog).isNull());
  const QImage expected = backgroundOf(last, 240, 160);
  // The order matters: the drawing has to be finished before the events are processed, because the
  // picture reaches the window through the event loop. That is also why the window is still
  // without one above.
  platform::waitForBackgroundWork();
  QCoreApplication::processEvents();
  EXPECT_EQ(toolkit::windowPicture(dialog), expected);
}

TEST_F(WallpaperTest, EachProcedureThatLogsNamesItselfForAMissingID) {
  QWidget window;
  window.resize(120, 90);
  QTextEdit text;
  toolkit::PictureBox box;
  // The label is the name expected in the log, not always the function called: setControlWallPaper
  // on a plain widget reports as setCntrolBackPic.
  struct Case {
    const char* label;
    std::function<bool()> call;
  };
  const Case cases[] = {
      {"setFormBackPic", [&] { return ModPublic::setFormBackPic(window, kMissingID, 0, 0); }},
      {"setFormPictureBackPic",
       [&] { return ModPublic::setFormPictureBackPic(window, kMissingID, 0, 0); }},
      {"setCntrolBackPic", [&] { return ModPublic::setCntrolBackPic(window, kMissingID, 0, 0); }},
      {"setCntrolBackPic",
       [&] { return ModPublic::setControlWallPaper(window, kMissingID, 0, 0); }},
      {"setRTWallPaper", [&] { return ModPublic::setRTWallPaper(text, box, kMissingID); }},
  };
  QByteArray expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(c.call());
    // The log is not emptied between the cases, so the expected text grows by one line per call
    // and a stray extra line would show.
    expected += QByteArray(c.label) + ": Resource with identifier '250' not found\r\n";
    EXPECT_EQ(logged(), expected);
  }
  EXPECT_TRUE(toolkit::windowPicture(window).isNull());
  // A missing small picture gives a null image without a log line, unlike the calls above.
  EXPECT_TRUE(ModPublic::loadSmallPic(1600).isNull());
  EXPECT_EQ(logged(), expected);
}

TEST_F(WallpaperTest, SizesOfZeroAreTheInnerOrOuterSizeAndGivenSizesAreKept) {
  QWidget window;
  window.resize(140, 100);
  // Margins of 5 on each side make the inner size 130 x 90, while the outer size stays 140 x 100.
  // A size of 0 means the inner one for setFormBackPic and setFormPictureBackPic and the outer one
  // for setCntrolBackPic. Width and height are settled separately: 60 and 0 give 60 x 90.
  window.setContentsMargins(5, 5, 5, 5);
  ASSERT_TRUE(ModPublic::setFormBackPic(window, 200, 0, 0)) << logged().constData();
  std::int32_t width = 130;
  std::int32_t height = 90;
  // The window picture is drawn for the part of the inner size it covers.
  EXPECT_EQ(
      toolkit::windowPicture(window),
      modGDIPlusResize::imageToPicture(
          toolkit::pictures::windowPicture(0, modGDIPlusResize::stretchedPictureSize(130, 90)),
          width, height, 0, false));
  ASSERT_TRUE(ModPublic::setCntrolBackPic(window, 301, 0, 0));
  EXPECT_EQ(toolkit::windowPicture(window), backgroundOf(301, 140, 100));
  ASSERT_TRUE(ModPublic::setFormPictureBackPic(window, 301, 60, 0));
  EXPECT_EQ(toolkit::windowPicture(window), backgroundOf(301, 60, 90));

  // A picture box takes the picture as its own.
  toolkit::PictureBox box;
  box.resize(50, 40);
  ASSERT_TRUE(ModPublic::setControlWallPaper(box, 301, 0, 0));
  EXPECT_EQ(box.picture(), backgroundOf(301, 50, 40));
  EXPECT_TRUE(toolkit::windowPicture(box).isNull());
}

TEST_F(WallpaperTest, APictureIsDrawnAtTheTopLeftOverTheBackColourNeitherScaledNorTiled) {
  QWidget window;
  window.resize(100, 80);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(kBack));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  toolkit::setWindowPicture(window, filledPicture(40, 30, kInside));
  QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Scaling or tiling would spread the picture over the whole 100 x 80 window instead of its own
  // 40 x 30 corner.
  EXPECT_EQ(drawnArea(shown), QRect(0, 0, 40, 30));
  toolkit::setWindowPicture(window, QImage());
  shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(drawnArea(shown).isEmpty());
}

TEST_F(WallpaperTest, RTWallPaperShowsTheTextAgainAndTakesPicture200OrARandomOne) {
  QTextEdit text;
  toolkit::PictureBox box;
  box.resize(160, 120);
  // The text has to be visible beforehand for the later checks to mean that it was shown again,
  // which must also hold after a failed call.
  text.show();
  ASSERT_TRUE(ModPublic::setRTWallPaper(text, box, 200));
  EXPECT_TRUE(text.isVisible());
  EXPECT_FALSE(text.viewport()->autoFillBackground());
  EXPECT_EQ(box.picture(), backgroundOf(200, 160, 120));

  const std::int32_t id = nextRandomID(5, ModPublic::rndWallPaperID);
  // 150 is below 200 and is replaced by the random id drawn from seed 5, whereas 200 itself is
  // used as given.
  ASSERT_TRUE(ModPublic::setRTWallPaper(text, box, 150));
  EXPECT_TRUE(text.isVisible());
  EXPECT_EQ(box.picture(), backgroundOf(id, 160, 120));

  EXPECT_FALSE(ModPublic::setRTWallPaper(text, box, kMissingID));
  EXPECT_TRUE(text.isVisible());
  EXPECT_EQ(box.picture(), backgroundOf(id, 160, 120));
}

TEST_F(WallpaperTest, BackPictureFromAFileOrTheTextWindowSourceLessTheWidthReduction) {
  QTextEdit text;
  toolkit::PictureBox box;
  box.resize(100, 60);
  // No file and no text-window source: nothing changes.
  EXPECT_FALSE(ModPublic::setBackPicture(text, box, QString(), 0, kBackRef));
  EXPECT_TRUE(box.picture().isNull());
  EXPECT_TRUE(text.viewport()->autoFillBackground());
  EXPECT_FALSE(ModPublic::setBackPicture(text, box, path("none.png"), 0, kBackRef));

  const QString file = writeFile("back.png", encoded(filledPicture(300, 200, kInside)));
  // An empty file name falls back to this global; the first call above failed because both were
  // empty.
  ModPublic::textWinBackPicFile = file;
  ASSERT_TRUE(ModPublic::setBackPicture(text, box, QString(), 20, kBackRef));
  EXPECT_FALSE(text.viewport()->autoFillBackground());
  // The reduction comes off the width alone: 100 - 20 gives 80, and the height stays 60.
  EXPECT_EQ(box.picture(), modGDIPlusResize::picFileToBackPicture(file, 80, 60, false, kBackRef));
  EXPECT_TRUE(logged().isEmpty());
}

// Both controls are children of the window, which deletes them. The text is created last and so
// lies on top of the box with the same geometry. The sampled pixel (150, 80) is clear of the short
// text at the top left, so it shows either the picture or the text's own background.
TEST_F(WallpaperTest, TheTextControlOverAPictureBoxShowsThePictureThroughItsText) {
  QWidget window;
  window.resize(200, 120);
  auto* box = new toolkit::PictureBox(&window);
  box->setGeometry(0, 0, 200, 120);
  auto* text = new QTextEdit(&window);
  text->setGeometry(0, 0, 200, 120);
  text->setPlainText(QStringLiteral("Some text"));
  window.show();
  ASSERT_TRUE(ModPublic::setBackPictureData(*text, *box, encoded(filledPicture(500, 400, kInside)),
                                            0, kBackRef));
  QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(150, 80), kInside);

  ModPublic::setWinTransparent(*text, false);
  shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(150, 80), text->palette().color(QPalette::Base).rgb());
  ModPublic::setWinTransparent(*text, true);
  shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(150, 80), kInside);
}

TEST_F(WallpaperTest, SmallPicturesByIDOrARandomTexture) {
  EXPECT_TRUE(ModPublic::loadSmallPic(1600).isNull());
  // Textures have a random draw of their own, so the id must be predicted with rndSmallPicID, the
  // function that matches loadSmallPic(0).
  const std::int32_t id = nextRandomID(9, ModPublic::rndSmallPicID);
  const QImage texture = ModPublic::loadSmallPic(0);
  ASSERT_FALSE(texture.isNull());
  EXPECT_EQ(texture, modGDIPlus::dataToImage(*toolkit::resources::customResource(id)));
  EXPECT_EQ(ModPublic::loadSmallPic(1501),
            modGDIPlus::dataToImage(*toolkit::resources::customResource(1501)));
}

}  // namespace
