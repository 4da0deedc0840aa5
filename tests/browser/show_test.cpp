/*
 * Drives the browser window over small libraries that the tests build, and checks what selecting a
 * record does to the tree, the book list, the viewers, the status panels and the selection
 * history. A test prepares its library file first, damaging it with SQL where needed, and only
 * then opens the window on it with startOn. Selections come from click, from the list's handlers,
 * from gotoBookID, from roll backs or from the store's event, and are read back through selectedId
 * and the widgets. Answers to password prompts are queued before the step that asks for them.
 */
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <vector>

#include "foundation/mod_public.h"
#include "tests/browser/library_fixture.h"
#include "tests/support/crafted_sql.h"
#include "tests/support/scoped_env.h"
#include "toolkit/menu_table.h"
#include "toolkit/picture_box.h"
#include "toolkit/selection_history.h"
#include "viewers/c_media_show.h"

namespace browser {

namespace {

using browsertest::BrowserLibraryTest;
using browsertest::Form;
using namespace browsertest;

// Slots count from 1. Only the ids are taken, so a changed reading position in an entry does not
// show in a comparison.
std::vector<qint32> historyIds(const SelectionHistory& history) {
  std::vector<qint32> ids;
  for (int i = 1; i <= history.size(); ++i) ids.push_back(history.slot(i).id);
  return ids;
}

// ---- Showing classes and books ----

TEST_F(BrowserLibraryTest, AClassListsItsChildrenWithPathCountAndSize) {
  startOn({makeLibrary()});
  click(kRoot);
  // The list holds four classes and one book; only the book is counted.
  EXPECT_TRUE(form->statusRow().panelText(1).startsWith(QStringLiteral("/1 books(")));
  EXPECT_EQ(bookList()->count(), 5);
  // The list's tag is the id of the class it shows, as text: 1 for the root and 2 for class A
  // below.
  EXPECT_EQ(bookList()->tag(), QStringLiteral("1"));

  // Setting the stored size to 0 forces the next show to work it out again, which the last size
  // check of this class relies on.
  ASSERT_TRUE(form->cbooks()->changeSize(kClassA, 0));
  click(kClassA);
  EXPECT_TRUE(bookList()->isVisible());
  EXPECT_EQ(bookList()->count(), 2);
  EXPECT_EQ(bookList()->tag(), QStringLiteral("2"));
  // The children appear in the tree as part of showing the class, one node for each of its two
  // books.
  EXPECT_EQ(node(kClassA)->children(), 2);
  EXPECT_TRUE(node(kClassA)->expanded());
  EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("A"));
  // Sizes are rounded up to whole K, so two short texts make 1K. Nothing at all stays 0K, as the
  // empty class shows.
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("A/2 books(1K)"));
  // The size computed once is stored in the library.
  EXPECT_GT(form->cbooks()->sizeByid(kClassA), 0);

  // The second click shows that selecting an empty class again adds no nodes and leaves the count
  // at 0.
  click(kEmpty);
  click(kEmpty);
  EXPECT_EQ(node(kEmpty)->children(), 0);
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Empty/0 books(0K)"));
}

TEST_F(BrowserLibraryTest, TextsInUtf8AndGb18030AndPicturesAreShown) {
  startOn({makeLibrary()});
  click(kClassA);
  click(kUtf8Book);
  EXPECT_FALSE(bookList()->isVisible());
  // The viewer swaps controls by the kind of book: the text box is current here, and picture1
  // after the click on the picture.
  EXPECT_EQ(form->bookView().viewer()->currentControl(), text());
  EXPECT_EQ(text()->Text(), kUtf8Text);
  EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("T"));
  // For a book the panel reads class path, title, then format and size in brackets.
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("A/T(txt/1K)"));
  click(kGbBook);
  EXPECT_EQ(text()->Text(), kGbText);
  click(kPicture);
  QWidget* picture = form->bookView().viewer()->getControl(QStringLiteral("picture1"));
  EXPECT_EQ(form->bookView().viewer()->currentControl(), picture);
  // The picture lies directly under the root, which adds no name to the path, so the text begins
  // with the title.
  EXPECT_TRUE(form->statusRow().panelText(1).startsWith(QStringLiteral("P(png/")));
  EXPECT_EQ(form->bookView().lastShownId(), kPicture);
}

