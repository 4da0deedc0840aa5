/*
 * Draws the text background through Modtree3::setTextBackPic with sources of four kinds: a picture
 * file, the word RAND, a folder and a library. Each test picture is one plain colour, so reading a
 * single pixel tells which one was drawn. The loop flag, the file list and the open library are
 * static members of Modtree3 and carry over from call to call, so the calls within a test build on
 * one another. The fixture resets that state before and after each test.
 */
#include "viewers/text_back_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextEdit>

#include "foundation/mod_public.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/picture_box.h"

namespace {

using testsupport::ScriptedPrompter;

QByteArray jpeg(QRgb colour) {
  // Larger than the box, so that it covers it however it is placed.
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

// The colour in the middle of the box, near enough to tell the pictures apart
// after JPEG.
bool shows(const toolkit::PictureBox& box, QRgb colour) {
  // An empty box counts as not showing the colour, so callers need no check of their own before
  // asking.
  const QImage picture = box.picture();
  if (picture.isNull()) return false;
  const QColor c = picture.pixelColor(picture.width() / 4, picture.height() / 2);
  const QColor want(colour);
  // JPEG is lossy, so each channel may be off by up to 39. The test colours differ from one
  // another by 255 in at least one channel, so the margin cannot confuse two of them.
  return qAbs(c.red() - want.red()) < 40 && qAbs(c.green() - want.green()) < 40 &&
         qAbs(c.blue() - want.blue()) < 40;
}

class TextBackPictureTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    box.resize(200, 100);
    // The table is shared by the whole process, so it is copied whole before one entry is
    // replaced, and TearDown puts the copy back.
    m_savedTypes = ModPublic::browserTypeExts;
    ModPublic::browserTypeExts[2] = "jpg;png";
    resetRun();
  }
  void TearDown() override {
    resetRun();
    ModPublic::browserTypeExts = m_savedTypes;
  }

  // A new run of the program: nothing opened or listed yet.
  static void resetRun() {
    Modtree3::backPicLoopOn = false;
    // A library left open would stay the source for the next test, whatever that test named.
    Modtree3::closeBackPicLib();
    Modtree3::backPicFiles.clear();
    Modtree3::backPicFileCount = 0;
    Modtree3::backPicFileIdx = 0;
  }

  // A library holding one "jpg" book of `colour`, its root under `password`
  // when one is given.
  QString library(const QString& name, QRgb colour, const QString& password = QString()) {
    const QString file = path(name);
    ctreebook store;
    EXPECT_TRUE(store.createBookMDB(file));
    EXPECT_TRUE(store.openDB(file));
    // The checks here are EXPECT and not ASSERT, because ASSERT can be used only in functions that
    // return void.
    const qint32 id = store.insertRec(1, QStringLiteral("picture"), QStringLiteral("jpg"),
                                      QByteArray(), 0, 0, false, 32);
    EXPECT_TRUE(store.putNR(id, jpeg(colour)));
    qint32 root = 1;
    if (!password.isEmpty()) {
      EXPECT_TRUE(store.putPasswd(password, root));
    }
    // Closed before the path is returned, so that setTextBackPic opens the file itself and has to
    // ask for the password.
    store.closeDB();
    return file;
  }

  // The source is taken by value because setTextBackPic writes the trimmed path back into its
  // argument. A test that wants to see that change calls setTextBackPic directly.
  bool draw(QString source, std::int16_t direction = 1) {
    return Modtree3::setTextBackPic(text, box, source, direction);
  }

  QTextEdit text;
  toolkit::PictureBox box;

 private:
  decltype(ModPublic::browserTypeExts) m_savedTypes;
};

