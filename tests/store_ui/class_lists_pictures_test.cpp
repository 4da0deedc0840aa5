/*
 * Exercises what the store hands to widgets and to the desktop: classes and rows listed in a combo
 * box, pictures drawn into a box or an image, and contents written to a temporary file and opened.
 * The combo tests compare entries and item data after each fill. The picture tests point the
 * global application path at the test's own directory, and those that open files put a recording
 * opener in place of the desktop's.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>

#include "platform/locations.h"
#include "tests/store/media_fixture.h"
#include "tests/support/crafted_sql.h"
#include "tests/support/recording_opener.h"
#include "toolkit/picture_box.h"
#include "toolkit/qt_list_boxes.h"

namespace storetest {
namespace {

QByteArray pngOf(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  // The buffer writes straight into this array, so the array must be declared first and outlive
  // it.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class ClassLists : public LibraryTest {
 protected:
  ClassLists() : combo(widget) { widget.setEditable(true); }
  QStringList entries() {
    QStringList l;
    for (int i = 0; i < combo.listCount(); ++i) l << combo.list(i);
    return l;
  }
  // Must stay ahead of combo, which is constructed from it: members are initialised in the order
  // of their declaration.
  QComboBox widget;
  toolkit::QtComboBox combo;
};

TEST_F(ClassLists, OnlyTheRootLeavesTheBoxAlone) {
  addBook(2, 1, "loose book");
  combo.addItem("old");
  // With no class below the root the box is not even cleared. This differs from lxToCombo, which
  // empties the box for a class without rows.
  EXPECT_EQ(book.lxToCombo2(combo), 0);
  EXPECT_EQ(entries(), QStringList{"old"});
}

TEST_F(ClassLists, ClassesAtAnyDepthThenAllContents) {
  addClass(2, 1, "一");
  addClass(3, 2, "二");
  addBook(4, 3, "book");
  addClass(5, 1, "三");
  combo.addItem("old");
  // The count includes the closing entry for all contents: three classes and one more make 4. That
  // entry carries 0 as its item data, where the others carry a class id.
  EXPECT_EQ(book.lxToCombo2(combo), 4);
  EXPECT_EQ(entries(), QStringList({"一", "二", "三", "全部内容"}));
  EXPECT_EQ(combo.itemData(1), 3);
  EXPECT_EQ(combo.itemData(3), 0);
  EXPECT_EQ(combo.text(), "一");
}

TEST_F(ClassLists, ClassesUnderALockedClassAreLeftOut) {
  // Only the attribute bit is set, with no password stored; the bit alone is enough to lock the
  // class.
  addRow(2, 1, "locked", true, 0x10 | ctreebook::attrPasswd);
  addClass(3, 2, "hidden");
  addClass(4, 3, "deeper");
  addClass(5, 1, "open");
  QStringList messages;
  const auto shown =
      book.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages << text; });
  // The locked class itself stays in the list and only the two classes below it are dropped, so
  // the count is 3. Once the password counts as given it is 5, and no second message is sent.
  EXPECT_EQ(book.lxToCombo2(combo), 3);
  EXPECT_EQ(entries(), QStringList({"locked", "open", "全部内容"}));
  EXPECT_EQ(messages, QStringList{"2 classes under a locked class were left out."});
  book.setPasswdCheckOK(2);
  EXPECT_EQ(book.lxToCombo2(combo), 5);
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(ClassLists, RowsDirectlyUnderAClass) {
  addClass(2, 1, "c");
  // Row 4 is added before row 3 but listed after it, so the list does not follow the order of
  // insertion.
  addBook(4, 2, "second");
  addBook(3, 2, "first");
  addClass(5, 1, "empty");
  EXPECT_EQ(book.lxToCombo(2, combo), 2);
  EXPECT_EQ(entries(), QStringList({"first", "second"}));
  EXPECT_EQ(combo.text(), "first");
  EXPECT_EQ(book.lxToCombo(5, combo), 0);
  EXPECT_EQ(combo.listCount(), 0);
}

class PictureDisplay : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    platform::locations::setAppPath(dir());
    box.resize(40, 30);
  }
  void TearDown() override {
    // The temp folder goes first, while the application path set in SetUp still holds. That path
    // is global and would otherwise reach the tests that follow.
    platform::locations::removeTempFolder();
    platform::locations::setAppPath(QString());
    MediaTest::TearDown();
  }
  toolkit::PictureBox box;
};

TEST_F(PictureDisplay, ModesAndBooksWithoutContent) {
  const QByteArray png = pngOf(8, 6, qRgb(200, 0, 0));
  const qint32 pic = book.insertBinData(1, "red", png, png.size(), "png");
  addRow(50, 1, "empty", false);
  EXPECT_FALSE(book.showpic(50, box, 0, 1));
  EXPECT_TRUE(box.picture().isNull());
  // Mode 5 succeeds without drawing. It is tried while the box is still empty, since mode 3 would
  // leave a picture behind and spoil the check.
  EXPECT_TRUE(book.showpic(pic, box, 0, 5));
  EXPECT_TRUE(box.picture().isNull());
  EXPECT_TRUE(book.showpic(pic, box, 0, 3));
  EXPECT_EQ(box.picture().size(), QSize(8, 6));
  // Mode 3 keeps the picture's own 8 by 6; mode 2 fits it to the inner size of the box.
  EXPECT_TRUE(book.showpic(pic, box, 0, 2));
  EXPECT_EQ(box.picture().size(), QSize(box.innerWidth(), box.innerHeight()));

  QImage dc;
  EXPECT_TRUE(book.hDCShowPic(pic, dc, 0, true, -1, -1));
  EXPECT_EQ(dc.size(), QSize(8, 6));
  EXPECT_FALSE(book.hDCShowPic(50, dc, 0, true));
  EXPECT_EQ(book.loadImg(pic).size(), QSize(8, 6));
  EXPECT_TRUE(book.loadImg(50).isNull());
}

TEST_F(PictureDisplay, AMediaBookIsDrawnFromItsDiskFile) {
  QByteArray png = pngOf(300, 200, qRgb(0, 0, 200));
  // A picture larger than the stored head, so only the disk file draws it.
  png.append(QByteArray(8000, '\0'));
  const QString file = writeFile("pics/big.png", png);
  const qint32 id = book.insertAMediaFile(1, file);
  ASSERT_GT(id, 0);
  // Inserting the file changes its bytes on disk, so drawing it has to restore the picture first.
  EXPECT_NE(readFile(file), png) << "protected on disk";
  EXPECT_TRUE(book.showpic(id, box, 0, 3));
  EXPECT_EQ(box.picture().size(), QSize(300, 200));
}

// A library from elsewhere whose media book names a file that was not made a
// media file here: the picture is drawn and opened from the stored head (the
// whole picture when it is shorter than a head), and that file is never written.
TEST_F(PictureDisplay, AMediaBookWhoseFileWasNotMadeHereShowsItsStoredHead) {
  // Declared before the scope object that is given it, so that it is destroyed after it.
  testsupport::RecordingOpener opener;
  platform::shell::ScopedDesktopOpener scope(opener);
  const QByteArray png = pngOf(30, 20, qRgb(0, 200, 0));
  ASSERT_LT(png.size(), 4096);
  const qint32 id = book.insertAMediaFile(1, writeFile("pics/small.png", png), "small");
  ASSERT_GT(id, 0);
  const QString other = mediaFile("other/small.png", png.size(), 3);
  const QByteArray otherBytes = readFile(other);
  // Closed first, because the row is changed in the library file from outside the store.
  book.closeDB();
  ASSERT_EQ(testsupport::craftSql(
                lib, QString("UPDATE file SET fileName='%1' WHERE id=%2;").arg(other).arg(id)),
            "");
  ASSERT_TRUE(book.openDB(lib));

  EXPECT_TRUE(book.showpic(id, box, 0, 3));
  EXPECT_EQ(box.picture().size(), QSize(30, 20));
  book.showShell(id);
  ASSERT_EQ(opener.opened.size(), 1);
  const QString shown = opener.opened[0].toLocalFile();
  EXPECT_EQ(shown, platform::locations::tempFolder() + "small.png");
  EXPECT_EQ(readFile(shown), png);
  // The copy in the temp folder must not be readable by the group or by others.
  EXPECT_EQ(QFileInfo(shown).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
  EXPECT_EQ(readFile(other), otherBytes);
}

TEST_F(PictureDisplay, ShowShellWritesByTitleOrRotationAndOpens) {
  testsupport::RecordingOpener opener;
  platform::shell::ScopedDesktopOpener scope(opener);
  const qint32 id = book.insertText(1, "Report", "contents");
  const QString byTitle = platform::locations::tempFolder() + "Report.txt";
  // Puts an old file where the book will be written, to show that showShell replaces it.
  writeFile("old", "x");
  QFile::copy(path("old"), byTitle);
  book.showShell(id, true);
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_EQ(opener.opened[0].toLocalFile(), byTitle);
  QByteArray written = readFile(byTitle);
  EXPECT_TRUE(written.startsWith("contents")) << written.toStdString();

  book.showShell(id);
  ASSERT_EQ(opener.opened.size(), 2);
  EXPECT_EQ(QFileInfo(opener.opened[1].toLocalFile()).fileName(), "tmp4301.txt");

  // The "../" in the title must not lead out of the temp folder.
  const qint32 sneaky = book.insertText(1, "../escape", "x");
  book.showShell(sneaky, true);
  ASSERT_EQ(opener.opened.size(), 3);
  EXPECT_EQ(QFileInfo(opener.opened[2].toLocalFile()).absolutePath() + "/",
            platform::locations::tempFolder());

  addRow(60, 1, "no content", false);
  book.showShell(60);
  // Still 3: a row without content opens nothing.
  EXPECT_EQ(opener.opened.size(), 3);
}

}  // namespace
}  // namespace storetest