// A PNG of noise, which compresses to hardly less than its pixels.
QByteArray noisePng() {
  QImage image(480, 480, QImage::Format_RGB32);
  // The fixed seed gives the same pixels in each run, so the size the test depends on does not
  // vary.
  QRandomGenerator noise(78);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
    // In this format the top byte is to be 0xff; the other three carry the noise. That is 480 x
    // 480 x 3 = 691,200 bytes of colour, well above the 524,288 the test needs.
    for (int x = 0; x < image.width(); ++x) row[x] = noise.generate() | 0xff000000u;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The texts panel 1 shows at each of its paints.
struct PaintedTexts : QObject {
  std::vector<QString> texts;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // The panel's current text is read from its accessible name. For the title box only the
      // number of entries matters.
      texts.push_back(static_cast<QWidget*>(watched)->accessibleName());
    }
    return false;
  }
};

// Panel 1 is painted cleared before a show that may take a while; a short
// text or a picture is painted with its status text in one pass, and the
// title box once.
TEST_F(BrowserLibraryTest, PanelOneIsPaintedClearedOnlyBeforeAShowThatMayTakeAWhile) {
  const QString file = path(QStringLiteral("Panel.ebl"));
  qint32 shelf = 0, small = 0, picture = 0, large = 0, largePicture = 0, sub = 0;
  const QByteArray noise = noisePng();
  // Guards the large picture case: a smaller file would pass without ever crossing half a
  // megabyte.
  ASSERT_GT(noise.size(), 512 * 1024);
  {
    // The writer lives only in this block, so it is finished with the file before the window opens
    // it.
    testsupport::LibraryWriter lib(file);
    shelf = lib.addClass(kRoot, QStringLiteral("Shelf"));
    small = lib.addBook(shelf, QStringLiteral("small"), QByteArray("a short text"));
    picture = lib.addBook(shelf, QStringLiteral("pic"), pngBytes(64, 48), QStringLiteral("png"));
    // A line is 24 bytes, so the loop ends after 25,600 of them with exactly 614,400 bytes, the
    // 600K expected in the panel.
    QByteArray lines;
    while (lines.size() < 600 * 1024) lines += "A line of a long text.\r\n";
    large = lib.addBook(shelf, QStringLiteral("large"), lines);
    largePicture = lib.addBook(shelf, QStringLiteral("noise"), noise, QStringLiteral("png"));
    sub = lib.addClass(shelf, QStringLiteral("Sub"));
  }
  startOn({file});
  // The clock's tick redraws panel 2, and the status bar then repaints all
  // its panels: a tick must not fall among the paints counted here.
  child<QTimer>(QStringLiteral("Timer1"))->stop();
  // Showing the class first puts its children into the tree, so that the cases can click them.
  click(shelf);
  auto* panel =
      child<QStatusBar>(QStringLiteral("StatusBar1"))->findChild<QLabel*>(QStringLiteral("Panel1"));
  auto* title = child<QLineEdit>(QStringLiteral("Text1"));
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* name;
    qint32 id;
    // The texts in the order they were painted, where an empty one is the cleared panel. The last
    // is also the final status text, so the list must not be empty.
    std::vector<QString> painted;
  };
  // Size alone does not decide: the large text is preceded by a cleared panel and the large
  // picture is not. A class gets the cleared paint even when it is empty. The picture's size is
  // rounded up by adding 1023 before dividing, so 1,025 bytes would count as 2K.
  const std::vector<Case> cases = {
      {"short text", small, {QStringLiteral("Shelf/small(txt/1K)")}},
      {"picture", picture, {QStringLiteral("Shelf/pic(png/1K)")}},
      {"picture over half a megabyte",
       largePicture,
       {QStringLiteral("Shelf/noise(png/%1K)").arg((noise.size() + 1023) / 1024)}},
      {"text over half a megabyte", large, {QString(), QStringLiteral("Shelf/large(txt/600K)")}},
      {"class", sub, {QString(), QStringLiteral("Shelf/Sub/0 books(0K)")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New recorders for each case, so paints left over from the case before are not counted.
    PaintedTexts panelPaints;
    PaintedTexts titlePaints;
    panel->installEventFilter(&panelPaints);
    title->installEventFilter(&titlePaints);
    click(c.id);
    // Paints that are only requested during the click arrive with the message loop, so it has to
    // run while the filters are still installed.
    platform::ui::pumpMessages();
    EXPECT_EQ(panelPaints.texts, c.painted);
    EXPECT_EQ(titlePaints.texts.size(), 1u);
    EXPECT_EQ(form->statusRow().panelText(1), c.painted.back());
    panel->removeEventFilter(&panelPaints);
    title->removeEventFilter(&titlePaints);
  }
}

TEST_F(BrowserLibraryTest, AProtectedClassAsksEachTimeUntilItsPasswordIsGiven) {
  startOn({makeLibrary()});
  // Fills the list with two rows first, so that the empty list after the wrong password shows it
  // was cleared and not merely never filled.
  click(kClassA);
  prompter.answer(QStringLiteral("wrong"));
  click(kLocked);
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please enter class password for <Locked> "));
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Password wrong or cancelled!"));
  EXPECT_EQ(bookList()->count(), 0);
  EXPECT_FALSE(bookList()->isVisible());
  // A refused password must also keep the class's contents out of the tree.
  EXPECT_EQ(node(kLocked)->children(), 0);
  prompter.answer(QStringLiteral("pw"));
  click(kLocked);
  EXPECT_EQ(node(kLocked)->children(), 1);
  EXPECT_EQ(bookList()->count(), 1);
  // Once given, the password is not asked again.
  click(kRoot);
  click(kLocked);
  EXPECT_TRUE(prompter.done());
}

TEST_F(BrowserLibraryTest, GoingToARecordReadsItsAncestorsBehindTheirPasswords) {
  startOn({makeLibrary()});
  // The tree is read only as far as it is needed, so the deep book has no node until going to it
  // reads the classes above it.
  EXPECT_EQ(node(kDeepBook), nullptr);
  // With false as the second argument the record is selected but not shown, so lastShownId stays
  // 0.
  ASSERT_TRUE(form->navigation().gotoBookID(kDeepBook, false, true));
  EXPECT_EQ(selectedId(), kDeepBook);
  EXPECT_EQ(form->bookView().lastShownId(), 0);
  ASSERT_TRUE(form->gotoBookID(kDeepBook, true));
  EXPECT_EQ(text()->Text(), QStringLiteral("deep text"));
  EXPECT_EQ(form->navigation().selectionHistory()->slot(1).id, kDeepBook);

  // An id without a record fails and leaves the selection where it was, and so does a cancelled
  // password below.
  EXPECT_FALSE(form->navigation().gotoBookID(999, true, true));
  EXPECT_FALSE(form->navigation().gotoBookID(0, true, true));
  EXPECT_EQ(selectedId(), kDeepBook);
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  EXPECT_FALSE(form->navigation().gotoBookID(kLockedBook, true, true));
  EXPECT_EQ(selectedId(), kDeepBook);
  EXPECT_EQ(node(kLocked)->children(), 0);
  // As other windows call it by name.
  toolkit::MainWindow& window = *form;
  prompter.answer(QStringLiteral("pw"));
  // The call through the base class must reach the same navigation. The cancel left the class
  // locked, so the password is asked for again and the queued answer is used.
  EXPECT_EQ(window.gotoBookID(kLockedBook, true), std::optional<bool>(true));
  EXPECT_EQ(text()->Text(), QStringLiteral("locked text"));
}

TEST_F(BrowserLibraryTest, ADamagedBookSaysDocGetFailureAndTheStoresReasonGoesToTheLog) {
  const QString file = makeLibrary();
  // The random bytes keep the length of the stored ones, so only the content is bad. The change is
  // made before the window opens the file.
  ASSERT_EQ(testsupport::craftSql(
                file, QStringLiteral("UPDATE nr SET nr = randomblob(length(nr)) WHERE id = %1;")
                          .arg(kUtf8Book)),
            QString());
  startOn({file});
  click(kClassA);
  click(kUtf8Book);
  EXPECT_EQ(form->statusRow().panelText(2), QStringLiteral("Doc get failure."));
  // The path and title are set even though the text could not be read; the format and size are
  // missing.
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("A/T"));
  EXPECT_TRUE(logText().contains(QStringLiteral("showBookNRID: ")));
}

