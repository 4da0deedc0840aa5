/*
 * Tests how icons get into a keyed list and how keys are looked up there. setImgList clears the
 * list and fills it according to its type: from the built-in table, from that table plus a folder
 * of icon files, or with a few fixed keys to which pictures from the desktop are added on demand.
 * imgIndex then answers with the key to use, or "not" when there is none. The same class also
 * loads icon files for drawing and for window icons, and the last test checks the built-in
 * resources themselves.
 */
#include "toolkit/core/image_list_d.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include "platform/shell/file_icons.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/ico_format.h"
#include "toolkit/core/icon_resources.h"
#include "toolkit/core/keyed_icon_list.h"

namespace {

// The order counts, since the tests compare it with the whole key list.
const QStringList kFixedKeys{"path", "ico", "drv", "blib", "exe", "down", "up", "lnk"};

QImage filled(int size, QRgb colour) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

class ImageListDTest : public testsupport::TempDirTest {
 protected:
  // Declared before `icons`, which keeps a pointer to it, so it is destroyed after it.
  toolkit::KeyedIconList list;
  cImageListD icons;
};

TEST_F(ImageListDTest, TheTableTypesAnswerOnlyTheirOwnKeys) {
  icons.setImgList(&list, 16, QString(), imgListInternal);
  EXPECT_EQ(list.count(), 118);
  EXPECT_EQ(list.keys().first(), "7z");
  // Positions 116 and 117 are the last two of the 118 keys.
  EXPECT_EQ(list.keys().mid(116), QStringList({"up", "down"}));
  const struct {
    const char* key;
    const char* answer;
  } cases[] = {{"txt", "txt"},  {"path", "path"}, {"not", "not"}, {"doc", "doc"},
               {"blib", "not"}, {"drv", "not"},   {"xyz", "not"}, {"TXT", "not"}};
  // Keys match by exact case, so "TXT" is not found. "blib" and "drv" are fixed keys of the shell
  // type that the table does not have.
  for (const auto& c : cases) EXPECT_EQ(icons.imgIndex(c.key), c.answer) << c.key;
  EXPECT_EQ(list.count(), 118) << "the table types never ask the desktop";
  // Entries 22 and 72 have ids 1022 and 1072, but entry 118 has 102, so an id must be looked up
  // and not worked out from the index.
  EXPECT_EQ(icons.extIconTable().at(22).key, "doc");
  EXPECT_EQ(icons.extIconTable().at(22).iconID, 1022);
  EXPECT_EQ(icons.extIconTable().at(72).iconID, 1072);
  EXPECT_EQ(icons.extIconTable().at(118).iconID, 102);
  EXPECT_TRUE(icons.ok());
}

TEST_F(ImageListDTest, IconFilesOfTheFolderAddKeysButReplaceNone) {
  const QByteArray red = toolkit::ico::encode({filled(16, qRgb(255, 0, 0))});
  // "txt" is already in the table, so this red picture must not replace the built-in one. Of the
  // four files just "My Type.ico" adds a key: the third is no icon and the fourth has the wrong
  // suffix.
  writeFile("icon16/txt.ico", red);
  writeFile("icon16/My Type.ico", red);
  writeFile("icon16/broken.ico", "not an icon");
  writeFile("icon16/other.png", red);
  icons.setImgList(&list, 16, path("icon16"), imgListInternalAndFiles);
  EXPECT_EQ(list.count(), 119);
  // The key is the file name without its suffix, in lower case.
  EXPECT_EQ(icons.imgIndex("my type"), "my type");
  EXPECT_EQ(list.image("my type").pixel(8, 8), qRgb(255, 0, 0) | 0xFF000000u);
  EXPECT_NE(list.image("txt").pixel(8, 8), qRgb(255, 0, 0) | 0xFF000000u);
  for (const char* missing : {"broken", "other"}) EXPECT_EQ(icons.imgIndex(missing), "not");

  // Running over the same folder again still answers 1, though its key is already in the list; a
  // folder that does not exist gives 0.
  EXPECT_EQ(icons.loadimgList2(), 1);
  icons.setIconpath(path("nowhere"));
  EXPECT_EQ(icons.loadimgList2(), 0);
}

TEST_F(ImageListDTest, TheShellTypeAddsOnePictureForEachNewKey) {
  // With no type given, a fresh object uses the shell type.
  icons.setImgList(&list, 16);
  EXPECT_EQ(list.keys(), kFixedKeys);
  for (const QString& key : kFixedKeys) EXPECT_EQ(icons.imgIndex(key), key);
  EXPECT_EQ(list.count(), 8) << "\"path\" and the other fixed keys never reach the desktop";

  // An unknown key is added when first asked for, which takes the list from 8 to 9; asking again
  // finds it there.
  EXPECT_EQ(icons.imgIndex("pdf"), "pdf");
  EXPECT_EQ(list.count(), 9);
  EXPECT_EQ(icons.imgIndex("pdf"), "pdf");
  EXPECT_EQ(list.count(), 9);

  // With a file given, its name decides the picture; the key stays.
  EXPECT_EQ(icons.imgIndex("mine", "/nowhere/a.pdf"), "mine");
  // The file does not exist, so the picture can come only from its name, and it equals the one for
  // "pdf".
  EXPECT_EQ(list.image("mine"), list.image("pdf"));
  EXPECT_EQ(icons.imgIndex(""), "not") << "a key the list refuses";
}

TEST_F(ImageListDTest, SettingTheListAgainKeepsTypeAndFolderUnlessGiven) {
  writeFile("icons/extra.ico", toolkit::ico::encode({filled(32, qRgb(0, 0, 255))}));
  icons.setImgList(&list, 32, path("icons"), imgListInternalAndFiles);
  EXPECT_TRUE(list.contains("extra"));
  toolkit::KeyedIconList other;
  // Folder and type are left out, so the earlier ones apply to the new list; finding "extra" in it
  // proves both.
  icons.setImgList(&other, 16);
  EXPECT_EQ(icons.currImgListType(), imgListInternalAndFiles);
  EXPECT_TRUE(other.contains("extra"));
  EXPECT_EQ(icons.imglist(), &other);
  // Follows the size given last: 16 here, 32 after the next call.
  EXPECT_EQ(icons.vbaImg().himl(), 16);
  icons.setImgList(&other, 32, QString(), imgListByShell);
  EXPECT_EQ(other.keys(), kFixedKeys) << "every type clears the list first";
  EXPECT_EQ(icons.vbaImg().himl(), 32);
}

TEST_F(ImageListDTest, ReadsIconDataAndResources) {
  const QByteArray two =
      toolkit::ico::encode({filled(32, qRgb(1, 2, 3)), filled(16, qRgb(4, 5, 6))});
  // The images keep the order of the file: index 0 is the 32-pixel one, index 1 the 16-pixel one,
  // and index 2 is already out of range.
  ASSERT_TRUE(icons.LoadFromData(two));
  EXPECT_EQ(icons.count(), 2);
  EXPECT_EQ(icons.Width(1), 16);
  EXPECT_EQ(icons.Height(0), 32);
  EXPECT_EQ(icons.Length(1), icons.Data(1).size());
  EXPECT_TRUE(icons.Data(2).isEmpty());
  EXPECT_EQ(icons.hIcon(1).pixel(3, 3), qRgb(4, 5, 6) | 0xFF000000u);

  QImage canvas(40, 40, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  // A 16-pixel image drawn at 20 covers 20 to 35, so (35, 35) is its last pixel and (19, 19) lies
  // just outside.
  EXPECT_TRUE(icons.Draw(&painter, 20, 20, 1));
  EXPECT_FALSE(icons.Draw(&painter, 0, 0, 5));
  // The painter must let go of the canvas before its pixels are read.
  painter.end();
  EXPECT_EQ(canvas.pixel(35, 35), qRgb(4, 5, 6) | 0xFF000000u);
  EXPECT_EQ(canvas.pixel(19, 19), qRgb(255, 255, 255) | 0xFF000000u);

  QWidget window;
  icons.SetFormIcon(&window, 1);
  EXPECT_EQ(window.windowIcon().pixmap(16, 16).toImage().pixel(3, 3), qRgb(4, 5, 6) | 0xFF000000u);

  // Fetching a resource picture, found or not, leaves the loaded icon data alone, so count and
  // width stay those of `two`.
  EXPECT_TRUE(icons.resIconToPicture(999).isNull());
  EXPECT_EQ(icons.count(), 2) << "a missing resource leaves the icon data";
  EXPECT_EQ(icons.resIconToPicture(141).size(), QSize(32, 32));
  EXPECT_EQ(icons.count(), 2);
  EXPECT_EQ(icons.Width(1), 16);

  const QString file = writeFile("two.ico", two);
  ASSERT_TRUE(icons.LoadFromFile(file));
  EXPECT_EQ(icons.Width(0), 32);
  // A missing file, an empty one and a folder are all refused.
  for (const QString& bad : {path("missing.ico"), writeFile("empty.ico", {}), dir()})
    EXPECT_FALSE(icons.LoadFromFile(bad)) << bad.toStdString();
}

// Every built-in icon is a well-formed icon file with the images its id
// promises, and ids without a resource give nothing.
TEST(IconResources, EveryIdServesAWholeIconFile) {
  // Returns an empty list for bytes that are no icon file and -1 for an image that cannot be
  // decoded, so either fault differs from the sizes expected.
  const auto sizesOf = [](const QByteArray& bytes) {
    toolkit::ico::IconFile file;
    QList<int> sizes;
    if (!file.read(bytes)) return sizes;
    for (int i = 0; i < file.count(); ++i) {
      const QImage image = file.image(i);
      EXPECT_EQ(image.width(), file.width(i));
      sizes.append(image.isNull() ? -1 : image.width());
    }
    return sizes;
  };
  const QList<int> large{32}, both{32, 16};
  // Ids 101 and 102 exist in both sets with different contents: the custom icons have one image of
  // 32 pixels, the icon groups have two. The id alone does not tell which is meant.
  const struct {
    int id;
    QList<int> sizes;
  } custom[] = {{101, large}, {102, large}, {103, large}, {104, large}, {137, large}, {139, large},
                {140, large}, {152, {16}},  {141, both},  {142, both},  {145, both},  {146, both}};
  for (const auto& c : custom) {
    const auto bytes = toolkit::resources::customIcon(c.id);
    // Stops here on a missing resource, since the next line dereferences the optional.
    ASSERT_TRUE(bytes) << c.id;
    EXPECT_EQ(sizesOf(*bytes), c.sizes) << c.id;
  }
  for (int id = 1001; id <= 1116; ++id)
    EXPECT_EQ(sizesOf(toolkit::resources::iconGroup(id).value()), both) << id;
  for (int id : {100, 101, 102})
    EXPECT_EQ(sizesOf(toolkit::resources::iconGroup(id).value()), both) << id;
  // These lie just outside the two ranges, 100 to 102 and 1001 to 1116.
  for (int id : {0, 99, 103, 1000, 1117}) EXPECT_FALSE(toolkit::resources::iconGroup(id)) << id;
  for (int id : {0, 105, 138, 143, 1001}) EXPECT_FALSE(toolkit::resources::customIcon(id)) << id;
  EXPECT_EQ(toolkit::resources::customIcon(104), toolkit::resources::customIcon(104));
}

}  // namespace
