// The browser's search: the modes of Combo4 into ListView2, the count and
// the left-out text in panel 1, Stop in the content modes, and the way from
// a hit to its node.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "foundation/mod_public.h"
#include "platform/event.h"
#include "tests/browser/finding_fixture.h"
#include "tests/support/content_search.h"
#include "toolkit/picture_box.h"

namespace browser {

namespace browsertest {
namespace {

const QString kLeftOut = QStringLiteral(" 1 records under a locked class were left out.");

class BrowserSearchTest : public BrowserFindingTest {
 protected:
  auto* resultList() const { return child<toolkit::ReportListView>(QStringLiteral("ListView2")); }
  QStringList results() const { return rows(QStringLiteral("ListView2")); }
  // A mode that is none of the box's items is typed into it.
  void search(const QString& mode, const QString& key) {
    auto* combo = child<QComboBox>(QStringLiteral("Combo4"));
    combo->setEditable(combo->findText(mode) < 0);
    combo->setCurrentText(mode);
    child<QLineEdit>(QStringLiteral("Text1"))->setText(key);
    form->Combo4_Click();
  }
};

TEST_F(BrowserSearchTest, EachModeListsItsHitsCountsThemAndPutsTheKeyOnTheClipboard) {
  startOnFinding();
  openProt();
  struct Case {
    const char* mode;
    QString key;
    qint32 selected;  // the tree's selection, 0 to keep it
    QStringList found;
    bool leftOut;
  };
  const Case cases[] = {
      {"Search Title",
       QStringLiteral("  ALPHA "),
       0,
       {"Alpha one", "alpha two", "alpha prot"},
       true},
      {"Search Class", QStringLiteral("sub"), 0, {"Sub"}, false},
      {"Search PinYin First Code", QStringLiteral("Y"), 0, {"Alpha one"}, true},
      {"Search Title", QStringLiteral("nothing"), 0, {}, false},
      // Pattern characters match only themselves.
      {"Search Title", QStringLiteral("%_*?[\"'"), 0, {"50%_*?[\"'"}, false},
      {"Search Title", QStringLiteral("_"), 0, {"50%_*?[\"'"}, false},
      {"Search Title", QStringLiteral("'"), 0, {"50%_*?[\"'"}, false},
      {"Search Title", QStringLiteral("a%"), 0, {}, false},
      {"Search Title", QString(10000, QLatin1Char('[')), 0, {}, false},
      // Below the selected class only; the damaged book is passed by.
      {"Search TextDoc", QStringLiteral("needle"), 0, {"alpha prot"}, false},
      {"Search TextDoc", QStringLiteral("needle"), shelf, {"Alpha one", "alpha two"}, false},
      {"Search AllDoc", QStringLiteral("needle"), shelf, {"Alpha one", "Word", "alpha two"}, false},
      // A Chinese key in a UTF-8 and a GB18030 book; the locked class's book
      // is counted as left out.
      {"Search AllDoc", QStringLiteral("深"), kRoot, {"Alpha one", "alpha two"}, true},
      {"Search AllDoc", QStringLiteral("needle"), alphaOne, {}, false},
      {"No Such Mode", QStringLiteral("alpha"), 0, {}, false},
  };
  for (const Case& c : cases) {
    if (c.selected) select(c.selected);
    search(QString::fromUtf8(c.mode), c.key);
    EXPECT_EQ(results(), c.found) << c.mode << " " << c.key.left(20).toStdString();
    EXPECT_EQ(panel1(), QString::number(c.found.size()) + " records found." +
                            (c.leftOut ? kLeftOut : QString()))
        << c.mode;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.key.trimmed()) << c.mode;
    EXPECT_TRUE(resultList()->isVisible()) << c.mode;
    EXPECT_FALSE(form->Picture3()->isVisible()) << c.mode;
  }
  search(QStringLiteral("Search Title"), QStringLiteral("alpha two"));
  const platform::ui::ListItem* item = resultList()->item(1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->key(), QString::number(alphaTwo) + "id");
  EXPECT_EQ(item->subItem(1), "Shelf/Sub");
  EXPECT_EQ(resultList()->tag(), "search");
}

TEST_F(BrowserSearchTest, ABlankKeyOnlyAsksForOne) {
  startOnFinding();
  search(QStringLiteral("Search Title"), QStringLiteral("alpha"));
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  search(QStringLiteral("Search Class"), QStringLiteral("   "));
  EXPECT_EQ(panel1(), "Please input the key word you search in the left text box.");
  EXPECT_EQ(results(), (QStringList{"Alpha one", "alpha two"}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BrowserSearchTest, ThePinyinModeIsOfferedForDictionariesOnly) {
  startOn({makeFindingLibrary(false)});
  auto* combo = child<QComboBox>(QStringLiteral("Combo4"));
  EXPECT_EQ(combo->findText(QStringLiteral("Search PinYin First Code")), -1);
  EXPECT_EQ(combo->count(), 4);
  ASSERT_TRUE(form->libraryOpener().execDB(makeFindingLibrary(true, QStringLiteral("Dict.ebl"))));
  EXPECT_EQ(combo->findText(QStringLiteral("Search PinYin First Code")), 2);
  EXPECT_EQ(combo->currentText(), "Search Title");
}

// The wallpaper of the search list goes on when its target is in use.
TEST_F(BrowserSearchTest, TheResultListTakesItsWallpaper) {
  startOnFinding();
  ModPublic::backPicTarget& wallpaper = ModPublic::backPicTargets[5];
  const ModPublic::backPicTarget before = wallpaper;
  wallpaper.use = 1;
  wallpaper.pictureID = 301;
  search(QStringLiteral("Search Title"), QStringLiteral("alpha"));
  wallpaper = before;
  EXPECT_FALSE(resultList()->backPicture().area.isEmpty());
}

// A content mode with no node selected fails: quietly, with the list
// visible as it was and the status line untouched.
TEST_F(BrowserSearchTest, AFailedSearchEndsQuietly) {
  startOnFinding();
  search(QStringLiteral("Search Title"), QStringLiteral("alpha"));
  tree()->setSelectedNode(nullptr);
  search(QStringLiteral("Search AllDoc"), QStringLiteral("needle"));
  EXPECT_TRUE(results().isEmpty());
  EXPECT_TRUE(resultList()->isVisible());
  EXPECT_EQ(panel1(), "2 records found. 2 records under a locked class were left out.");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The hit is selected in the tree, not shown; Esc shows it without adding
// to the selection history.
TEST_F(BrowserSearchTest, DoubleClickSelectsTheHitAndEscShowsIt) {
  startOnFinding();
  QApplication::setActiveWindow(form.get());
  search(QStringLiteral("Search Title"), QStringLiteral("alpha two"));
  ASSERT_EQ(results(), QStringList{"alpha two"});
  ASSERT_NE(form->navigation().selectionHistory(), nullptr);
  resultList()->item(1)->setSelected(true);
  const int historyBefore = form->navigation().selectionHistory()->writeIndex();
  form->ListView2_DblClick();
  EXPECT_EQ(selectedId(), alphaTwo);
  EXPECT_EQ(panel1(), form->cbooks()->getPPathName(alphaTwo, true));
  EXPECT_TRUE(resultList()->isVisible());
  EXPECT_TRUE(resultList()->hasFocus());
  EXPECT_FALSE(text()->isVisible());

  QTest::keyClick(resultList(), Qt::Key_Escape);
  EXPECT_TRUE(text()->isVisible());
  EXPECT_EQ(text()->Text(), QStringLiteral("深 needle"));
  EXPECT_EQ(form->navigation().selectionHistory()->writeIndex(), historyBefore);

  // A hit behind a refused class password leaves the selection.
  search(QStringLiteral("Search Class"), QStringLiteral("Prot"));
  ASSERT_EQ(results(), QStringList{"Prot"});
  resultList()->item(1)->setSelected(true);
  prompter.answer(QString());
  form->ListView2_DblClick();
  EXPECT_EQ(selectedId(), alphaTwo);
}

// A class of many text books searched as the user does it: a choice in
// Combo4, run as the window's command.
class BrowserContentSearchTest : public BrowserSearchTest {
 protected:
  static constexpr int kManyBooks = 12;

  void SetUp() override {
    BrowserSearchTest::SetUp();
    const QString file = makeFindingLibrary();
    many = testsupport::addNeedleClass(file, kRoot, kManyBooks);
    ASSERT_NE(many, 0);
    startOn({file});
    select(many);
  }
  void chooseContentSearch(const std::function<void(int)>& onBook) {
    testsupport::chooseContentSearch(*form, onBook);
  }

  qint32 many = 0;
};

TEST_F(BrowserContentSearchTest, TheBarCountsTheBooksAndOtherCommandsAreRefused) {
  int shown = 0;
  int refused = 0;
  int lastValue = -1;
  chooseContentSearch([&](int) {
    auto* bar = child<QProgressBar>(QStringLiteral("ProgressBar1"));
    if (bar->isVisible() && child(QStringLiteral("CommandStop"))->isVisible()) ++shown;
    lastValue = bar->maximum();
    if (!form->runCommand([] {})) ++refused;
  });
  EXPECT_EQ(shown, kManyBooks);
  EXPECT_EQ(refused, kManyBooks);
  EXPECT_EQ(lastValue, kManyBooks);
  EXPECT_EQ(results().size(), kManyBooks);
  EXPECT_EQ(panel1(), QString::number(kManyBooks) + " records found.");
  EXPECT_FALSE(child(QStringLiteral("ProgressBar1"))->isVisible());
}

// Stop and Esc, pressed while the third book is read, end the search after
// it with the hits so far and their count.
TEST_F(BrowserContentSearchTest, StopAndEscKeepTheHitsSoFarWithTheirCount) {
  QApplication::setActiveWindow(form.get());
  for (const bool esc : {false, true}) {
    tree()->setFocus();
    chooseContentSearch([&](int book) {
      if (book != 3) return;
      if (esc) {
        QCoreApplication::postEvent(
            tree(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      } else {
        QMetaObject::invokeMethod(child<QPushButton>(QStringLiteral("CommandStop")),
                                  &QPushButton::click, Qt::QueuedConnection);
      }
    });
    EXPECT_EQ(results(), (QStringList{"m1", "m2", "m3"})) << esc;
    EXPECT_EQ(panel1(), "3 records found.") << esc;
    EXPECT_TRUE(resultList()->isVisible()) << esc;
  }
}

// The hits, the book list and the bookmarks name records of the library
// they came from: opening another empties them all.
TEST_F(BrowserSearchTest, AnotherLibraryOpenedEmptiesTheListsOfTheLastOne) {
  startOnFinding();
  click(shelf);
  search(QStringLiteral("Search Title"), QStringLiteral("alpha"));
  ASSERT_FALSE(results().isEmpty());
  ASSERT_TRUE(form->cbooks()->addBookmark(alphaOne, 0, QStringLiteral("mark")));
  form->bookmarks().positionByBookmark();
  ASSERT_EQ(rows(QStringLiteral("ListView3")), QStringList{"mark"});
  ASSERT_FALSE(rows(QStringLiteral("ListView1")).isEmpty());

  ASSERT_TRUE(form->libraryOpener().execDB(makeLibrary()));
  for (const char* list : {"ListView1", "ListView2", "ListView3"}) {
    EXPECT_TRUE(rows(QString::fromUtf8(list)).isEmpty()) << list;
    EXPECT_FALSE(child(QString::fromUtf8(list))->isVisible()) << list;
  }
  // A double click on the emptied hit list selects nothing in the new tree.
  click(kClassA);
  form->ListView2_DblClick();
  EXPECT_EQ(selectedId(), kClassA);
}

}  // namespace
}  // namespace browsertest

}  // namespace browser