TEST_F(BrowserLibraryTest, TheBookListOpensClassesShowsBooksAndSorts) {
  startOn({makeLibrary()});
  click(kRoot);
  ASSERT_EQ(bookList()->count(), 5);
  // List rows are keyed by record id with "id" appended: 5id is the class Deep and 9id the
  // picture.
  platform::ui::ListItem* deep = bookList()->find(QStringLiteral("5id"));
  ASSERT_NE(deep, nullptr);
  // A double click on a class does nothing; a click opens it.
  bookList()->setCurrentItem(deep);
  form->ListView1_DblClick();
  EXPECT_EQ(selectedId(), kRoot);
  form->ListView1_Click();
  EXPECT_EQ(selectedId(), kDeep);
  // Its one row is a class, no book.
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Deep/0 books(1K)"));

  click(kRoot);
  bookList()->setCurrentItem(bookList()->find(QStringLiteral("9id")));
  form->ListView1_DblClick();
  EXPECT_EQ(selectedId(), kPicture);
  EXPECT_FALSE(bookList()->isVisible());
  // Four selections have been made by now (root, Deep, root, picture), but they take up at most
  // three entries.
  EXPECT_EQ(form->navigation().selectionHistory()->slot(4).id, 0);

  click(kRoot);
  const auto before = bookList()->sortOrder();
  // A click on the column that already sorts the list reverses the order, so the second click
  // restores it.
  form->ListView1_ColumnClick(0);
  EXPECT_NE(bookList()->sortOrder(), before);
  form->ListView1_ColumnClick(0);
  EXPECT_EQ(bookList()->sortOrder(), before);
}

