// Bookmarks of the browser: Add Bookmark's prompt and texts, the bookmark
// list, going to a bookmark, renaming, deleting, and the list's own keys.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "foundation/mod_public.h"
#include "tests/browser/finding_fixture.h"
#include "toolkit/menu_table.h"
#include "toolkit/picture_box.h"

namespace browser {

namespace browsertest {
namespace {

using testsupport::ScriptedPrompter;

// Drives the same commands through the whole browser window. Bookmarks are added by the form's own
// pane, and the results are read back from three places: the library, the list widget and the
// first status panel.
class BrowserBookmarksTest : public BrowserFindingTest {
 protected:
  void SetUp() override {
    BrowserFindingTest::SetUp();
    startOnFinding();
  }
  toolkit::ReportListView* marks() const {
    return child<toolkit::ReportListView>(QStringLiteral("ListView3"));
  }
  QStringList names() const { return rows(QStringLiteral("ListView3")); }
  // The answer is queued before the call because addBookmark asks for the name while it runs.
  void add(qint32 id, const QString& name) {
    select(id);
    prompter.answer(name);
    form->bookmarks().addBookmark();
  }
  void list() { form->bookmarks().positionByBookmark(); }
  // The library behind the window, so a check on it does not depend on what the list shows.
  store::Library& store() const { return *form->cbooks(); }
  // Sets the state of every row, so rows with another name are deselected. A name that no row has,
  // such as QString(), clears the selection.
  void selectRow(const QString& name) {
    for (int i = 1; i <= marks()->count(); ++i) {
      marks()->item(i)->setSelected(marks()->item(i)->text() == name);
    }
  }
};

TEST_F(BrowserBookmarksTest, AddStoresTheSelectedNodeAndTheReadingPosition) {
  show(alphaOne);
  // With a text in front its caret is the reading position, so this 4 is what the bookmark has to
  // store.
  text()->setSelStart(4);
  prompter.answer(QStringLiteral("first"));
  form->bookmarks().addBookmark();
  ASSERT_EQ(prompter.inputs().size(), 1u);
  EXPECT_EQ(prompter.inputs()[0].prompt, "Please Enter a Bookmark Name");
  EXPECT_EQ(prompter.inputs()[0].title, "Enter");
  EXPECT_EQ(prompter.inputs()[0].defaultText, "");
  // The comma before `pos` is the full-width U+FF0C.
  EXPECT_EQ(panel1(), QString("bookmark<first>directed to ID=%1，pos=4").arg(alphaOne));
  EXPECT_EQ(store().IDByBookmark(QStringLiteral("first")), alphaOne);
  EXPECT_EQ(store().posByBookmark(QStringLiteral("first")), 4);

  // A class stores its own id; the last name is offered next.
  click(shelf);
  prompter.answer(QStringLiteral("a class"));
  form->bookmarks().addBookmark();
  // The second prompt offers the name given to the first.
  EXPECT_EQ(prompter.inputs()[1].defaultText, "first");
  EXPECT_EQ(store().IDByBookmark(QStringLiteral("a class")), shelf);

  // A name that exists keeps its target.
  add(beta, QStringLiteral("first"));
  EXPECT_EQ(panel1(), "bookmark<first>added failure.");
  EXPECT_EQ(store().IDByBookmark(QStringLiteral("first")), alphaOne);

  // A long name is stored cut to 20 characters, whole ones; the status
  // line shows it as typed.
  const QString longName = QStringLiteral("书签abcdefghijklmnopqrstuvw");  // 25 characters
  add(beta, longName);
  // The status text holds all 25 characters, although fewer are stored.
  EXPECT_EQ(panel1(), QString("bookmark<%1>directed to ID=%2，pos=%3")
                          .arg(longName)
                          .arg(beta)
                          .arg(form->bookView().readPos()));
  // The first 20 characters are the two Chinese ones and the letters a to r.
  EXPECT_EQ(store().IDByBookmark(longName.left(20)), beta);
  // A character beyond U+FFFF the cut would split is left out whole.
  add(word, QString(19, QLatin1Char('x')) + QStringLiteral("𝄞yz"));
  // The clef takes two UTF-16 units, here the 20th and 21st. A plain cut at 20 would keep half of
  // it, so the stored name ends after the 19 letters.
  EXPECT_EQ(store().IDByBookmark(QString(19, QLatin1Char('x'))), word);

  // Cancel adds nothing and empties the next default.
  const QString before = panel1();
  // Two cancels are needed: the first empties the remembered name, and only the prompt of the
  // second can show the empty default.
  prompter.answer(ScriptedPrompter::Cancel{});
  form->bookmarks().addBookmark();
  prompter.answer(ScriptedPrompter::Cancel{});
  form->bookmarks().addBookmark();
  EXPECT_EQ(prompter.inputs().back().defaultText, "");
  EXPECT_EQ(panel1(), before);
  list();
  // The four are "first", "a class", the cut long name and the 19 letters; the duplicate and the
  // cancels added none.
  EXPECT_EQ(marks()->count(), 4);
}

TEST_F(BrowserBookmarksTest, TheListShowsNamePathAndPositionAndGoesToTheNode) {
  add(alphaTwo, QStringLiteral("two"));
  // Written straight to the library, because selecting this node in the window would ask for its
  // class's password.
  ASSERT_TRUE(store().addBookmark(hidden, 7, QStringLiteral("secret")));
  show(beta);
  list();
  // The bookmark into the locked class is counted and listed too; only its path is left empty.
  EXPECT_EQ(panel1(), "2 bookmarks found.");
  EXPECT_TRUE(marks()->isVisible());
  // The list takes the place of the pane that was in front.
  EXPECT_FALSE(form->Picture3()->isVisible());
  EXPECT_EQ(marks()->columnHeader(1)->text(), "BookMark Name");
  EXPECT_EQ(marks()->columnHeader(2)->text(), " BookPath");
  EXPECT_EQ(marks()->columnHeader(3)->text(), "Position In Library");
  // "two" was added first, yet "secret" leads, so rows do not follow the order of adding. The row
  // numbers below rely on this.
  EXPECT_EQ(names(), (QStringList{"secret", "two"}));
  EXPECT_EQ(marks()->item(1)->subItem(1), "") << "its class is locked";
  EXPECT_EQ(marks()->item(2)->subItem(1), "Shelf/Sub/alpha two");

  // Going to it selects the node without showing it; Return shows it.
  selectRow(QStringLiteral("two"));
  form->menu_bm去到选定书签_Click();
  EXPECT_EQ(selectedId(), alphaTwo);
  EXPECT_EQ(panel1(), "Shelf/Sub/alpha two");
  EXPECT_TRUE(marks()->isVisible());
  form->menu_bm返回_Click();
  EXPECT_TRUE(text()->isVisible());
  // The text belongs to the node chosen in the list, not to beta, which was shown before the list
  // opened.
  EXPECT_EQ(text()->Text(), QStringLiteral("深 needle"));

  // A locked class asks its password on the way; refused, the selection
  // stays.
  list();
  selectRow(QStringLiteral("secret"));
  prompter.answer(QString());
  form->menu_bm去到选定书签_Click();
  EXPECT_EQ(selectedId(), alphaTwo);
  // The row is still selected after the refusal, so the same command can simply run again.
  prompter.answer(QStringLiteral("pw"));
  form->menu_bm去到选定书签_Click();
  EXPECT_EQ(selectedId(), hidden);
  EXPECT_TRUE(prompter.done());

  // A bookmark whose book is gone leaves the selection.
  ASSERT_TRUE(form->cbooks()->addBookmark(99999, 0, QStringLiteral("gone")));
  // The library accepts a bookmark to an id that no book has, so the case needs no deletion of a
  // book.
  list();
  selectRow(QStringLiteral("gone"));
  form->menu_bm去到选定书签_Click();
  EXPECT_EQ(selectedId(), hidden);

  // The list's wallpaper, when its target is in use.
  ModPublic::backPicTarget& wallpaper = ModPublic::backPicTargets[6];
  // The target table is global and outlives this test, so the entry is copied here and put back as
  // soon as the list has been filled.
  const ModPublic::backPicTarget saved = wallpaper;
  wallpaper.use = 1;
  wallpaper.pictureID = 302;
  list();
  wallpaper = saved;
  EXPECT_FALSE(marks()->backPicture().area.isEmpty());
}

TEST_F(BrowserBookmarksTest, RenameTakesTheNameAsTyped) {
  add(alphaOne, QStringLiteral("one"));
  add(beta, QStringLiteral("b"));
  list();
  selectRow(QStringLiteral("one"));
  prompter.answer(QStringLiteral("uno"));
  form->menu_bm标签改名_Click();
  EXPECT_EQ(prompter.inputs().back().prompt, "Please Enter a New Name");
  EXPECT_EQ(prompter.inputs().back().defaultText, "one");
  EXPECT_EQ(panel1(), "bookmark rename OK.");
  EXPECT_EQ(store().IDByBookmark(QStringLiteral("uno")), alphaOne);

  struct Case {
    QString typed;
    QString status;
  };
  // The bookmark's own name is accepted, while one held by another bookmark is refused. A name of
  // 21 characters is refused as well, whereas Add Bookmark would cut it to 20.
  const Case cases[] = {
      {QStringLiteral("uno"), "bookmark rename OK."},  // its own name
      {QStringLiteral("b"), "bookmark rename failure."},
      {QString(21, QLatin1Char('n')), "bookmark rename failure."},
  };
  for (const Case& c : cases) {
    selectRow(QStringLiteral("uno"));
    prompter.answer(c.typed);
    form->menu_bm标签改名_Click();
    EXPECT_EQ(panel1(), c.status) << c.typed.toStdString();
    // Holds after each case: a refused rename leaves the old name and its target in place.
    EXPECT_EQ(store().IDByBookmark(QStringLiteral("uno")), alphaOne);
  }
  EXPECT_TRUE(names().contains(QStringLiteral("uno")));

  // An empty answer ends it; no selected row is an error.
  selectRow(QStringLiteral("uno"));
  prompter.answer(ScriptedPrompter::Cancel{});
  form->menu_bm标签改名_Click();
  EXPECT_EQ(store().IDByBookmark(QStringLiteral("uno")), alphaOne);
  selectRow(QString());
  form->menu_bm标签改名_Click();
  // Only the beginning is compared, since the error's own text follows it.
  EXPECT_TRUE(panel1().startsWith("bookmark rename error: ")) << panel1().toStdString();
}

TEST_F(BrowserBookmarksTest, DeletionAsksAndCountsWhatItDeleted) {
  for (const char* name : {"a", "b", "c"}) add(beta, QString::fromLatin1(name));
  list();
  // Nothing selected: nothing deleted out of the listed total.
  selectRow(QString());
  prompter.answer(platform::ui::vbYes);
  // The question comes even when no row is selected.
  form->menu_bm删除选定_Click();
  EXPECT_EQ(prompter.boxes().back().prompt, "Are You Sure Need To Delete All Selected Bookmark?");
  EXPECT_EQ(prompter.boxes().back().title, "Select");
  EXPECT_EQ(panel1(), "0 bookmarks deleted, 3 bookmarks total.");

  selectRow(QStringLiteral("b"));
  prompter.answer(platform::ui::vbNo);
  form->menu_bm删除选定_Click();
  EXPECT_EQ(names().size(), 3);
  prompter.answer(platform::ui::vbYes);
  form->menu_bm删除选定_Click();
  EXPECT_EQ(names(), (QStringList{"a", "c"}));
  // The total counts the rows before the deletion: one of three, although two remain.
  EXPECT_EQ(panel1(), "1 bookmarks deleted, 3 bookmarks total.");
  EXPECT_EQ(store().IDByBookmark(QStringLiteral("b")), 0);

  // No to Delete All changes nothing; Yes deletes what the list shows.
  const QString before = panel1();
  prompter.answer(platform::ui::vbNo);
  form->menu_bm删除所有_Click();
  EXPECT_EQ(prompter.boxes().back().prompt, "Are You Sure Need To Delete All Bookmark?");
  EXPECT_EQ(names().size(), 2);
  EXPECT_EQ(panel1(), before);
  ASSERT_TRUE(store().delBookmark(QStringLiteral("a")));  // gone behind the list's back
  prompter.answer(platform::ui::vbYes);
  form->menu_bm删除所有_Click();
  EXPECT_TRUE(names().isEmpty());
  // "a" still had a row but was no longer in the library, so it counts in the total of 2 and not
  // among the deleted.
  EXPECT_EQ(panel1(), "1 bookmarks deleted, 2 bookmarks total.");
  // Fills the list from the library again, which shows that the bookmarks are gone there and not
  // only from the list.
  list();
  EXPECT_EQ(marks()->count(), 0);
}

// Each key runs its command once whether the menu's shortcut or the list
// takes it: the commands' prompts and the list's selection count them.
TEST_F(BrowserBookmarksTest, EachListKeyRunsItsCommandOnce) {
  for (const char* name : {"a", "b"}) add(alphaOne, QString::fromLatin1(name));
  show(beta);
  list();
  form->show();
  // Menu shortcuts work only in an active window, and the list's own keys only with the focus, so
  // both are set up before the first key.
  QApplication::setActiveWindow(form.get());
  marks()->setFocus();

  QTest::keyClick(marks(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(marks()->item(1)->isSelected() && marks()->item(2)->isSelected());

  prompter.answer(platform::ui::vbNo);
  QTest::keyClick(marks(), Qt::Key_Delete);
  // A command run twice would have asked a second time.
  EXPECT_EQ(prompter.boxes().size(), 1u);

  selectRow(QStringLiteral("a"));
  prompter.answer(ScriptedPrompter::Cancel{});
  QTest::keyClick(marks(), Qt::Key_N, Qt::ControlModifier);
  // Two prompts came from adding "a" and "b" and one from Ctrl+N; a rename run twice would make it
  // four.
  EXPECT_EQ(prompter.inputs().size(), 3u);

  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_G, Qt::ControlModifier}, std::pair{Qt::Key_Return, Qt::NoModifier}}) {
    // Moves the selection away from alphaOne first, so that arriving there proves the key worked.
    show(beta);
    list();
    selectRow(QStringLiteral("a"));
    marks()->setFocus();
    // Read after show(beta), which may move the index itself; going to the bookmark must then
    // leave it alone.
    const int before = form->navigation().selectionHistory()->writeIndex();
    QTest::keyClick(marks(), key, modifiers);
    EXPECT_EQ(selectedId(), alphaOne) << key;
    EXPECT_TRUE(marks()->isVisible()) << key;
    EXPECT_EQ(form->navigation().selectionHistory()->writeIndex(), before) << key;
  }
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Q, Qt::ControlModifier}, std::pair{Qt::Key_Escape, Qt::NoModifier}}) {
    list();
    selectRow(QStringLiteral("a"));
    // Goes to the node first, which leaves the list in front, so the key has something to return
    // from.
    form->menu_bm去到选定书签_Click();
    marks()->setFocus();
    QTest::keyClick(marks(), key, modifiers);
    EXPECT_TRUE(text()->isVisible()) << key;
    EXPECT_FALSE(marks()->isVisible()) << key;
  }
  EXPECT_TRUE(prompter.done());
}

TEST_F(BrowserBookmarksTest, TheRightButtonPopsUpTheBookmarkMenu) {
  list();
  form->show();
  QMenu* menu = toolkit::menuNamed(*form, QStringLiteral("menu_bmMenu"));
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* action : menu->actions()) {
    // Each entry becomes text, a bar and its shortcut, and a separator a dash. "Delete All|" ends
    // in the bar because it has no shortcut.
    entries << (action->isSeparator() ? QStringLiteral("-")
                                      : action->text() + '|' + action->shortcut().toString());
  }
  EXPECT_EQ(entries, (QStringList{"&Go To Selected Bookmark|Ctrl+G", "Re&name Bookmark|Ctrl+N",
                                  "&Return|Ctrl+Q", "-", "&Delete Selected|Del",
                                  "&Select All|Ctrl+A", "Delete All|"}));
  QTest::mouseClick(marks()->viewport(), Qt::RightButton, {}, QPoint(10, 10));
  // Checked while the menu is still up, so showing it must not block until the user chooses.
  EXPECT_TRUE(menu->isVisible());
  // An open pop-up would keep taking mouse and keyboard input, so it is closed before the test
  // ends.
  menu->hide();
}

}  // namespace
}  // namespace browsertest

}  // namespace browser
