/*
 * Tests the manager's search bar and the listing of a class as text, on small libraries built for
 * each test. A search takes a mode and a key, fills the result list and reports its count in panel
 * 1 and the records left out under locked classes in panel 2. Content searches and listings run as
 * long commands: they show a progress bar, refuse other commands, and can be ended by Stop or by
 * closing the window. Callbacks run at each step, so the tests can look at the window or interrupt
 * it in mid-run.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "foundation/compress_decision.h"
#include "foundation/mod_public.h"
#include "platform/text/encoding.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/content_search.h"
#include "tests/support/recording_opener.h"
#include "tests/support/step_watch.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using managertest::Form;

// Keeps the order shown, so comparing the lists also checks the place of each mode.
QStringList comboItems(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

class SearchBarTest : public managertest::ManagerStartTest {
 protected:
  // Search.ebl: Shelf (2) holding the text books "Alpha one" (3) and "beta"
  // (4), the Word book "Word" (5), the class Sub (6) with the text book
  // "alpha two" (7) and the book "50%_*?[\"'" (8); the class Locked (9)
  // with the text book "alpha hidden" (10), behind the password "pw".
  QString makeSearchLibrary(const QString& name = QStringLiteral("Search.ebl"),
                            bool dictionary = false) {
    const QString file = path(name);
    ctreebook store;
    EXPECT_TRUE(store.createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    EXPECT_TRUE(store.openDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    const auto book = [&store](qint32 pid, const char* title, const QByteArray& text,
                               const char* gs = "txt") {
      // The size is counted in bytes, not characters, which matters for the book stored in
      // GB18030.
      return store.insertOrUpdateBin(pid, QString::fromUtf8(title), text,
                                     static_cast<qint32>(text.size()), QString::fromLatin1(gs));
    };
    // The ids follow the order of these inserts. Tests use 1, 2, 3, 7 and 9 as plain numbers, so a
    // new entry belongs at the end.
    const qint32 shelf = store.insertPathBT(QStringLiteral("Shelf"), 1, 0x10);
    book(shelf, "Alpha one", "a needle in text");
    book(shelf, "beta", "nothing here");
    book(shelf, "Word", "needle in a word book", "doc");
    const qint32 sub = store.insertPathBT(QStringLiteral("Sub"), shelf, 0x10);
    // Stored as GB18030, so a search for this character has to decode the book's text before
    // comparing.
    book(sub, "alpha two", platform::text::encodeGb18030(QStringLiteral("深 needle")));
    // The title is made of characters that are wildcards or quotes in SQL and in file patterns. A
    // search must take them literally.
    book(sub, "50%_*?[\"'", "x");
    qint32 locked = store.insertPathBT(QStringLiteral("Locked"), 1, 0x10);
    book(locked, "alpha hidden", "needle");
    // The password belongs to the class, and the book below it carries none of its own.
    EXPECT_TRUE(store.putPasswd(QStringLiteral("pw"), locked));
    if (dictionary) {
      EXPECT_TRUE(store.setLibraryType(16384));
      // Just book 3 gets a code, so a search by code can have one hit at most.
      EXPECT_TRUE(store.insertPYCode(3, QStringLiteral("ayo")));
    }
    // Closed here so that the window opens the file itself.
    store.closeDB();
    return file;
  }
  void openSearchLibrary() {
    start();
    ASSERT_TRUE(form->libraryCommands().openLibrary(makeSearchLibrary()));
  }
  // The list counts its items from 1, hence the bounds of this loop.
  QStringList results() const {
    auto* list = child<toolkit::ReportListView>("ListView2");
    QStringList texts;
    for (int i = 1; i <= list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  // Calls the search directly, without the key press or the signal a user would cause. Those ways
  // in have their own tests.
  void search(const QString& mode, const QString& key) {
    child<QComboBox>("Combo4")->setCurrentText(mode);
    child<QLineEdit>("Text1")->setText(key);
    form->searchPane().search();
  }
  toolkit::TreeView* tree() const { return child<toolkit::TreeView>("tvw1"); }
  // An empty answer counts as a failure like false. The ASSERT leaves this helper but not the test
  // that called it.
  void select(qint32 id) { ASSERT_TRUE(form->libraryTree().gotoBookID(id, false).value_or(false)); }
};

TEST_F(SearchBarTest, ModesFollowTheOpenLibrary) {
  const QStringList plain{"Search Title", "Search Class", "Search TextDoc", "Search AllDoc"};
  QStringList withPinyin = plain;
  // The extra mode belongs at index 2, between the class search and the content searches.
  withPinyin.insert(2, QStringLiteral("Search PinYin First Code"));
  start();
  auto* combo = child<QComboBox>("Combo4");
  EXPECT_EQ(comboItems(*combo), plain);
  ASSERT_TRUE(
      form->libraryCommands().openLibrary(makeSearchLibrary(QStringLiteral("Dict.ebl"), true)));
  EXPECT_EQ(comboItems(*combo), withPinyin);
  // Filling the list anew must not lose the mode that was chosen.
  EXPECT_EQ(combo->currentText(), "Search Title");
  // The key is a capital and stands in the middle of the code ayo, so the match ignores case and
  // is not tied to the start.
  search(QStringLiteral("Search PinYin First Code"), QStringLiteral("Y"));
  EXPECT_EQ(results(), QStringList{"Alpha one"});
  // Opening a library without codes has to take the extra mode away again.
  ASSERT_TRUE(form->libraryCommands().openLibrary(makeSearchLibrary()));
  EXPECT_EQ(comboItems(*combo), plain);
}

TEST_F(SearchBarTest, EachSearchReplacesTheResultsAndPutsTheKeyOnTheClipboard) {
  openSearchLibrary();
  auto* list = child<toolkit::ReportListView>("ListView2");
  EXPECT_FALSE(list->isVisible());
  struct Case {
    const char* mode;
    QString key;
    qint32 selected;  // the tree's selection, 0 to keep it
    QStringList found;
  };
  // Selection 2 is the class Shelf: its text books match, also the one in the class below, and the
  // Word book joins them in the AllDoc mode. Selection 3 is a book, and nothing is found although
  // its own text has the key. The key of 10000 percent signs is an extreme length that must still
  // end in a normal empty result.
  const Case cases[] = {
      {"Search Title", QStringLiteral("  ALPHA "), 0, {"Alpha one", "alpha two"}},
      {"Search Class", QStringLiteral("sub"), 0, {"Sub"}},
      {"Search Title", QStringLiteral("nothing"), 0, {}},
      {"Search Title", QStringLiteral("%_*?[\"'"), 0, {"50%_*?[\"'"}},
      {"Search Title", QString(10000, QLatin1Char('%')), 0, {}},
      {"Search TextDoc", QStringLiteral("needle"), 2, {"Alpha one", "alpha two"}},
      {"Search AllDoc", QStringLiteral("needle"), 2, {"Alpha one", "Word", "alpha two"}},
      {"Search AllDoc", QStringLiteral("深"), 1, {"alpha two"}},
      {"Search TextDoc", QStringLiteral("needle"), 3, {}},
      {"No Such Mode", QStringLiteral("alpha"), 0, {}},
  };
  for (const Case& c : cases) {
    if (c.selected) select(c.selected);
    search(QString::fromUtf8(c.mode), c.key);
    EXPECT_EQ(results(), c.found) << c.mode;
    // The count is reported also when it is 0, so an empty list is not mistaken for a search that
    // did not run.
    EXPECT_EQ(panelText(1), QString::number(c.found.size()) + " records found.") << c.mode;
    // The clipboard gets the key without its outer blanks but with its case kept: ALPHA, not
    // alpha.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.key.trimmed()) << c.mode;
    EXPECT_TRUE(list->isVisible()) << c.mode;
    EXPECT_FALSE(child("Frame1")->isVisible()) << c.mode;
  }
  search(QStringLiteral("Search Title"), QStringLiteral("alpha two"));
  const platform::ui::ListItem* item = list->item(1);
  ASSERT_NE(item, nullptr);
  // Item keys have the form of the tree's keys, the id followed by "id". The second column gives
  // the path of the classes above, without the book's own title.
  EXPECT_EQ(item->key(), "7id");
  EXPECT_EQ(item->tag(), "7");
  EXPECT_EQ(item->subItem(1), "Shelf/Sub");
  EXPECT_EQ(list->tag(), "search");
  // Each item's picture is drawn from the window's small icon list.
  EXPECT_NE(list->smallIcons(), nullptr);

  // The list's wallpaper, when its target is in use.
  ModPublic::backPicTarget& wallpaper = ModPublic::backPicTargets[5];
  // The targets are shared by the whole program, so the old one is copied and put back at the end.
  const ModPublic::backPicTarget before = wallpaper;
  wallpaper.use = 1;
  wallpaper.pictureID = 301;
  search(QStringLiteral("Search Title"), QStringLiteral("alpha"));
  EXPECT_FALSE(list->backPicture().area.isEmpty());
  wallpaper = before;
}

TEST_F(SearchBarTest, ABlankKeyChangesNothing) {
  openSearchLibrary();
  search(QStringLiteral("Search Title"), QStringLiteral("alpha"));
  // Replaces the key left by the first search, so that a second write to the clipboard would be
  // noticed.
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  search(QStringLiteral("Search Class"), QStringLiteral("   "));
  EXPECT_EQ(panelText(1), "Please Enter Key String in Left Text Box First.");
  EXPECT_EQ(results(), (QStringList{"Alpha one", "alpha two"}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(SearchBarTest, AContentSearchWithoutASelectionOnlyEmptiesTheList) {
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(makeSearchLibrary()));
  search(QStringLiteral("Search Title"), QStringLiteral("alpha"));
  // A content search covers the selected node, so without one there is nothing to read.
  tree()->setSelectedNode(nullptr);
  search(QStringLiteral("Search AllDoc"), QStringLiteral("needle"));
  EXPECT_TRUE(results().isEmpty());
  // The text is still that of the title search before it: the list was emptied, but no new count
  // was reported.
  EXPECT_EQ(panelText(1), "2 records found.");
}

TEST_F(SearchBarTest, BooksUnderALockedClassAreLeftOutAndCounted) {
  openSearchLibrary();
  // Three titles match, and "alpha hidden" under the locked class is the one left out. Panel 1
  // counts what is listed, panel 2 what is withheld.
  search(QStringLiteral("Search Title"), QStringLiteral("alpha"));
  EXPECT_EQ(results(), (QStringList{"Alpha one", "alpha two"}));
  EXPECT_EQ(panelText(2), "1 records under a locked class were left out.");
  // From the root the content search also reaches the locked class, so it must withhold that book
  // in the same way.
  select(1);
  search(QStringLiteral("Search TextDoc"), QStringLiteral("needle"));
  EXPECT_EQ(results(), (QStringList{"Alpha one", "alpha two"}));
  EXPECT_EQ(panelText(2), "1 records under a locked class were left out.");
  search(QStringLiteral("Search Title"), QStringLiteral("beta"));
  // Nothing was left out this time, so the notice of the search before must not stay.
  EXPECT_EQ(panelText(2), QString());
}

// Enter in the key box searches in the mode shown; the mode chosen again in
// its list searches again.
TEST_F(SearchBarTest, EnterAndTheModeChosenAgainSearch) {
  openSearchLibrary();
  auto* key = child<QLineEdit>("Text1");
  auto* combo = child<QComboBox>("Combo4");
  combo->setCurrentText(QStringLiteral("Search Title"));
  key->setText(QStringLiteral("alpha"));
  QTest::keyClick(key, Qt::Key_Return);
  EXPECT_EQ(results(), (QStringList{"Alpha one", "alpha two"}));
  EXPECT_EQ(panelText(1), QStringLiteral("2 records found."));

  key->setText(QStringLiteral("beta"));
  // The index does not change, so currentIndexChanged would stay silent. activated is sent for any
  // choice by the user, the same entry included, and is the signal the repeated search needs.
  emit combo->activated(combo->currentIndex());
  EXPECT_EQ(results(), QStringList{"beta"});
}

TEST_F(SearchBarTest, ToolBarEntriesSetTheModeAndSearch) {
  openSearchLibrary();
  child<QLineEdit>("Text1")->setText(QStringLiteral("sub"));
  QMenu* entries = child<QMenu>("searchMenu");
  ASSERT_NE(entries, nullptr);
  // The entry is found by its text, and triggering it both sets the mode in Combo4 and runs the
  // search.
  for (QAction* entry : entries->actions()) {
    if (entry->text() == u"Search Class") entry->trigger();
  }
  EXPECT_EQ(child<QComboBox>("Combo4")->currentText(), "Search Class");
  EXPECT_EQ(results(), QStringList{"Sub"});
  child<QLineEdit>("Text1")->setText(QStringLiteral("Shelf"));
  // The button itself uses the mode the entry left behind. "Shelf" names a class, so the hit shows
  // that the class search was still set.
  form->commands().toolbarButtonClick(QStringLiteral("search"));
  EXPECT_EQ(results(), QStringList{"Shelf"});
}

// A class of kManyBooks text books, each holding "needle", searched as the
// user does it: a choice in Combo4, run as the window's command.
class ContentSearchProgressTest : public SearchBarTest {
 protected:
  static constexpr int kManyBooks = 12;

  void SetUp() override {
    SearchBarTest::SetUp();
    const QString file = makeSearchLibrary();
    // Added to the file before the window opens it. The class id comes back, and 0 is taken as a
    // failure.
    many = testsupport::addNeedleClass(file, 1, kManyBooks);
    ASSERT_NE(many, 0);
    start();
    ASSERT_TRUE(form->libraryCommands().openLibrary(file));
    // The content search starts from the selection, so the class has to be selected first.
    select(many);
  }

  void chooseContentSearch(const std::function<void(int)>& onBook) {
    testsupport::chooseContentSearch(*form, onBook);
  }

  // The id of the class of needle books, set in SetUp.
  qint32 many = 0;
};

TEST_F(ContentSearchProgressTest, TheBarShowsWhileTheSearchRunsAndOtherCommandsAreRefused) {
  int shown = 0;
  int refused = 0;
  // Both counters must reach 12, which shows that the bar, the Stop button and the refusal hold at
  // each book and not just at some moment of the run.
  chooseContentSearch([&](int) {
    if (child<QProgressBar>("ProgressBar1")->isVisible() && child("CommandStop")->isVisible())
      ++shown;
    if (!form->commands().runCommand([] {})) ++refused;
  });
  EXPECT_EQ(shown, kManyBooks);
  EXPECT_EQ(refused, kManyBooks);
  EXPECT_EQ(results().size(), kManyBooks);
  EXPECT_EQ(panelText(1), QString::number(kManyBooks) + " records found.");
  EXPECT_FALSE(child("ProgressBar1")->isVisible());
  EXPECT_FALSE(child("CommandStop")->isVisible());
  // The bar can be gone while the command still counts as running, so the busy state is checked by
  // itself.
  EXPECT_FALSE(form->statusBar().commandRun().busy());
}

// Stop and Esc, pressed while the third book is read, reach the search when
// it lets messages run after that book.
TEST_F(ContentSearchProgressTest, StopAndEscKeepTheHitsSoFarWithTheirCount) {
  // The key press goes to the tree, so window and tree are made active first, as they would be for
  // a user.
  QApplication::setActiveWindow(form.get());
  // The second round also shows that a stopped search does not keep the next one from running.
  for (const bool esc : {false, true}) {
    tree()->setFocus();
    chooseContentSearch([&](int book) {
      if (book != 3) return;
      if (esc) {
        // Posted rather than sent, so it waits in the queue until the search lets messages run.
        // postEvent takes ownership of the event, so it is not deleted here.
        QKeyEvent* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::postEvent(tree(), press);
      } else {
        // Queued for the same reason. A direct click would act inside the callback, before the
        // book is finished.
        QMetaObject::invokeMethod(child<QPushButton>("CommandStop"), &QPushButton::click,
                                  Qt::QueuedConnection);
      }
    });
    // The third book was already being read when the stop came, so its hit still counts.
    EXPECT_EQ(results(), (QStringList{"m1", "m2", "m3"})) << esc;
    EXPECT_EQ(panelText(1), "3 records found.") << esc;
    EXPECT_FALSE(child("ProgressBar1")->isVisible()) << esc;
    EXPECT_TRUE(child("ListView2")->isVisible()) << esc;
  }
}

// The close hides the window and stops the search; the window unloads
// when the search has ended, not beneath it.
TEST_F(ContentSearchProgressTest, ACloseDuringTheSearchEndsItAndUnloadsAfterIt) {
  int read = 0;
  bool hiddenWithItsStore = false;
  chooseContentSearch([&](int book) {
    // Keeps the number of the last book read, so a value of 2 afterwards means the third was not
    // begun.
    read = book;
    if (book != 2) return;
    form->close();
    // Looked at right after close returns: the window is hidden, but its store must live on
    // because the search is still reading from it.
    hiddenWithItsStore = form->isHidden() && form->cbook() != nullptr;
  });
  EXPECT_EQ(read, 2);
  EXPECT_TRUE(hiddenWithItsStore);
  EXPECT_EQ(form->cbook(), nullptr) << "unloaded once the search ended";
  EXPECT_FALSE(form->commands().runCommand([] {})) << "no command runs after the unload";
}

// A class result inside the locked class: going to it asks the password;
// refused, the tree keeps its selection and panel 1 names that node's path.
TEST_F(SearchBarTest, DoubleClickGoesToTheResultBehindTheClassPasswords) {
  openSearchLibrary();
  search(QStringLiteral("Search Title"), QStringLiteral("alpha two"));
  auto* list = child<toolkit::ReportListView>("ListView2");
  list->item(1)->setSelected(true);
  form->searchPane().goToSelectedResult();
  EXPECT_EQ(tree()->selectedNode()->key(), "7id");
  EXPECT_EQ(panelText(1), form->cbook()->getPPathName(7, true));
  // Focus is checked only where the window is active, since an inactive window has no focused
  // control.
  EXPECT_TRUE(list->hasFocus() || !form->isActiveWindow());

  // A known selection outside the locked class, so that a refused move can be told from one that
  // went through.
  select(3);
  search(QStringLiteral("Search Class"), QStringLiteral("Locked"));
  list->item(1)->setSelected(true);
  // An empty answer refuses the password. One prompt in all also means that the move to book 7
  // above asked for nothing.
  prompter.answer(QString());
  form->searchPane().goToSelectedResult();
  EXPECT_EQ(prompter.prompts().size(), 1);
  EXPECT_EQ(tree()->selectedNode()->key(), "3id");
  EXPECT_EQ(panelText(1), form->cbook()->getPPathName(3, true));

  // The result is still selected in the list, so the same call can be made again with the right
  // password.
  prompter.answer(QStringLiteral("pw"));
  form->searchPane().goToSelectedResult();
  EXPECT_EQ(tree()->selectedNode()->key(), "9id");
}

TEST_F(SearchBarTest, ListBooksOfTheSelectedClassOpensTheOutlineAsText) {
  openSearchLibrary();
  testsupport::RecordingOpener desktop;
  // While this object lives, opened files go to the recorder and not to the desktop's own program.
  platform::shell::ScopedDesktopOpener scoped{desktop};
  select(2);
  form->commands().actionNamed(QStringLiteral("menu_列表选定类型tvw1"))->trigger();
  ASSERT_EQ(desktop.opened.size(), 1);
  const QString file = desktop.opened[0].toLocalFile();
  EXPECT_TRUE(file.endsWith(QStringLiteral(".txt")));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // Reads back the file itself, which has to hold the store's outline followed by one line end.
  EXPECT_EQ(QString::fromUtf8(written.readAll()), form->cbook()->listLX(2, 0) + "\r\n");
}

// The outline of a class of many books: the bar counts its rows while other
// commands are refused; Stop ends the listing and nothing is opened, a
// close ends it and the window unloads after it. Left alone, it opens.
TEST_F(ContentSearchProgressTest, ListingABigClassShowsItsBarAndStopsOnRequest) {
  testsupport::RecordingOpener desktop;
  platform::shell::ScopedDesktopOpener scoped{desktop};
  constexpr int kStopAt = 5;
  int rows = 0;
  int busyRows = 0;
  // Optional so that the watch can be taken off for the undisturbed run and put on again for the
  // close.
  std::optional<testsupport::StepWatch> watch;
  watch.emplace(*form->cbook(), [&](int) {
    if (child("ProgressBar1")->isVisible() && child("CommandStop")->isVisible() &&
        !form->commands().runCommand([] {}))
      ++busyRows;
    // The click is made directly from within the row's callback, and the listing must end with
    // that row: rows stays at 5.
    if (++rows == kStopAt) child<QPushButton>("CommandStop")->click();
  });
  form->commands().actionNamed(QStringLiteral("menu_列表选定类型tvw1"))->trigger();
  EXPECT_EQ(rows, kStopAt);
  EXPECT_EQ(busyRows, kStopAt);
  EXPECT_TRUE(desktop.opened.isEmpty()) << "an outline cut short is not shown";
  EXPECT_FALSE(child("ProgressBar1")->isVisible());
  EXPECT_FALSE(form->statusBar().commandRun().busy());

  // Without a watch nothing interrupts, so the same command now has to finish and open its file.
  watch.reset();
  form->commands().actionNamed(QStringLiteral("menu_列表选定类型tvw1"))->trigger();
  ASSERT_EQ(desktop.opened.size(), 1);
  QFile written(desktop.opened[0].toLocalFile());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // Twelve books give 14 line ends, one of them being the line end added after the outline.
  EXPECT_EQ(QString::fromUtf8(written.readAll()).count(QStringLiteral("\r\n")), kManyBooks + 2);

  bool hiddenWithItsStore = false;
  rows = 0;
  watch.emplace(*form->cbook(), [&](int) {
    if (++rows != 2) return;
    form->close();
    hiddenWithItsStore = form->isHidden() && form->cbook() != nullptr;
  });
  form->commands().actionNamed(QStringLiteral("menu_列表选定类型tvw1"))->trigger();
  // The unload has already done away with the store this watch was attached to, so the watch is
  // told before it is ended itself.
  watch->storeGone();
  watch.reset();
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(hiddenWithItsStore);
  EXPECT_EQ(form->cbook(), nullptr) << "unloaded once the listing ended";
  // Still the one file of the second run, so the listing ended by the close opened nothing.
  EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(SearchBarTest, ZipBoxSetsTheFlagOfOtherKeptOverARestart) {
  start();
  auto* zip = child<QCheckBox>("Check1");
  EXPECT_EQ(zip->isChecked(), Modtree3::getZipAssign(QStringLiteral("Other")) == 1);
  // Brings the box to a known state, off, so that the next click turns it on whatever the start
  // value was.
  if (zip->isChecked()) zip->click();
  EXPECT_EQ(Modtree3::getZipAssign(QStringLiteral("Other")), 0);
  zip->click();
  EXPECT_EQ(Modtree3::getZipAssign(QStringLiteral("Other")), 1);
  form->close();
  form.reset();
  // The flag in memory would survive within this process, so it is cleared. The box can then be
  // checked after the restart only if the value was read back from the settings.
  Modtree3::setZipAssign(QStringLiteral("Other"), 0);
  form = ModUI::Main({});
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(child<QCheckBox>("Check1")->isChecked());
}

}  // namespace

}  // namespace manager