TEST_F(BrowserLibraryTest, EscInTheListShowsTheSelectionAgainWithoutRecordingIt) {
  startOn({makeLibrary()});
  click(kClassA);
  click(kUtf8Book);
  click(kClassA);
  const std::vector<qint32> before = historyIds(*form->navigation().selectionHistory());
  QTest::keyClick(bookList(), Qt::Key_Escape);
  EXPECT_EQ(historyIds(*form->navigation().selectionHistory()), before);
  EXPECT_TRUE(bookList()->isVisible());
  // The history is A, T, A. If Esc had recorded the class once more, this step back would land on
  // A again and not on the book.
  toolkit::actionNamed(*form, QStringLiteral("menu_undo1"))->trigger();
  EXPECT_EQ(selectedId(), kUtf8Book);
}

// ---- Rolling back ----

TEST_F(BrowserLibraryTest, ARollBackReturnsToWhereReadingStopped) {
  startOn({makeLibrary()});
  form->menu_undo1_Click();  // nothing with fewer than two entries
  click(kClassA);
  click(kUtf8Book);
  // This place goes into the book's entry when the next click leaves it, and the roll back must
  // bring it back.
  text()->setSelStart(9);
  click(kGbBook);
  text()->setSelStart(2);
  form->menu_undo1_Click();
  EXPECT_EQ(selectedId(), kUtf8Book);
  EXPECT_EQ(text()->Text(), kUtf8Text);
  EXPECT_EQ(text()->SelStart(), 9);
  // The place is marked by a selection of six characters starting at it.
  EXPECT_EQ(text()->SelLength(), 6);
  form->menu_undo1_Click();
  EXPECT_EQ(selectedId(), kClassA);
  // The three clicks filled entries 1 to 3 and the roll backs have gone 3, 2, 1. A step back from
  // the first entry goes round to the last written one, which is G.
  form->menu_undo1_Click();
  // G was left by a roll back, which records nothing: its entry keeps the
  // position it was written with.
  EXPECT_EQ(selectedId(), kGbBook);
  EXPECT_EQ(text()->SelStart(), 0);
  // Roll backs record nothing.
  EXPECT_EQ(form->navigation().selectionHistory()->writeIndex(), 3);
}

