/*
 * These tests check how cVBALSysImageList turns a key, either a number or a file name, into an
 * icon index, and how it then uses that index for pictures, strips and drawing. Expected indexes
 * are asked of the same shared FileIcons rather than written as numbers. Looking up an index needs
 * no preparation, but pictures need Create() first, which picks the 16 or 32 pixel list from the
 * icon size set before it.
 */
#include "toolkit/core/system_image_list.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include "platform/shell/file_icons.h"
#include "platform/window_services/colorref.h"
#include "tests/support/temp_dir.h"

namespace {

class SysImageListTest : public testsupport::TempDirTest {
 protected:
  platform::shell::FileIcons& desktop = platform::shell::FileIcons::shared();
  cVBALSysImageList sys;
};

TEST_F(SysImageListTest, NumbersAreIndexesAndNamesAskTheDesktop) {
  // Whole numbers are taken as indexes whether they come as an integer, a double or text, even
  // with spaces around the digits.
  for (const QVariant& key : {QVariant(5), QVariant("5"), QVariant(" 5 "), QVariant(5.0)})
    EXPECT_EQ(sys.ItemIndex(key), 5) << key.toString().toStdString();
  EXPECT_EQ(sys.ItemIndex("ccc.txt"), desktop.indexForExtension("txt"));
  // The file does not exist and its extension is in capitals; without the second argument the
  // extension alone decides, whatever its case.
  EXPECT_EQ(sys.ItemIndex("/no/such/file.PDF"), desktop.indexForExtension("pdf"));
  EXPECT_EQ(sys.ItemIndex("/no/such/file.pdf", true), -1);
  // The same path is asked before and after the file is written: with the second argument true, a
  // missing file gives -1 and an existing one the index of its type.
  EXPECT_EQ(sys.ItemIndex(path("file.pdf"), true), -1);
  writeFile("file.pdf", "%PDF-1.4");
  EXPECT_EQ(sys.ItemIndex(path("file.pdf"), true), desktop.indexForExtension("pdf"));
  // The trailing slash alone marks the name as a folder.
  EXPECT_EQ(sys.ItemIndex("somewhere/"), desktop.folderIndex());
  EXPECT_EQ(sys.ItemOpenIndex(7), 7);
  EXPECT_EQ(sys.ItemOpenIndex(path("missing")), -1);
  EXPECT_EQ(sys.ItemOpenIndex(dir()), desktop.openIndexForPath(dir()));
}

TEST_F(SysImageListTest, TheIconSizeChoosesTheList) {
  EXPECT_TRUE(sys.ItemPicture("a.txt").isNull()) << "no list before Create";
  EXPECT_EQ(sys.imgCount(), 0);
  const struct {
    int sizeX;
    // The switch lies at 32: a size of 31 still gives the 16 pixel list, and 48 gives the 32 pixel
    // list, since there is no larger one here.
    int list;
  } cases[] = {{16, 16}, {31, 16}, {32, 32}, {48, 32}};
  for (const auto& c : cases) {
    sys.setIconSizeX(c.sizeX);
    EXPECT_TRUE(sys.Create());
    EXPECT_EQ(sys.himl(), c.list) << c.sizeX;
    EXPECT_EQ(sys.ItemPicture("a.txt").size(), QSize(c.list, c.list)) << c.sizeX;
  }
  EXPECT_GT(sys.imgCount(), 0);
  // An index beyond the list gives a null picture.
  EXPECT_TRUE(sys.ItemPicture(100000).isNull());
  EXPECT_EQ(sys.GetSystemImagelist(cVBALSysImageList::SHGFI_SMALLICON), 16);
  EXPECT_EQ(sys.GetSystemImagelist(cVBALSysImageList::SHGFI_LARGEICON), 32);
  sys.Destroy();
  EXPECT_EQ(sys.himl(), 0);
}

TEST_F(SysImageListTest, StripsHoldOneCellPerKey) {
  sys.Create();
  EXPECT_TRUE(sys.ImagePictureStrip(QVariantList()).isNull());
  EXPECT_TRUE(sys.ImagePictureStrip(QVariant("a.txt")).isNull()) << "not a list";
  const QImage strip =
      sys.ImagePictureStrip(QVariantList{"a.txt", path("missing.doc"), "b.pdf"}, 0x00FF0000, true);
  ASSERT_EQ(strip.size(), QSize(48, 16));
  // Column 24 is the middle of the second cell, which spans 16 to 31. The background is a colour
  // reference with blue in the high byte, so 0x00FF0000 reads back as pure blue.
  EXPECT_EQ(strip.pixel(24, 8), qRgb(0, 0, 255)) << "a key without an icon keeps the background";
  EXPECT_EQ(sys.ImagePictureStrip(QVariantList{"a.txt", "b.pdf"}).size(), QSize(32, 16));
}

TEST_F(SysImageListTest, ColoursTranslateOrFail) {
  const QPalette palette = QGuiApplication::palette();
  EXPECT_EQ(cVBALSysImageList::TranslateColor(0x00332211), 0x00332211);
  EXPECT_EQ(cVBALSysImageList::TranslateColor(cVBALSysImageList::kWindowColour),
            platform::ui::colorRefFromColor(palette.color(QPalette::Active, QPalette::Base)));
  // The last value does not fit a signed 32-bit literal, hence the cast, which makes it negative.
  for (qint32 invalid : {-999, 0x01000010, static_cast<qint32>(0x80000100u)})
    EXPECT_EQ(cVBALSysImageList::TranslateColor(invalid), -1) << invalid;
}

TEST_F(SysImageListTest, ACutIconBlendsWithTheWindowColourWhenItsOwnFails) {
  sys.Create();
  // Each call draws on a fresh transparent canvas, so two results differ only through the cut flag
  // and the colour.
  const auto draw = [&](bool cut, qint32 colour) {
    QImage canvas(16, 16, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    sys.DrawImage("a.txt", &p, 0, 0, false, cut, false, colour);
    p.end();
    return canvas;
  };
  const QImage plain = draw(false, 0);
  EXPECT_NE(plain, draw(true, 0x000000FF));
  // -999 is one of the colours TranslateColor refuses, so the blend must equal the one with the
  // window colour.
  EXPECT_EQ(draw(true, -999), draw(true, cVBALSysImageList::kWindowColour));
  QImage untouched(16, 16, QImage::Format_ARGB32_Premultiplied);
  untouched.fill(Qt::transparent);
  QPainter p(&untouched);
  // Both a negative index and one past the end must leave the canvas transparent.
  sys.DrawImage(-1, &p, 0, 0);
  sys.DrawImage(100000, &p, 0, 0);
  p.end();
  EXPECT_EQ(untouched.pixel(8, 8), 0u) << "a key without an icon draws nothing";
}

}  // namespace
