/*
 * Drives the browser window through its tool bar, menus and tool windows and checks what the user
 * would see: the selected node, the status panel, the visible panes and the questions asked. A
 * test first starts the window on a library, then runs commands by key, by action or by calling
 * the click method. A command that opens a modal window blocks until that window closes, so
 * whileModal is armed before the command and looks at and closes the window from inside its event
 * loop. Answers to questions are likewise queued before the command that asks them.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "browser/form_browser_reader.h"
#include "platform/shell/desktop_opener.h"
#include "store/ctreebook.h"
#include "study/ui/form_question_bank.h"
#include "tests/browser/library_fixture.h"
#include "tests/support/recording_opener.h"
#include "toolkit/menu_table.h"
#include "tools/class_picker.h"
#include "tools/form_book_list.h"
#include "viewers/c_media_show.h"
#include "viewers/class_book_picker.h"
#include "viewers/form_thunmb.h"

namespace browser {

namespace {

using namespace browsertest;
using platform::ui::vbNo;
using platform::ui::vbYes;
using platform::ui::vbYesNo;

// Written as the tree table's bookType, this makes the study commands open without asking first.
constexpr qint32 kBookTypeTestPaper = 8192;

// A picker that answers what the test says and records what it was given.
class ScriptedPicker : public viewers::ClassBookPicker {
 public:
  // Takes the global picker's place for its own lifetime. Nested pickers must end in reverse
  // order, or the wrong one is put back.
  ScriptedPicker() : m_before(viewers::classBookPicker()) { viewers::setClassBookPicker(this); }
  ~ScriptedPicker() override { viewers::setClassBookPicker(m_before); }
  // Answers at once without a window, so menu_liblist_Click needs no whileModal while this picker
  // is installed.
  viewers::Pick pick(store::Library& store, qint32 preselectedId) override {
    given = &store;
    preselected = preselectedId;
    return {answer, QString()};
  }
  // 0 stands for no choice and leaves the tree's selection as it was.
  qint32 answer = 0;
  // Stays null until pick is called, which is how a test proves that the picker was not asked.
  store::Library* given = nullptr;
  qint32 preselected = -1;

 private:
  // Not owned; it has to outlive this object, whose destructor installs it again.
  viewers::ClassBookPicker* m_before;
};

class BrowserToolsTest : public BrowserLibraryTest {
 protected:
  // A failing ASSERT here returns from this helper only, so the calling test still goes on.
  void startOnBooks(const QByteArray& settings = {}) {
    startOn({makeLibrary()}, settings);
    ASSERT_NE(node(kRoot), nullptr);
  }
  QToolBar* toolbar() const { return child<QToolBar>(QStringLiteral("Toolbar1")); }
  QComboBox* combo4() const { return child<QComboBox>(QStringLiteral("Combo4")); }
  // Looked up afresh on each call and possibly null: pictureShown allows for that, a direct
  // picture1()->hide() does not.
  QWidget* picture1() const {
    return form->bookView().viewer()->getControl(QStringLiteral("picture1"));
  }
  bool pictureShown() const { return picture1() && picture1()->isVisible(); }

  // Runs `during` with the next modal window once its own event loop runs,
  // then closes it; `openedName` is its name ("?" for none), `opened` the
  // window while it lives.
  void whileModal(std::function<void(QWidget&)> during = {}) {
    // Clears the last window's results, so that a window that never comes cannot pass for the one
    // before. A wait that caught nothing must be ended with stopWaiting before the next one, since
    // `poll` is overwritten below.
    opened = nullptr;
    openedName.clear();
    const int outerLoops = QThread::currentThread()->loopLevel();
    // The form owns the timer. The callback holds a copy of `during`, but whatever `during`
    // captured by reference must live until the wait ends.
    poll = new QTimer(form.get());
    QObject::connect(poll, &QTimer::timeout, poll, [this, outerLoops, during] {
      QWidget* modal = QApplication::activeModalWidget();
      // A window can be the active modal one before its own loop runs. Armed at level 0, a tick
      // delivered by plain event processing still sees 0 and waits; a tick inside the window's
      // loop sees 1 and goes on.
      if (modal == nullptr || QThread::currentThread()->loopLevel() == outerLoops) return;
      // Stopped before `during` runs, because `during` may process events itself and a second tick
      // would then enter here again.
      stopWaiting();
      opened = modal;
      openedName = modal->objectName().isEmpty() ? QStringLiteral("?") : modal->objectName();
      if (during) during(*modal);
      // Ends the window's loop, so the command that opened it returns to the test.
      modal->close();
    });
    poll->start(5);
  }
  // Stops waiting for a modal window that did not come.
  void stopWaiting() {
    // The pointer turns null once the timer is deleted, so a call after the window was caught does
    // no harm.
    if (!poll) return;
    poll->stop();
    // Deletion is deferred because this also runs inside the timer's own timeout signal.
    poll->deleteLater();
  }

  QPointer<QTimer> poll;
  // Turns null when the window is destroyed, so comparing it after the command works only for
  // windows that outlive their closing.
  QPointer<QWidget> opened;
  // Empty after a command means that no modal window was caught since whileModal was last called.
  QString openedName;
};

// ---- The tool bar ----

TEST_F(BrowserToolsTest, TheToolBarHoldsItsTwelveItemsTipsPicturesAndTheSearchDropDown) {
  startRegistered();
  QStringList items;
  for (QAction* action : toolbar()->actions()) {
    QWidget* widget = toolbar()->widgetForAction(action);
    // The placeholder is noted by its width, such as "[40]", and skips the picture check below.
    if (widget && widget->objectName() == u"placeHolder") {
      items << QStringLiteral("[%1]").arg(widget->width());
      continue;
    }
    // A separator is listed by its key too, here "s1", but is left out of the picture check.
    items << action->data().toString();
    if (action->isSeparator()) continue;
    EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
  }
  EXPECT_EQ(items, (QStringList{"open", "up", "down", "fullview", "search", "options", "s1", "help",
                                "about", "quit", "[40]", "homepage"}));
  // The keys are also the object names of the actions, by which they are found below.
  const std::pair<const char*, const char*> tips[] = {
      {"open", "Open a old library"},
      {"up", "Go parent's class"},
      {"down", "Go parent's next class"},
      {"fullview", "View content in full screen or full window"},
      {"search", "Search class or title keyed in title textbox"},
      {"options", "Setup options"},
      {"help", "View User Manual"},
      {"about", "About the application ..."},
      {"quit", "Exit"},
      {"homepage", "Go to web for Quillmoor Book Library"},
  };
  for (const auto& [key, tip] : tips)
    EXPECT_EQ(child<QAction>(QString::fromLatin1(key))->toolTip(), QString::fromLatin1(tip));

  QAction* search = child<QAction>(QStringLiteral("search"));
  ASSERT_NE(search->menu(), nullptr);
  QStringList entries;
  for (QAction* entry : search->menu()->actions()) {
    // This tag is what Toolbar1_ButtonMenuClick goes by when an entry is chosen.
    EXPECT_EQ(entry->data().toString(), QStringLiteral("se"));
    entries << entry->text();
  }
  EXPECT_EQ(entries,
            (QStringList{"Search Title", "Search Class", "Search TextDoc", "Search AllDoc"}));
  auto* button = qobject_cast<QToolButton*>(toolbar()->widgetForAction(search));
  ASSERT_NE(button, nullptr);
  // In this mode a click on the button runs the search itself and only its arrow opens the menu.
  EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
}

// Each key, in any case, runs its command; keys of no button run nothing.
TEST_F(BrowserToolsTest, EachKeyRunsItsCommandAndAnyOtherKeyNothing) {
  startOnBooks("homePage=https://example.org/home\r\n");
  // Catches what would go to the desktop, so the home page is recorded and no real web browser
  // starts.
  testsupport::RecordingOpener opener;
  platform::shell::ScopedDesktopOpener scoped(opener);

  // Starts on a nested class and a known status text, so a key that wrongly ran a command would
  // show in one of the checks below.
  click(kDeep);
  form->showmsg(QStringLiteral("before"), 0);
  // "se" and "Search Title" are the tag and text of a drop-down entry and "s1" is the separator;
  // none of them is a button's key.
  for (const char* key : {"nothing", "s1", "", "se", "Search Title"}) {
    form->Toolbar1_ButtonClick(QString::fromLatin1(key));
  }
  EXPECT_EQ(selectedId(), kDeep);
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("before"));
  EXPECT_TRUE(prompter.prompts().isEmpty());
  EXPECT_TRUE(opener.opened.isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  form->Toolbar1_ButtonClick(QStringLiteral("UP"));
  EXPECT_EQ(selectedId(), kClassA);
  form->Toolbar1_ButtonClick(QStringLiteral("Down"));
  EXPECT_EQ(selectedId(), kDeep);

  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  form->Toolbar1_ButtonClick(QStringLiteral("open"));
  // No prompt had come before this point, so the first one belongs to "open"; value(0) gives an
  // empty string if there was none.
  EXPECT_EQ(prompter.prompts().value(0), QStringLiteral("Please select DB file of book Library."));

  // The search takes its words from Text1 and its mode from Combo4, so both are set before the
  // key.
  child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("Deep"));
  combo4()->setCurrentText(QStringLiteral("Search Class"));
  form->Toolbar1_ButtonClick(QStringLiteral("search"));
  EXPECT_TRUE(child(QStringLiteral("ListView2"))->isVisible());
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("3 records found."));

  click(kClassA);
  click(kUtf8Book);
  form->Toolbar1_ButtonClick(QStringLiteral("fullview"));
  ASSERT_NE(form->fullShow().reader(), nullptr);
  // The reader does not hold up the call that opens it, so the test closes it directly instead of
  // through whileModal.
  form->fullShow().reader()->close();

  tree()->setDropHighlight(node(kClassA));
  bool highlightWhileOpen = false;
  // Sampled while the dialog is up: the highlight must last until the dialog closes and be gone
  // only afterwards.
  whileModal([&](QWidget&) { highlightWhileOpen = tree()->dropHighlight() != nullptr; });
  form->Toolbar1_ButtonClick(QStringLiteral("options"));
  EXPECT_EQ(openedName, QStringLiteral("FormBroserParam"));
  EXPECT_TRUE(highlightWhileOpen);
  EXPECT_EQ(tree()->dropHighlight(), nullptr);

  whileModal();
  form->Toolbar1_ButtonClick(QStringLiteral("about"));
  EXPECT_EQ(openedName, QStringLiteral("programAbout"));

  form->Toolbar1_ButtonClick(QStringLiteral("homepage"));
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_EQ(opener.opened.front(), QUrl(QStringLiteral("https://example.org/home")));

  // Comes last because it hides the window and leaves it without a library.
  form->Toolbar1_ButtonClick(QStringLiteral("Quit"));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->cbooks(), nullptr);
}

// A click on the bar's button goes through the window's command runner:
// refused while another command runs.
TEST_F(BrowserToolsTest, ButtonsAndDropDownItemsRunAsCommandsOfTheWindow) {
  startOnBooks();
  click(kDeep);
  QAction* up = child<QAction>(QStringLiteral("up"));
  // The refused click is dropped, not put off: the selection is still the same after the outer
  // command has ended.
  form->runCommand([&] { up->trigger(); });
  EXPECT_EQ(selectedId(), kDeep);
  up->trigger();
  EXPECT_EQ(selectedId(), kClassA);

  child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("T"));
  QMenu* dropDown = child<QAction>(QStringLiteral("search"))->menu();
  // The first entry is "Search Title"; triggering it both sets the mode and runs the search.
  dropDown->actions().at(0)->trigger();
  EXPECT_EQ(combo4()->currentText(), QStringLiteral("Search Title"));
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("1 records found."));
}

// The tag decides, not the text: the same "Search Class" does nothing under "xx", but under "se"
// it sets Combo4 and searches.
TEST_F(BrowserToolsTest, ADropDownItemSetsTheModeAndSearchesItemsOfOtherTagsNothing) {
  startOnBooks();
  child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("Deep"));
  form->showmsg(QString(), 0);
  form->Toolbar1_ButtonMenuClick(QStringLiteral("xx"), QStringLiteral("Search Class"));
  EXPECT_EQ(combo4()->currentText(), QStringLiteral("Search Title"));
  EXPECT_EQ(form->statusRow().panelText(1), QString());
  EXPECT_FALSE(child(QStringLiteral("ListView2"))->isVisible());

  form->Toolbar1_ButtonMenuClick(QStringLiteral("se"), QStringLiteral("Search Class"));
  EXPECT_EQ(combo4()->currentText(), QStringLiteral("Search Class"));
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("3 records found."));
  EXPECT_TRUE(child(QStringLiteral("ListView2"))->isVisible());
}

// ---- Thumbnails ----

// On a book: the class's thumbnails with the book chosen; closed without a
// click, that book is shown again, the tree, title and status left as they
// are. On a class nothing is shown.
TEST_F(BrowserToolsTest, ThumbnailsOnABookShowItAgainAndOnAClassNothing) {
  startOnBooks();
  click(kPicture);
  // Puts the list in front and hides the picture, so the picture can be visible later only if the
  // command showed it again.
  form->bookView().showPane(child(QStringLiteral("ListView1")));
  picture1()->hide();
  form->showmsg(QStringLiteral("status"), 0);
  child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("title"));
  QStringList tags;
  qint32 chosen = 0;
  QString status;
  whileModal([&](QWidget& modal) {
    auto& thumb = dynamic_cast<viewers::FormThunmb&>(modal);
    // Read while the window is up and compared after it closes, so the closing itself must not
    // write a status.
    status = form->statusRow().panelText(1);
    chosen = thumb.selectID();
    for (auto* image : thumb.findChildren<viewers::ThumbImage*>()) tags << image->tag();
  });
  toolkit::actionNamed(*form, QStringLiteral("menu_浏览缩略图jpg"))->trigger();
  ASSERT_NE(form->toolWindows().fmThumb(), nullptr);
  // The window outlives its closing and stays with toolWindows, so the pointer is still valid
  // here.
  EXPECT_EQ(opened.data(), form->toolWindows().fmThumb());
  EXPECT_EQ(chosen, kPicture);
  EXPECT_TRUE(tags.contains(QString::number(kPicture)));
  EXPECT_TRUE(pictureShown());
  EXPECT_FALSE(bookList()->isVisible());
  EXPECT_EQ(selectedId(), kPicture);
  EXPECT_EQ(form->statusRow().panelText(1), status);
  EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("title"));

  // `chosen` still holds kPicture from the first run, so the 0 expected below has to come from
  // this second window.
  click(kClassA);
  picture1()->hide();
  whileModal(
      [&](QWidget& modal) { chosen = dynamic_cast<viewers::FormThunmb&>(modal).selectID(); });
  form->menu_浏览缩略图jpg_Click();
  EXPECT_NE(opened, nullptr);
  EXPECT_EQ(chosen, 0);
  EXPECT_FALSE(pictureShown());
  EXPECT_TRUE(bookList()->isVisible());
}

// A double click shows the picture at once while the window stays open; an
// event with another window's id changes nothing.
TEST_F(BrowserToolsTest, ADoubleClickShowsThePictureAtOnceAndAnotherWindowsEventNothing) {
  startOnBooks();
  click(kClassA);
  // `own`, `shownWhileOpen` and `shownForForeign` start as the opposite of what is expected, so
  // the test fails if the window never opens.
  bool foreign = false;
  bool own = false;
  bool shownWhileOpen = false;
  bool shownForForeign = true;
  whileModal([&](QWidget& modal) {
    auto& thumb = dynamic_cast<viewers::FormThunmb&>(modal);
    // The last argument reports whether a handler took the event; any window id other than the
    // form's must leave it false.
    thumb.showBookID.raise(form->windowId() + 1, kPicture, foreign);
    shownForForeign = pictureShown();
    thumb.showBookID.raise(form->windowId(), kPicture, own);
    shownWhileOpen = pictureShown() && modal.isVisible();
  });
  form->menu_浏览缩略图jpg_Click();
  EXPECT_FALSE(foreign);
  EXPECT_FALSE(shownForForeign);
  EXPECT_TRUE(own);
  EXPECT_TRUE(shownWhileOpen);
  // Showing the picture does not move the tree's selection, which stays on the class.
  EXPECT_EQ(selectedId(), kClassA);
}

// The refused ids are zero, a class, which is no book, and an id without a book to show.
TEST_F(BrowserToolsTest, ShowIDShowsABookAndAnswersFalseForNothing) {
  startOnBooks();
  EXPECT_TRUE(form->navigation().showID(kPicture));
  EXPECT_TRUE(pictureShown());
  for (const qint32 id : {qint32(0), qint32(kClassA), qint32(999)})
    EXPECT_FALSE(form->navigation().showID(id)) << id;
}

// ---- The picker ----

// Closed without a new choice the picker keeps the id it was given, whose
// node is selected again; a pick is selected in the tree without being
// shown.
TEST_F(BrowserToolsTest, ThePickersChoiceIsSelectedWithoutBeingShown) {
  startOnBooks();
  click(kClassA);
  whileModal();
  toolkit::actionNamed(*form, QStringLiteral("menu_liblist"))->trigger();
  EXPECT_EQ(opened.data(), &tools::Form书库列表::instance());
  EXPECT_EQ(tools::Form书库列表::instance().IDselected(), kClassA);
  EXPECT_EQ(selectedId(), kClassA);

  // From here to the end of the test the scripted picker replaces the real window used above.
  ScriptedPicker picker;
  picker.answer = kDeepBook;
  // Noted before the pick, so that a book shown by mistake would change the text compared below.
  const QString shownText = text()->Text();
  form->menu_liblist_Click();
  EXPECT_EQ(picker.given, form->cbooks());
  EXPECT_EQ(picker.preselected, kClassA);
  EXPECT_EQ(selectedId(), kDeepBook);
  EXPECT_EQ(text()->Text(), shownText);

  picker.answer = 0;
  form->menu_liblist_Click();
  EXPECT_EQ(selectedId(), kDeepBook);
}

// ---- The study windows ----

// On a library that is no question bank the user is asked first: No opens
// nothing, Yes the window on the selected node; a question bank opens it
// at once.
TEST_F(BrowserToolsTest, TheStudyWindowsAskOnALibraryThatIsNoQuestionBank) {
  startOnBooks();
  click(kClassA);
  prompter.answer(vbNo);
  // Armed although no window is expected: if one came it would be closed and fail the check,
  // instead of hanging the test.
  whileModal();
  toolkit::actionNamed(*form, QStringLiteral("menu_题库答题"))->trigger();
  stopWaiting();
  EXPECT_EQ(openedName, QString());
  ASSERT_EQ(prompter.boxes().size(), 1u);
  EXPECT_EQ(prompter.boxes()[0].prompt,
            QStringLiteral("The Libary Must be Quillmoor Quition Test Lib, Are you sure?"));
  EXPECT_EQ(prompter.boxes()[0].title, QStringLiteral("Select"));
  EXPECT_EQ(prompter.boxes()[0].style, vbYesNo);

  prompter.answer(vbYes);
  qint32 bookID = 0;
  whileModal(
      [&](QWidget& modal) { bookID = dynamic_cast<study::Form试题库答题&>(modal).bookID(); });
  form->menu_题库答题_Click();
  EXPECT_EQ(bookID, kClassA);

  prompter.answer(vbYes);
  whileModal();
  toolkit::actionNamed(*form, QStringLiteral("menu_试卷生成"))->trigger();
  EXPECT_EQ(openedName, QStringLiteral("Form出卷"));
  EXPECT_EQ(prompter.boxes().size(), 3u);

  // Set on the library already open, so the commands must read the type at each click. No answers
  // are queued below, and the count of boxes stays at 3.
  form->cbooks()->setTabProperty(QStringLiteral("tree"), QStringLiteral("bookType"),
                                 kBookTypeTestPaper);
  for (const auto& [entry, window] :
       {std::pair{"menu_题库答题", "Form试题库答题"}, std::pair{"menu_试卷生成", "Form出卷"}}) {
    whileModal();
    toolkit::actionNamed(*form, QString::fromUtf8(entry))->trigger();
    EXPECT_EQ(openedName, QString::fromUtf8(window));
  }
  EXPECT_EQ(prompter.boxes().size(), 3u);
}

// With no node selected the node commands open nothing; the study commands
// still ask first. A node whose record was deleted meanwhile counts as
// none.
TEST_F(BrowserToolsTest, WithoutASelectedRecordTheNodeCommandsOpenNothing) {
  startOnBooks();
  ScriptedPicker picker;
  // One wait covers all four commands, since none may open a window. Each study command gets its
  // own Yes because it asks before it looks at the selection.
  const auto runAll = [&] {
    whileModal();
    form->menu_浏览缩略图jpg_Click();
    form->menu_liblist_Click();
    prompter.answer(vbYes);
    form->menu_题库答题_Click();
    prompter.answer(vbYes);
    form->menu_试卷生成_Click();
    stopWaiting();
  };
  tree()->setSelectedNode(nullptr);
  runAll();
  EXPECT_EQ(openedName, QString());
  EXPECT_EQ(picker.given, nullptr);
  EXPECT_EQ(prompter.boxes().size(), 2u);
  EXPECT_EQ(form->toolWindows().fmThumb(), nullptr);

  click(kPicture);
  // Deletes the record but leaves its node selected in the tree, so the commands have to check the
  // library and not just the node.
  ASSERT_TRUE(form->cbooks()->deleteNRRecWithBT(kPicture));
  runAll();
  EXPECT_EQ(openedName, QString());
  EXPECT_EQ(picker.given, nullptr);
  // Two questions for each run, one per study command; the thumbnail and picker commands ask none.
  EXPECT_EQ(prompter.boxes().size(), 4u);
  EXPECT_EQ(selectedId(), kPicture);
}

// ---- The menus ----

TEST_F(BrowserToolsTest, OptionsShowsTheDialogModallyThenClearsTheDropHighlight) {
  startOnBooks();
  tree()->setDropHighlight(node(kDeep));
  whileModal();
  toolkit::actionNamed(*form, QStringLiteral("menu_设置参数"))->trigger();
  EXPECT_EQ(openedName, QStringLiteral("FormBroserParam"));
  EXPECT_EQ(tree()->dropHighlight(), nullptr);
}

// An action's visibility is a setting of its own, so the menus need not be opened to check it.
TEST_F(BrowserToolsTest, TheStudySubmenuIsShownAndTheIconSizesStayHidden) {
  startRegistered();
  EXPECT_TRUE(toolkit::menuNamed(*form, QStringLiteral("menu_其他dd"))->menuAction()->isVisible());
  EXPECT_FALSE(
      toolkit::menuNamed(*form, QStringLiteral("menu_图标大小zz"))->menuAction()->isVisible());
}

}  // namespace

}  // namespace browser