TEST_F(BrowserLibraryTest, AnEntryOfAnotherLibraryLeadsNowhere) {
  startOn({makeLibrary()});
  // Entries 1 and 2 are written by hand, and the click adds class A as entry 3. The roll back
  // steps to entry 2, whose id 5000 this library lacks, so the selection stays while the index has
  // still moved to 2.
  form->navigation().pushHistory(kUtf8Book, 0);
  form->navigation().pushHistory(5000, 3);
  click(kClassA);
  form->menu_undo1_Click();
  EXPECT_EQ(selectedId(), kClassA);
  EXPECT_EQ(form->navigation().selectionHistory()->currentIndex(), 2);
}

// A library whose rows name each other as parents: the tree fills what it
// can, going to a record ends, and the roll back ends too.
TEST_F(BrowserLibraryTest, ParentCyclesEndEveryWalk) {
  const QString file = makeLibrary();
  // The first update puts Deep under Deeper and the second puts Deeper under Deep, so a walk
  // upwards from either one never meets the root.
  ASSERT_EQ(testsupport::craftSql(file, QStringLiteral("UPDATE tree SET pid = %1 WHERE id = %2; "
                                                       "UPDATE tree SET pid = %3 WHERE id = %4;")
                                            .arg(kDeeper)
                                            .arg(kDeep)
                                            .arg(kDeep)
                                            .arg(kDeeper)),
            QString());
  startOn({file});
  click(kClassA);
  click(kUtf8Book);
  // The results are not checked, because the point is that the calls return: a walk without an end
  // would hang the test here.
  form->navigation().gotoBookID(kDeepBook, true, true);
  form->navigation().gotoBookID(kDeep, true, true);
  click(kRoot);
  for (int i = 0; i < 5; ++i) form->menu_undo1_Click();
  EXPECT_NE(node(kRoot), nullptr);
}

// ---- Events, busy commands and the letter bar ----

