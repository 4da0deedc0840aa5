// The bookmark pane driven alone, over a library of its own: the window
// around it records what it is asked to do.

#include "browser/bookmark_pane.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "platform/error.h"
#include "store/ctreebook.h"
#include "tests/support/library_writer.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/report_list_view.h"

namespace browser {

namespace {

// A window made of plain fields: a test sets what it reports (selection, position, read-only), and
// what the pane asks of it is kept as text in `calls`. The entries stay in the order of the
// requests, so a test can check the sequence as well as the content.
class RecordingWindow : public BookmarkPane::Window {
 public:
  ctreebook& store() override { return books; }
  qint32 selectedNodeId() override {
    // An id of 0 means no selection. Throwing lets a test see how the pane reports the error.
    if (selected == 0) throw platform::Error(QStringLiteral("no node is selected"));
    return selected;
  }
  qint32 readPos() override { return pos; }
  bool refusedReadOnly() override { return readOnly; }
  QString writeRefusal() override { return {}; }
  void showmsg(const QString& text) override { calls << text; }
  void goToNode(qint32 id) override { calls << QStringLiteral("go %1").arg(id); }
  void showSelectedNode() override { calls << QStringLiteral("back"); }
  void showList(QWidget&) override { calls << QStringLiteral("list"); }
  void popUpMenu(const QPoint&) override { calls << QStringLiteral("menu"); }
  // Runs the command at once, so its effects are recorded by the time a simulated key press
  // returns.
  void runCommand(const std::function<void()>& command) override { command(); }

  ctreebook books;
  qint32 selected = 0;
  qint32 pos = 0;
  bool readOnly = false;
  QStringList calls;
};

class BookmarkPaneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const QString file = path(QStringLiteral("Books.ebl"));
    {
      // The inner scope ends the writer before the store opens the same file.
      testsupport::LibraryWriter lib(file);
      book = lib.addBook(1, QStringLiteral("T"), QByteArray("text"));
    }
    ASSERT_TRUE(window.books.openDB(file));
    list.resize(400, 200);
    for (const char* header : {"BookMark Name", " BookPath", "Position In Library"}) {
      list.addColumnHeader(QString::fromLatin1(header));
    }
  }
  void TearDown() override { window.books.closeDB(); }
  // Prepares selection, position and answer before the call, because the pane reads all of them
  // while addBookmark runs. An `id` of 0 makes the selection fail.
  void add(qint32 id, qint32 pos, const QString& name) {
    window.selected = id;
    window.pos = pos;
    prompter.answer(name);
    pane.addBookmark();
  }
  QStringList names() {
    QStringList texts;
    // Rows are numbered from 1.
    for (int i = 1; i <= list.count(); ++i) texts << list.item(i)->text();
    return texts;
  }

  testsupport::ScriptedPrompter prompter;
  RecordingWindow window;
  toolkit::ReportListView list;
  // Declared after `list` and `window`, which it is given: members are built in this order and
  // destroyed in reverse, so both outlive the pane.
  BookmarkPane pane{list, window, nullptr, nullptr};
  qint32 book = 0;
};

// The steps share one pane and build on each other: the bookmark stored first makes the second add
// a duplicate, and its name is the default offered there.
TEST_F(BookmarkPaneTest, AddOffersTheLastAnswerAndStoresTheSelectionAndPosition) {
  add(book, 7, QStringLiteral("first"));
  // The comma before `pos` is the full-width U+FF0C; an ASCII comma would not match.
  EXPECT_EQ(window.calls.last(), QString("bookmark<first>directed to ID=%1，pos=7").arg(book));
  EXPECT_EQ(window.books.IDByBookmark(QStringLiteral("first")), book);
  EXPECT_EQ(pane.lastBookmarkName(), QStringLiteral("first"));

  // The same name again fails; no selection is an error; Cancel adds
  // nothing and is offered next.
  add(1, 0, QStringLiteral("first"));
  EXPECT_EQ(prompter.inputs().back().defaultText, QStringLiteral("first"));
  EXPECT_EQ(window.calls.last(), QStringLiteral("bookmark<first>added failure."));
  add(0, 0, QStringLiteral("second"));
  // The exception thrown by selectedNodeId ends as a status text after the name and does not leave
  // addBookmark.
  EXPECT_EQ(window.calls.last(), QStringLiteral("bookmark<second>error: no node is selected"));
  // Counted beforehand, to show that the empty answer below adds no status text either.
  const auto shown = window.calls.size();
  add(book, 0, QString());
  EXPECT_EQ(window.calls.size(), shown);
  EXPECT_EQ(pane.lastBookmarkName(), QString());

  // A read-only library asks nothing.
  window.readOnly = true;
  const auto asked = prompter.inputs().size();
  // No answer is queued here: the read-only check has to come before the prompt.
  pane.addBookmark();
  EXPECT_EQ(prompter.inputs().size(), asked);
}