TEST_F(TextBackPictureTest, APictureFileOrARandomWallpaper) {
  const QString file = writeFile("back.JPG", jpeg(0xff00ff00));
  // Switched on beforehand, so that the check below shows a single picture file switching it off.
  Modtree3::backPicLoopOn = true;
  QString source = file + QStringLiteral("//");
  EXPECT_TRUE(Modtree3::setTextBackPic(text, box, source, 1));
  EXPECT_EQ(source, file) << "the trailing separators go, written back";
  EXPECT_FALSE(Modtree3::backPicLoopOn);
  EXPECT_TRUE(shows(box, 0xff00ff00));

  EXPECT_FALSE(draw(QStringLiteral("RAND"))) << "the wallpaper's drawing is not answered";
  EXPECT_TRUE(Modtree3::backPicLoopOn);
  EXPECT_FALSE(shows(box, 0xff00ff00));
  EXPECT_FALSE(draw(writeFile("notes.txt", "text")));
}

TEST_F(TextBackPictureTest, AFolderIsListedOnceItHoldsPicturesAndSteppedWithWrapping) {
  const QString folder = path("pictures");
  EXPECT_FALSE(draw(folder));
  // An empty listing is not kept as a result, which is why the files written below are found by a
  // later call.
  EXPECT_EQ(Modtree3::backPicFileCount, 0);
  EXPECT_FALSE(draw(folder)) << "an empty folder is listed again";

  const QRgb colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xff00ffff};
  for (int i = 0; i < 5; ++i) {
    writeFile(QStringLiteral("pictures/%1.%2").arg(i + 1).arg(i == 2 ? "Jpg" : "jpg"),
              jpeg(colours[i]));
  }
  // The png extension is in the table set by SetUp, yet the count below stays at five: a folder
  // lists its jpg files, in either case.
  writeFile("pictures/6.png", "not listed");
  // Six draws over five files: the index counts from 1, so the sixth draw has 5 % 5 + 1 = 1 and
  // shows red again.
  for (int shown = 0; shown < 6; ++shown) {
    ASSERT_TRUE(draw(folder + u'/')) << shown;
    EXPECT_EQ(Modtree3::backPicFileIdx, shown % 5 + 1);
    EXPECT_TRUE(shows(box, colours[shown % 5])) << shown;
  }
  EXPECT_EQ(Modtree3::backPicFileCount, 5);
  EXPECT_TRUE(Modtree3::backPicLoopOn);
  // The index stands at 1 after the loop, so one step back wraps to the last file, 5.
  ASSERT_TRUE(draw(folder, -1));
  EXPECT_EQ(Modtree3::backPicFileIdx, 5);
}

// The first library stays the source for the run, whatever later calls name.
TEST_F(TextBackPictureTest, ALibraryIsOpenedOnceAndItsPasswordAskedOnce) {
  ScriptedPrompter prompter;
  // One answer is enough for both libraries, since the second has no password and is not opened
  // anyway.
  prompter.answer(QStringLiteral("secret"));
  const QString first = library(QStringLiteral("first.ebl"), 0xffff0000, QStringLiteral("secret"));
  const QString second = library(QStringLiteral("second.ebl"), 0xff0000ff);
  ASSERT_TRUE(draw(first));
  EXPECT_TRUE(Modtree3::backPicLoopOn);
  EXPECT_TRUE(shows(box, 0xffff0000));
  ASSERT_TRUE(draw(second));
  EXPECT_TRUE(shows(box, 0xffff0000)) << "still the first library";
  EXPECT_EQ(prompter.prompts().size(), 1);
}

TEST_F(TextBackPictureTest, ARefusedPasswordLeavesNoLibraryAndNoPicture) {
  ScriptedPrompter prompter;
  // The first draw takes the cancel and the second takes the password, so the second succeeds only
  // if the refusal was not remembered.
  prompter.answer(ScriptedPrompter::Cancel{}).answer(QStringLiteral("secret"));
  const QString file = library(QStringLiteral("locked.ebl"), 0xffff0000, QStringLiteral("secret"));
  Modtree3::backPicLoopOn = true;
  EXPECT_FALSE(draw(file));
  EXPECT_FALSE(Modtree3::backPicLoopOn);
  EXPECT_EQ(Modtree3::backPicLib, nullptr);
  EXPECT_TRUE(box.picture().isNull());
  EXPECT_TRUE(draw(file)) << "asked again at the next call";
}

}  // namespace
