/*
 * Checks how a book leaves the library as a temporary file and when such a file gets a full
 * window. The fixture makes a fresh library with one class; addBook() puts content there and
 * bookToTempFile() copies it out into a folder made for that copy alone. The tests look at the
 * place, name, permissions and neighbours of the copy, and at the cases that must leave nothing
 * behind. The last test drives a window that blocks its caller, so a timer has to close it.
 */
#include "viewers/full_window_show.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include "foundation/mod_public.h"
#include "platform/locations.h"
#include "store/ctreebook.h"
#include "tests/viewers/viewer_fixture.h"
#include "viewers/form_media.h"

namespace {

class FullWindowShowTest : public viewertest::ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    ModPublic::initPublicVars();
    const QString lib = path(QStringLiteral("Books.ebl"));
    // A failed assertion in SetUp keeps the test body from running, so no test works on a library
    // that did not open.
    ASSERT_TRUE(store.createBookMDB(lib));
    ASSERT_TRUE(store.openDB(lib));
    cls = store.insertPathBT(QStringLiteral("Class"), 0);
  }
  void TearDown() override {
    // The library file lies in the test folder, so it is closed before the base fixture tears
    // down.
    store.closeDB();
    ViewerTest::TearDown();
  }
  // The size is passed beside the bytes, and the new book's id comes back. An empty array makes a
  // book without content.
  qint32 addBook(const QString& title, const QByteArray& bytes, const QString& format) {
    return store.insertBinData(cls, title, bytes, static_cast<qint32>(bytes.size()), format);
  }

  ctreebook store;
  qint32 cls = 0;
};

TEST_F(FullWindowShowTest, EachCopyLiesInAFolderOfItsOwnInThePrivateFolderUnderTheBooksName) {
  const QString folder = platform::locations::tempFolder();
  // Used unchanged as a file name, this title would climb out of the copy's folder.
  const qint32 escaping = addBook(QStringLiteral("../x"), "web page", QStringLiteral("htm"));
  const QString file = viewers::bookToTempFile(store, escaping, false);
  ASSERT_FALSE(file.isEmpty());
  const QFileInfo info(file);
  // Going up twice from the file must reach the temporary folder: /t/show-1/x.htm gives /t/show-1,
  // then /t. The slash is added because tempFolder() ends with one and absolutePath() does not.
  EXPECT_EQ(QFileInfo(info.absolutePath()).absolutePath() + QLatin1Char('/'), folder);
  EXPECT_TRUE(info.fileName().endsWith(QLatin1String(".htm"))) << file.toStdString();
  EXPECT_EQ(readFile(file), "web page");
  // Every right but the owner's reading and writing. The mask leaves out Qt's separate flags for
  // the current user, which may be set as well.
  const QFileDevice::Permissions others = QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther |
                                          QFileDevice::ExeOther;
  EXPECT_EQ(info.permissions() & others, QFileDevice::Permissions());
  EXPECT_EQ(
      QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList{info.fileName()});

  // Two books of one title and format: two files, each its own book's.
  const qint32 first = addBook(QStringLiteral("Same"), "first", QStringLiteral("pdf"));
  const qint32 second = addBook(QStringLiteral("Same"), "second", QStringLiteral("pdf"));
  const QString one = viewers::bookToTempFile(store, first, false);
  const QString two = viewers::bookToTempFile(store, second, false);
  // Equal titles and formats would give equal file names, so it is the separate folders that keep
  // the second copy from overwriting the first.
  EXPECT_NE(QFileInfo(one).absolutePath(), QFileInfo(two).absolutePath());
  EXPECT_EQ(readFile(one), "first");
  EXPECT_EQ(readFile(two), "second");
}

// A page goes with the class "<title>_files" beside it, as the page shown in
// the viewer does; another page's class stays out.
TEST_F(FullWindowShowTest, AWebPageGoesWithItsOwnResourcesAlone) {
  const qint32 page =
      addBook(QStringLiteral("Page"), "<img src=\"Page_files/pic.png\">", QStringLiteral("htm"));
  const qint32 files = store.insertPathBT(QStringLiteral("Page_files"), cls, 0x10);
  store.insertBinData(files, QStringLiteral("pic"), "picture", 7, QStringLiteral("png"));
  addBook(QStringLiteral("Other"), "<p>other</p>", QStringLiteral("htm"));
  const qint32 otherFiles = store.insertPathBT(QStringLiteral("Other_files"), cls, 0x10);
  // Lies in the same class as the page but belongs to the page "Other"; it must not appear beside
  // the copy.
  store.insertBinData(otherFiles, QStringLiteral("secret"), "secret", 6, QStringLiteral("png"));

  const QString file = viewers::bookToTempFile(store, page, false);
  ASSERT_FALSE(file.isEmpty());
  const QDir folder = QFileInfo(file).absoluteDir();
  EXPECT_EQ(readFile(folder.filePath(QStringLiteral("Page_files/pic.png"))), "picture");
  // The listing is sorted by name, and "." sorts before "_", so the page comes before its folder.
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("Page.htm"), QStringLiteral("Page_files")}));
}

TEST_F(FullWindowShowTest, NoContentOrNoBookGivesNoFile) {
  const qint32 empty = addBook(QStringLiteral("Empty"), QByteArray(), QStringLiteral("pdf"));
  const auto showFolders = [] {
    return QDir(platform::locations::tempFolder())
        .entryList(QStringList{QStringLiteral("show-*")}, QDir::Dirs);
  };
  // Compared before and after instead of expecting none, since folders of other copies may lie
  // there. A folder made ahead of a failed read would show up as a difference.
  const QStringList before = showFolders();
  // Both settings give an empty name: the flag concerns a failed write, and here there is nothing
  // to write.
  for (bool nameOnWriteFailure : {false, true}) {
    EXPECT_EQ(viewers::bookToTempFile(store, empty, nameOnWriteFailure), QString());
    EXPECT_EQ(viewers::bookToTempFile(store, 9999, nameOnWriteFailure), QString())
        << "no such book";
  }
  EXPECT_EQ(showFolders(), before);
}

TEST_F(FullWindowShowTest, OnlyATypeWithAViewerOpensTheFullWindow) {
  CMediaShow& cmedia = init(1);
  writeFile(QStringLiteral("shown.txt"), "full window text");
  int shown = 0;
  // The window is closed once its own loop runs: a close while it loads
  // would come before that loop and be lost.
  const int outerLoops = QThread::currentThread()->loopLevel();
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // At the test's own loop level the window is still loading, so the tick is skipped and a later
    // one closes it.
    if (QThread::currentThread()->loopLevel() == outerLoops) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // The cast gives null for other top-level windows, which are left alone.
      auto* full = dynamic_cast<viewers::FormMedia*>(window);
      if (full && full->isVisible()) {
        ++shown;
        // Ends the window's loop, so showFullWindow() can return. The window is hidden afterwards,
        // so later ticks do not count it again.
        full->reject();
      }
    }
  });
  closer.start(5);
  // The file is the same readable text each time, so the type passed in is what decides. An empty
  // type is refused like an unknown one.
  for (const QString& gs : {QString(), QStringLiteral("lnk"), QStringLiteral("xyz")}) {
    EXPECT_FALSE(viewers::showFullWindow(cmedia, path(QStringLiteral("shown.txt")), gs))
        << gs.toStdString();
  }
  // Checked before the call that does open a window, so that its count cannot hide one opened by
  // the refused types.
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(viewers::showFullWindow(cmedia, path(QStringLiteral("shown.txt")), "txt"));
  EXPECT_EQ(shown, 1);
}

}  // namespace