TEST_F(BrowserLibraryTest, TheStoresSelectionEventServesOnlyThisWindowsTree) {
  startOn({makeLibrary()});
  bool handled = false;
  QObject other;
  // A store can raise this event for some other tree, so the window compares the sender with its
  // own tree. For a stranger it leaves both handled and the selection alone.
  form->cbooks()->changeSelectID.raise(&other, QStringLiteral("2id"), handled);
  EXPECT_FALSE(handled);
  EXPECT_NE(selectedId(), kClassA);
  form->cbooks()->changeSelectID.raise(form->treePane().tree(), QStringLiteral("2id"), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(selectedId(), kClassA);
  EXPECT_EQ(bookList()->count(), 2);
}

TEST_F(BrowserLibraryTest, InputArrivingWhileACommandRunsIsRefused) {
  startOn({makeLibrary()});
  // Starts as true so that the false checked below must come from the refused inner call. The
  // outer command still runs and reports true.
  bool inner = true;
  EXPECT_TRUE(form->runCommand([&] { inner = form->runCommand([] {}); }));
  EXPECT_FALSE(inner);
}

TEST_F(BrowserLibraryTest, ADictionaryLibraryShowsTheLetterBarAndItsButtonsGoToTheirNodes) {
  const QString file = path(QStringLiteral("Dict.ebl"));
  {
    testsupport::LibraryWriter lib(file);
    // Ids are given out in order after the root's 1: a is 2, B is 3, bee is 4 and * is 5. The
    // button checks below rely on these numbers.
    lib.addClass(kRoot, QStringLiteral("a"));
    const qint32 b = lib.addClass(kRoot, QStringLiteral("B"));
    lib.addBook(b, QStringLiteral("bee"), QByteArray("a word"));
    lib.addClass(kRoot, QStringLiteral("*"));
    // The type is stored before the window opens the library, as it is what makes the letter bar
    // appear.
    ASSERT_TRUE(lib.store().setLibraryType(ctreebook::bookTypeDictionary));
  }
  startOn({file});
  auto* bar = child(QStringLiteral("PicPYcodeBar"));
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo4"))->count(), 5);
  for (int i = 0; i < 27; ++i) {
    QPushButton* button = form->letterBar().button(i);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("ComLetter(%1)").arg(i));
    EXPECT_EQ(button->text(), i == 26 ? QStringLiteral("*") : QString(QChar(u'A' + i)));
    // The first button starts at 10 and the others follow without a gap. A rectangle's right() is
    // its last pixel, hence the + 1.
    EXPECT_EQ(button->x(), i == 0 ? 10 : form->letterBar().button(i - 1)->geometry().right() + 1);
  }
  auto* tvwPane = child(QStringLiteral("Pictvw1"));
  const int barSpace = bar->height() + 1;
  EXPECT_EQ(bar->y(), tvwPane->y() + 1);
  EXPECT_EQ(bar->x(), child(QStringLiteral("CommResize"))->geometry().right() + 1);
  // Without the bar the list starts one pixel above the tree pane and has its height. The bar
  // moves the top down by barSpace and shortens the list by as much, so the bottom edge stays put.
  EXPECT_EQ(bookList()->y(), tvwPane->y() + barSpace - 1);
  EXPECT_EQ(bookList()->height(), tvwPane->height() - barSpace);

  form->ComLetter_Click(1);
  EXPECT_EQ(selectedId(), 3);
  form->ComLetter_Click(26);
  EXPECT_EQ(selectedId(), 5);
  // "a" is not "A".
  form->ComLetter_Click(0);
  EXPECT_EQ(selectedId(), 5);
  EXPECT_EQ(form->navigation().findNodeByText(QStringLiteral("a")), 2);
}