TEST_F(BookmarkPaneTest, TheListShowsTheBookmarksAndGoesToTheSelectedOnesNode) {
  add(book, 3, QStringLiteral("one"));
  add(1, 0, QStringLiteral("two"));
  // Drops the status texts of the two adds, so the comparison below can be exact.
  window.calls.clear();
  pane.positionByBookmark();
  EXPECT_EQ(window.calls, (QStringList{"list", "2 bookmarks found."}));
  EXPECT_EQ(names(), (QStringList{"one", "two"}));

  window.calls.clear();
  pane.goToSelected();  // no row selected
  EXPECT_TRUE(window.calls.isEmpty());
  list.item(1)->setSelected(true);
  pane.goToSelected();
  // The path is shown first, then the window is asked to go to the node.
  EXPECT_EQ(window.calls, (QStringList{list.item(1)->subItem(1), QString("go %1").arg(book)}));
}

// Each key the list maps runs its command once; other keys run none.
TEST_F(BookmarkPaneTest, TheListsKeysAndRightButtonRunTheirCommands) {
  add(book, 0, QStringLiteral("one"));
  pane.positionByBookmark();
  // Return and Ctrl+G need a selected row to have a node to go to.
  list.item(1)->setSelected(true);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString call;  // the window's record, or the prompt asked
    // Set only for keys that open a prompt; prompter.done() after the loop shows that these
    // answers were used up.
    std::optional<testsupport::ScriptedPrompter::Answer> answer = {};
  };
  // Modifiers have to match exactly: Ctrl+Q returns but Ctrl+Shift+Q does nothing, and G works
  // only with Ctrl. Delete is answered with No, so the row is still there for the rename that
  // follows.
  const Case cases[] = {
      {Qt::Key_Escape, Qt::NoModifier, "back"},
      {Qt::Key_Q, Qt::ControlModifier, "back"},
      {Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, ""},
      {Qt::Key_Return, Qt::NoModifier, QString("go %1").arg(book)},
      {Qt::Key_G, Qt::ControlModifier, QString("go %1").arg(book)},
      {Qt::Key_G, Qt::NoModifier, ""},
      {Qt::Key_Delete, Qt::NoModifier, "Are You Sure Need To Delete All Selected Bookmark?",
       platform::ui::vbNo},
      {Qt::Key_N, Qt::ControlModifier, "Please Enter a New Name", QString()},
  };
  for (const Case& c : cases) {
    window.calls.clear();
    if (c.answer) prompter.answer(*c.answer);
    const auto prompts = prompter.prompts().size();
    QTest::keyClick(&list, c.key, c.modifiers);
    // Keeps the "back" and "go" records, drops status texts such as the path shown on the way to a
    // node, and appends the prompts asked since the key press. A command run twice would leave two
    // entries and fail the comparison.
    const QStringList run = window.calls.filter(QRegularExpression(QStringLiteral("^(back|go )"))) +
                            prompter.prompts().mid(prompts);
    EXPECT_EQ(run, c.call.isEmpty() ? QStringList() : QStringList{c.call})
        << c.key << " " << c.modifiers.toInt();
  }
  EXPECT_TRUE(prompter.done());
  window.calls.clear();
  // Sent to the viewport, which is where a scroll area receives its mouse events.
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(window.calls, QStringList{"menu"});
}

// Delete Selected deletes the selected rows' bookmarks; Delete All every
// listed one, then clears the list.
TEST_F(BookmarkPaneTest, DeletingCountsTheRowsDeletedAndListed) {
  // Three names for one book: only the name has to be unique, not the target.
  for (const char* name : {"a", "b", "c"}) add(book, 0, QString::fromLatin1(name));
  pane.positionByBookmark();
  prompter.answer(platform::ui::vbYes);
  pane.deleteSelected();
  // With no row selected the question is still asked, and Yes deletes nothing out of the three
  // listed.
  EXPECT_EQ(window.calls.last(), QStringLiteral("0 bookmarks deleted, 3 bookmarks total."));
  // Row 2 is "b", which leaves "a" and "c".
  list.item(2)->setSelected(true);
  prompter.answer(platform::ui::vbYes);
  pane.deleteSelected();
  EXPECT_EQ(names(), (QStringList{"a", "c"}));
  EXPECT_EQ(window.books.IDByBookmark(QStringLiteral("b")), 0);

  prompter.answer(platform::ui::vbNo);
  pane.deleteAll();
  EXPECT_EQ(names(), (QStringList{"a", "c"}));
  prompter.answer(platform::ui::vbYes);
  pane.deleteAll();
  EXPECT_EQ(list.count(), 0);
  // The total is the number of rows listed before the deletion, so it reads 2 although the list is
  // now empty.
  EXPECT_EQ(window.calls.last(), QStringLiteral("2 bookmarks deleted, 2 bookmarks total."));
}

}  // namespace

}  // namespace browser
