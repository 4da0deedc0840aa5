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
    ASSERT_TRUE(store.createBookMDB(lib));
    ASSERT_TRUE(store.openDB(lib));
    cls = store.insertPathBT(QStringLiteral("Class"), 0);
  }
  void TearDown() override {
    store.closeDB();
    ViewerTest::TearDown();
  }
  qint32 addBook(const QString& title, const QByteArray& bytes, const QString& format) {
    return store.insertBinData(cls, title, bytes, static_cast<qint32>(bytes.size()), format);
  }

  ctreebook store;
  qint32 cls = 0;
};

TEST_F(FullWindowShowTest, TheTemporaryCopyLiesInThePrivateFolderUnderTheBooksName) {
  const QString folder = platform::locations::tempFolder();
  const qint32 escaping = addBook(QStringLiteral("../x"), "web page", QStringLiteral("htm"));
  const QString file = viewers::bookToTempFile(store, escaping, false);
  ASSERT_FALSE(file.isEmpty());
  EXPECT_EQ(QFileInfo(file).absolutePath() + QLatin1Char('/'), folder);
  EXPECT_TRUE(QFileInfo(file).fileName().endsWith(QLatin1String(".htm"))) << file.toStdString();
  EXPECT_EQ(readFile(file), "web page");
  const QFileDevice::Permissions others = QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther |
                                          QFileDevice::ExeOther;
  EXPECT_EQ(QFileInfo(file).permissions() & others, QFileDevice::Permissions());

  // One title and format, one file: the later book replaces the earlier.
  const qint32 first = addBook(QStringLiteral("Same"), "first", QStringLiteral("pdf"));
  const qint32 second = addBook(QStringLiteral("Same"), "second", QStringLiteral("pdf"));
  const QString one = viewers::bookToTempFile(store, first, false);
  EXPECT_EQ(viewers::bookToTempFile(store, second, false), one);
  EXPECT_EQ(readFile(one), "second");
}

TEST_F(FullWindowShowTest, NoContentNoFileAndAFailedWriteAsTheCallerAsks) {
  const qint32 empty = addBook(QStringLiteral("Empty"), QByteArray(), QStringLiteral("pdf"));
  EXPECT_EQ(viewers::bookToTempFile(store, empty, true), QString());
  EXPECT_EQ(viewers::bookToTempFile(store, 9999, true), QString()) << "no such book";

  const qint32 blocked = addBook(QStringLiteral("Blocked"), "bytes", QStringLiteral("pdf"));
  const QString folder = platform::locations::tempFolder();
  ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Blocked.pdf"))) << "a folder in the way";
  EXPECT_EQ(viewers::bookToTempFile(store, blocked, false), QString());
  EXPECT_EQ(viewers::bookToTempFile(store, blocked, true), folder + QStringLiteral("Blocked.pdf"));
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
    if (QThread::currentThread()->loopLevel() == outerLoops) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* full = dynamic_cast<viewers::FormMedia*>(window);
      if (full && full->isVisible()) {
        ++shown;
        full->reject();
      }
    }
  });
  closer.start(5);
  for (const QString& gs : {QString(), QStringLiteral("lnk"), QStringLiteral("xyz")}) {
    EXPECT_FALSE(viewers::showFullWindow(cmedia, path(QStringLiteral("shown.txt")), gs))
        << gs.toStdString();
  }
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(viewers::showFullWindow(cmedia, path(QStringLiteral("shown.txt")), "txt"));
  EXPECT_EQ(shown, 1);
}

}  // namespace
