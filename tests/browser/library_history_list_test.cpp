#include "browser/library_history_list.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

#include "foundation/c_inifile.h"
#include "tests/support/temp_dir.h"

namespace browser {

namespace {

// The list over a box of its own and a settings file in a private folder.
class LibraryHistoryListTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    cini = std::make_unique<cInifile>();
    cini->setPath(path(QStringLiteral("settings.ini")));
  }
  void TearDown() override { cini.reset(); }

  QString library(const QString& name) {
    const QString file = path(name);
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    return file;
  }
  QStringList boxItems() const {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
  }

  QComboBox box;
  LibraryHistoryList history{box};
};

// An entry already listed is shown again rather than added; the box names
// the files, the list keeps the paths.
TEST_F(LibraryHistoryListTest, AddingListsNewFilesAndShowsOnesListedBefore) {
  const QString one = library(QStringLiteral("One.ebl"));
  const QString two = library(QStringLiteral("two.ebl"));
  EXPECT_TRUE(history.add(one));
  EXPECT_TRUE(history.add(two));
  EXPECT_FALSE(history.add(QStringLiteral(" ") + one + QStringLiteral(" ")));
  EXPECT_FALSE(history.add(path(QStringLiteral("missing.ebl"))));
  EXPECT_EQ(history.entries(), (QStringList{one, two}));
  EXPECT_EQ(boxItems(), (QStringList{QStringLiteral("One.ebl"), QStringLiteral("two.ebl")}));
  EXPECT_EQ(box.currentText(), QStringLiteral("One.ebl"));
  EXPECT_EQ(history.at(1), two);
  EXPECT_EQ(history.at(2), QString());
}

// Saving drops a vanished file from the list and the box, which keeps the
// file it showed; loading reads the entries back.
TEST_F(LibraryHistoryListTest, SavingDropsVanishedFilesAndLoadingReadsTheRestBack) {
  const QString one = library(QStringLiteral("One.ebl"));
  const QString two = library(QStringLiteral("Two.ebl"));
  const QString three = library(QStringLiteral("Three.ebl"));
  for (const QString& file : {one, two, three}) history.add(file);
  EXPECT_FALSE(history.save());
  ASSERT_TRUE(QFile::remove(two));
  EXPECT_TRUE(history.save());
  EXPECT_EQ(history.entries(), (QStringList{one, three}));
  EXPECT_EQ(boxItems(), (QStringList{QStringLiteral("One.ebl"), QStringLiteral("Three.ebl")}));
  EXPECT_EQ(box.currentText(), QStringLiteral("Three.ebl"));

  QComboBox otherBox;
  LibraryHistoryList loaded(otherBox);
  EXPECT_EQ(loaded.load(), 2);
  EXPECT_EQ(loaded.entries(), (QStringList{one, three}));
  loaded.fillBox(one);
  EXPECT_EQ(otherBox.count(), 2);
  EXPECT_EQ(otherBox.currentText(), QStringLiteral("One.ebl"));
}

}  // namespace

}  // namespace browser