TEST_F(BrowserLibraryTest, TheLayoutKeepsItsRelationsAtEveryWidth) {
  startOn({makeLibrary()});
  EXPECT_FALSE(child(QStringLiteral("PicPYcodeBar"))->isVisible());
  // 120 is too narrow for the whole layout, so the checks that need room are made only where the
  // width allows.
  for (const int width : {900, 640, 120}) {
    SCOPED_TRACE(width);
    form->resize(width, 600);
    form->Form_Resize();
    platform::ui::pumpMessages();
    auto* tvwPane = child(QStringLiteral("Pictvw1"));
    auto* splitter = child(QStringLiteral("CommResize"));
    // The splitter overlaps the right edge of the tree pane by two pixels.
    EXPECT_EQ(splitter->x(), tvwPane->x() + tvwPane->width() - 2);
    EXPECT_EQ(splitter->width(), qRound(form->splitter().comResizeMinWidth()));
    EXPECT_EQ(child(QStringLiteral("PicBar"))->width(), form->centralWidget()->width());
    EXPECT_EQ(child(QStringLiteral("tvw1"))->size(), tvwPane->size());
    // The panels share the bar 3 : 1 : 1, less the bar's spacing, and widen
    // nothing.
    const int bar = child(QStringLiteral("StatusBar1"))->width();
    // A bar 900 wide gives about 540, 180 and 180; the tolerance of 8 takes up the spacing.
    EXPECT_NEAR(child(QStringLiteral("Panel1"))->width(), bar * 3 / 5.0, 8);
    EXPECT_NEAR(child(QStringLiteral("Panel2"))->width(), bar / 5.0, 8);
    EXPECT_NEAR(child(QStringLiteral("Panel3"))->width(), bar / 5.0, 8);
    if (width >= 640) {
      EXPECT_EQ(form->width(), width);
    }
    auto* command4 = child(QStringLiteral("Command4"));
    auto* combo1 = child(QStringLiteral("Combo1"));
    // The bar's controls are placed from the right: Command4 ends at the window's edge and Combo1
    // ends just before it.
    EXPECT_EQ(command4->geometry().right(), form->width() - 1);
    EXPECT_EQ(combo1->geometry().right(), command4->x() - 1);
    // Only a window wider than the tree pane leaves space for the list beside it.
    if (width > tvwPane->width()) {
      const int paneLeft = splitter->geometry().right() + 1;
      EXPECT_EQ(bookList()->x(), paneLeft - 1);
      EXPECT_EQ(bookList()->y(), tvwPane->y() - 1);
      EXPECT_EQ(bookList()->height(), tvwPane->height());
    }
  }
}

TEST_F(BrowserLibraryTest, ClearBackPicEmptiesTheTextPanesPicture) {
  startOn({});
  toolkit::PictureBox* box = form->Picture3();
  ASSERT_NE(box, nullptr);
  // A picture is set first, so that the null one afterwards is the work of clearBackPic.
  box->setPicture(QImage(8, 8, QImage::Format_RGB32));
  EXPECT_TRUE(form->clearBackPic());
  EXPECT_TRUE(box->picture().isNull());
}

}  // namespace

// A media book shows from its file, and from its stored head once that file
// is one the library did not make; the status has no format either way.
TEST_F(BrowserLibraryTest, AMediaBookShowsFromItsFileOrItsStoredHead) {
  // Points the user's data folder into the test's own directory before the library takes in a
  // file, so nothing is written to the real one. The old value returns when the test ends.
  const testsupport::ScopedEnv dataHome("XDG_DATA_HOME",
                                        QFile::encodeName(path(QStringLiteral("user-data"))));
  const QString file = makeLibrary();
  qint32 media = 0;
  {
    // The store adds the file and is closed again before the window opens the same library.
    ctreebook store;
    ASSERT_TRUE(store.openDB(file));
    media = store.insertAMediaFile(kRoot, writeFile(QStringLiteral("notes.txt"), "the notes"),
                                   QStringLiteral("notes"));
    store.closeDB();
  }
  ASSERT_GT(media, 0);
  startOn({file});
  click(media);
  EXPECT_EQ(text()->Text(), QStringLiteral("the notes"));
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("notes(/1K)"));
  // The window is closed before the SQL below changes its library, and a new one then reads the
  // changed row.
  closeForm();

  const QString other = writeFile(QStringLiteral("other.txt"), "other one");
  ASSERT_EQ(
      testsupport::craftSql(
          file, QStringLiteral("UPDATE file SET fileName='%1' WHERE id=%2;").arg(other).arg(media)),
      QString());
  startOn({file});
  click(media);
  // The two files differ in content, so "the notes" can only come from the head kept in the
  // library, not from other.txt, which the row now names.
  EXPECT_EQ(text()->Text(), QStringLiteral("the notes"));
  EXPECT_EQ(readFile(other), QByteArray("other one"));
}

}  // namespace browser
