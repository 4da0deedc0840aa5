/*
 * Checks the table of file type pictures that FileIcons keeps and hands out by index. Lookups by
 * extension, by name and by path must lead to the same index for the same type, and that index
 * then yields an icon or a pixmap of a chosen size. Lookups by name need no file, while lookups by
 * path examine the disk. One test takes the icon theme away, to see the pictures that are drawn
 * instead.
 */
#include "platform/shell/file_icons.h"

#include <QDir>
#include <QImage>

#include "tests/support/temp_dir.h"

namespace platform::shell {
namespace {

class FileIconsTest : public testsupport::TempDirTest {
 protected:
  FileIcons icons;
};

TEST_F(FileIconsTest, OneIndexPerDistinctPicture) {
  const int txt = icons.indexForExtension(QStringLiteral("txt"));
  // Case, a leading dot and surrounding blanks do not make a new type.
  for (const char* key : {".TXT", " txt ", "Txt"})
    EXPECT_EQ(icons.indexForExtension(QString::fromLatin1(key)), txt) << key;
  // Only the part after the last dot of the file name counts; the dot in dir.d is not taken for an
  // extension.
  for (const char* name : {"a.txt", "/books/B.Txt", "dir.d/x.TXT"})
    EXPECT_EQ(icons.indexForName(QString::fromLatin1(name)), txt) << name;
  const int pdf = icons.indexForExtension(QStringLiteral("pdf"));
  EXPECT_NE(pdf, txt);
  // Asking again for known types must not add pictures, so the count stays as it is.
  const int countBefore = icons.count();
  EXPECT_EQ(icons.indexForExtension(QStringLiteral("pdf")), pdf);
  EXPECT_EQ(icons.indexForName(QStringLiteral("a.txt")), txt);
  EXPECT_EQ(icons.count(), countBefore);
  EXPECT_NE(icons.folderIndex(), txt);
  EXPECT_NE(icons.volumeIndex(), icons.folderIndex());
  // A name without a dot is treated like the empty extension.
  EXPECT_EQ(icons.indexForName(QStringLiteral("noextension")), icons.indexForExtension(QString()));
}

TEST_F(FileIconsTest, EveryIndexHasPicturesOfTheAskedSize) {
  const int indices[] = {icons.indexForExtension(QStringLiteral("doc")),
                         icons.indexForExtension(QString()), icons.folderIndex(),
                         icons.volumeIndex(), icons.openIndexForPath(dir())};
  for (int index : indices) {
    EXPECT_FALSE(icons.icon(index).isNull()) << index;
    for (int size : {16, 32, 48}) EXPECT_EQ(icons.pixmap(index, size).size(), QSize(size, size));
  }
  // These are the values just below and just above the valid range 0 to count() - 1. They give
  // null pictures, so a -1 from a failed lookup can be passed on.
  for (int bad : {-1, icons.count()}) {
    EXPECT_TRUE(icons.icon(bad).isNull());
    EXPECT_TRUE(icons.pixmap(bad, 16).isNull());
  }
}

TEST_F(FileIconsTest, LookingAtTheDisk) {
  const QString txt = writeFile(QStringLiteral("notes.txt"), "hello");
  // The file has no extension, so only its leading %PDF- bytes can reveal the type.
  const QString pdfWithoutName =
      writeFile(QStringLiteral("document"), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  QDir().mkpath(path(QStringLiteral("folder")));

  EXPECT_EQ(icons.indexForPath(txt), icons.indexForExtension(QStringLiteral("txt")));
  EXPECT_EQ(icons.indexForPath(pdfWithoutName), icons.indexForExtension(QStringLiteral("pdf")));
  EXPECT_EQ(icons.indexForPath(path(QStringLiteral("folder"))), icons.folderIndex());
  EXPECT_EQ(icons.indexForPath(QStringLiteral("/")), icons.volumeIndex());
  // The extension is a known one, yet a path that does not exist gives -1 and not the txt index.
  EXPECT_EQ(icons.indexForPath(path(QStringLiteral("missing.txt"))), -1);
  EXPECT_EQ(icons.openIndexForPath(path(QStringLiteral("missing"))), -1);
  // An open folder has a picture of its own; for a plain file the open index is the normal one.
  EXPECT_NE(icons.openIndexForPath(path(QStringLiteral("folder"))), icons.folderIndex());
  EXPECT_EQ(icons.openIndexForPath(txt), icons.indexForPath(txt));
}

// Counts the pixels that are not transparent.
int paintedPixels(const QPixmap& pm) {
  const QImage image = pm.toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
  return n;
}

TEST(FileIconsDrawnTest, WithoutAThemeEachTypeGetsADrawnPicture) {
  // The theme settings belong to the whole process, so they are saved here and put back at the end
  // for later tests. The checks in between use EXPECT, which does not leave the test on failure
  // and so lets the restoring lines run.
  const QString savedTheme = QIcon::themeName();
  const QStringList savedPaths = QIcon::themeSearchPaths();
  const QString savedFallback = QIcon::fallbackThemeName();
  QIcon::setThemeSearchPaths({});
  QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
  QIcon::setThemeName(QStringLiteral("no-such-theme"));
  {
    // Created after the theme was taken away and destroyed by the inner scope before it returns,
    // so no picture comes from the real theme.
    FileIcons icons;
    const int txt = icons.indexForExtension(QStringLiteral("txt"));
    const int ebl = icons.indexForExtension(QStringLiteral("ebl"));
    const int xyz = icons.indexForExtension(QStringLiteral("xyz"));
    EXPECT_NE(ebl, xyz);  // unknown types still differ by their label
    for (int index : {txt, ebl, xyz, icons.folderIndex(), icons.volumeIndex()}) {
      const QPixmap pm = icons.pixmap(index, 32);
      // More than 256 of the 1024 pixels must be painted, which an empty or nearly empty picture
      // would miss.
      EXPECT_GT(paintedPixels(pm), 32 * 32 / 4) << index;
    }
    EXPECT_NE(icons.pixmap(txt, 32).toImage(), icons.pixmap(ebl, 32).toImage());
  }
  QIcon::setThemeSearchPaths(savedPaths);
  QIcon::setFallbackThemeName(savedFallback);
  QIcon::setThemeName(savedTheme);
}

}  // namespace
}  // namespace platform::shell

namespace platform::shell {
namespace {

// The shared list lives until the application object ends; the test program
// ending afterwards shows that dropping its pictures then is safe.
TEST(FileIconsSharedTest, OneListForTheWholeProgram) {
  const int txt = FileIcons::shared().indexForExtension(QStringLiteral("txt"));
  // The index from one call of shared() is valid for the next, since both reach the same list.
  EXPECT_EQ(FileIcons::shared().indexForName(QStringLiteral("x.txt")), txt);
  EXPECT_FALSE(FileIcons::shared().icon(txt).isNull());
}

}  // namespace
}  // namespace platform::shell
