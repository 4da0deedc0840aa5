/*
 * Exercises combining and title extraction in the library window and the file window, finding
 * controls by object name and clicking them as a user would. A search fills the list of the tab,
 * the selected rows are joined into one book or file, or their proposed titles are extracted,
 * edited and then applied as new names. Results are read from the status line, the list, the store
 * and the disk. Both windows are shared instances, so options a test changes stay changed until
 * something sets them back.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "store/ctreebook.h"
#include "tests/bulk_ui/form_driving.h"
#include "tests/store/library_fixture.h"
#include "tests/support/scripted_prompter.h"
#include "toolkit/report_list_view.h"

namespace {

using bulk::ui::BulkForm;
using bulk::ui::Form批量修改书库;
using bulk::ui::Form批量处理文件;

using bulkuitest::child;
using bulkuitest::click;
using bulkuitest::type;

const QString kTagOpen = QStringLiteral("~~~\u300A  ");
const QString kTagClose = QStringLiteral("  \u300B");

// Items of a ReportListView count from 1 to count(), unlike those of the Qt widgets in the next
// helper, which count from 0.
QStringList proposalTexts(toolkit::ReportListView& list) {
  QStringList t;
  for (int i = 1; i <= list.count(); ++i) t << list.item(i)->text();
  return t;
}

QStringList combineTexts(QListWidget& box) {
  QStringList t;
  for (int i = 0; i < box.count(); ++i) t << box.item(i)->text();
  return t;
}

// Positions count from 1 and must lie within the list, because QListWidget::item returns a null
// pointer outside it. The old selection is dropped first, so exactly the given rows are combined.
void selectRows(QListWidget& box, std::initializer_list<int> positions) {
  box.clearSelection();
  for (const int p : positions) box.item(p - 1)->setSelected(true);
}

// Picks an extraction mode as the user does.
void pickMode(BulkForm& form, const QString& mode) {
  // findText compares whole texts with their case, and the windows differ here: the library offers
  // "First 2 lines", the file window "First 2 Lines".
  const int index = form.Combo1(1).findText(mode);
  // A failed ASSERT returns from this helper only. The calling test goes on with the old mode, so
  // its later checks fail as well.
  ASSERT_GE(index, 0) << mode.toStdString();
  form.Combo1(1).setCurrentIndex(index);
  // setCurrentIndex doesn't emit activated, so the signal that starts the extraction is sent by
  // hand. This also works when the mode is already the current one.
  emit form.Combo1(1).activated(index);
}

// The index buttons are numbered 0 to 2: 0 puts the row number before the title ("1_title"), 1
// puts it after ("title_1") and 2 takes it off again.
void releaseLeft(BulkForm& form, int button) {
  QTest::mouseClick(&child<QPushButton>(form, QString("Command41(%1)").arg(button).toLatin1()),
                    Qt::LeftButton);
}

class CombineLibraryTest : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    docs = book.insertPathBT("Docs", 1);
    form.setCbook(book);
    form.setBooklxid(docs);
    form.show();
    form.SSTab1().setCurrentIndex(13);
  }
  void TearDown() override {
    form.close();
    LibraryTest::TearDown();
  }
  QString textOf(qint32 id) { return book.getTextNR(id); }
  Form批量修改书库& form = Form批量修改书库::instance();
  qint32 docs = 0;
};

TEST_F(CombineLibraryTest, ControlsOfBothTabs) {
  struct Case {
    const char* name;
    const char* text;
    const char* tip;
  };
  for (const Case& k : std::vector<Case>{
           {"Command34", "Search Type", "Search Docs with limited doc type"},
           {"Command35", "Combine Docs", "Combine selected docs to a new doc inside lib"},
           {"Command38", "Search Type", "Search docs with limited doc type"},
           {"Command39", "Extract Title", "Do Extract for selected docs inside  lib"},
           {"Command40", "Replace-\u3009", "replace titles for all docs with find/replace right"},
           {"Command41(1)", "Ins Idx aft", "Insert index after title"},
           {"Command36(0)", "Full Sel", "Select all docs in listview"}}) {
    EXPECT_EQ(child<QPushButton>(form, k.name).text(), QString::fromUtf8(k.text)) << k.name;
    EXPECT_EQ(child<QPushButton>(form, k.name).toolTip(), k.tip) << k.name;
  }
  EXPECT_EQ(child<QLineEdit>(form, "Text29").text(), "txt");
  EXPECT_EQ(child<QLineEdit>(form, "Text30").text(), "");
  EXPECT_EQ(child<QLineEdit>(form, "Text32").text(), "src");
  EXPECT_EQ(child<QLineEdit>(form, "Text33").text(), "new");
  EXPECT_TRUE(child<QCheckBox>(form, "Check15").isChecked());
  EXPECT_FALSE(child<QCheckBox>(form, "Check9").isChecked());
  EXPECT_FALSE(child<QCheckBox>(form, "Check10").isChecked());
  EXPECT_EQ(child<QCheckBox>(form, "Check9").toolTip(), "Delete src docs after combination");
  EXPECT_EQ(form.Text34().toolTip(), "max length of title in character");
  // Command37 chooses a target file and is found in the file window. The library combines into a
  // book named in Text30 and has no such button.
  EXPECT_EQ(form.findChild<QPushButton*>("Command37"), nullptr);
}

// The same selection (positions 2, 5 and 6) is numbered 1, 2, 3 here; the
// overwrite refused changes nothing, deletes nothing and shows no success;
// a new title equal to a joined book keeps the combined book.
TEST_F(CombineLibraryTest, CombineNumbersBySelectionAndKeepsWhatItMust) {
  std::vector<qint32> ids;
  for (const char* t : {"p1", "p2", "p3", "p4", "p5", "p6"}) {
    ids.push_back(book.insertText(docs, t, QString("text ") + t));
  }
  // This book lies in a class below Docs. The search must report 6 and not 7, which shows that the
  // combine search stays in the chosen class.
  book.insertText(book.insertPathBT("Lower", docs), "deep", "x");
  type(form, "Text30", "");
  // The missing name is reported before the missing selection: with neither given, the message
  // asks for the name.
  click(form, "Command35");
  EXPECT_EQ(form.statusText(), "Please select a new doc name to combine to first.");
  // The spaces round the name are trimmed, so the book is later found as "All". With no search
  // made yet, the name alone isn't enough to combine.
  type(form, "Text30", "  All  ");
  click(form, "Command35");
  EXPECT_EQ(form.statusText(), "No available docs to process.");
  click(form, "Command34");
  EXPECT_EQ(form.statusText(), "6 docs searched.");
  EXPECT_EQ(combineTexts(form.List1()), (QStringList{"p1", "p2", "p3", "p4", "p5", "p6"}));
  selectRows(form.List1(), {2, 5, 6});
  click(form, "Command35");
  EXPECT_EQ(form.statusText(), "selected docs combined to <All>.");
  const qint32 all = book.findNrBT(docs, "All", "txt");
  ASSERT_NE(all, 0);
  // Each part is a numbered heading with the book's title, an empty line, the text and another
  // empty line. The numbers run 1, 2, 3 over the selection, although the rows are 2, 5 and 6.
  EXPECT_EQ(textOf(all), kTagOpen + "1" + kTagClose + "p2\r\n\r\ntext p2\r\n\r\n" + kTagOpen + "2" +
                             kTagClose + "p5\r\n\r\ntext p5\r\n\r\n" + kTagOpen + "3" + kTagClose +
                             "p6\r\n\r\ntext p6\r\n\r\n");

  child<QCheckBox>(form, "Check9").setChecked(true);
  // A marker text in the status line shows afterwards that the refused run reported nothing at
  // all.
  form.showStatus("before");
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbNo);
    click(form, "Command35");
    EXPECT_EQ(prompter.prompts(), QStringList{"Doc exist, overwrite it?"});
  }
  EXPECT_EQ(form.statusText(), "before");
  // Deleting the sources is switched on at this point, so this proves that refusing the overwrite
  // also holds back the deletion.
  for (const qint32 id : ids) EXPECT_NE(book.BTByID(id), "") << id;

  // The target is now itself one of the selected sources, p5 at ids[4]. The selection 2, 5, 6
  // still stands from the first run.
  type(form, "Text30", "p5");
  child<QCheckBox>(form, "Check15").setChecked(false);
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbYes);
    click(form, "Command35");
  }
  EXPECT_EQ(form.statusText(), "selected docs combined to <p5>.");
  // With Check15 off, heading and title are both left out and just the texts are joined. The old
  // text of p5 is still in the result, so it was read before the book was overwritten.
  EXPECT_EQ(textOf(ids[4]), "text p2\r\n\r\ntext p5\r\n\r\ntext p6\r\n\r\n");
  // BTByID gives an empty title for a book that is gone. The sources p2 and p6 are deleted, p5
  // stays as the target, and p1 was not selected.
  EXPECT_EQ(book.BTByID(ids[1]), "");
  EXPECT_EQ(book.BTByID(ids[5]), "");
  EXPECT_EQ(book.BTByID(ids[0]), "p1");
  // The window is shared with later tests, so both boxes go back to their defaults.
  child<QCheckBox>(form, "Check9").setChecked(false);
  child<QCheckBox>(form, "Check15").setChecked(true);

  // Another tab's search replaces the work list: the combine list's rows
  // no longer name books.
  click(form, "Command38");
  selectRows(form.List1(), {1});
  click(form, "Command35");
  EXPECT_EQ(form.statusText(), "No available docs to process.");
}

// An "htm" book gets an empty proposal; Max Len 10 cuts; the tag modes ask
// their question; the index buttons answer the left button's release only;
// applying twice counts the same titles again.
TEST_F(CombineLibraryTest, ExtractEditAndApplyTitles) {
  const qint32 a = book.insertText(docs, "a", "\r\nChapter one of many\r\nSecond: line\r\n");
  const qint32 page = book.insertBinData(docs, "page", "<p>x</p>", 8, "htm");
  form.SSTab1().setCurrentIndex(14);
  type(form, "Text31", "*");
  click(form, "Command38");
  EXPECT_EQ(form.statusText(), "2 docs searched.");
  toolkit::ReportListView& list = form.lvws(13);
  EXPECT_EQ(proposalTexts(list), (QStringList{"a", "page"}));
  EXPECT_EQ(list.columnHeader(1)->text(), "New Title");
  EXPECT_EQ(list.columnHeader(2)->text(), "Old Title");
  EXPECT_EQ(list.columnHeader(3)->text(), "Old Size");
  EXPECT_EQ(list.item(2)->tag(), QString::number(page));

  form.Text34().setText("10");
  pickMode(form, "Line 1");
  // The cut counts characters, the space included: "Chapter" is 7, the space 8, and "on" fills up
  // to 10.
  EXPECT_EQ(proposalTexts(list), (QStringList{"Chapter on", ""}));
  form.Text34().setText("-1");
  pickMode(form, "First 2 lines");
  EXPECT_EQ(proposalTexts(list), (QStringList{"Chapter on", ""}));
  form.Text34().setText("60");
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(QString(":")).answer(QString());
    pickMode(form, "Before Tag String");
    // The tag mode takes what stands before the first ":" as it is. The leading line break and the
    // one between the lines stay in, unlike in the line modes.
    EXPECT_EQ(proposalTexts(list), (QStringList{"\r\nChapter one of many\r\nSecond", ""}));
    pickMode(form, "After Tag String");
    EXPECT_EQ(prompter.prompts(),
              (QStringList{"Please Enter Tag String:", "Please Enter Tag String:"}));
  }
  pickMode(form, "Line 2");
  EXPECT_EQ(proposalTexts(list), (QStringList{"Second: line", ""}));

  // Keyboard and other buttons leave the index alone.
  QPushButton& before = child<QPushButton>(form, "Command41(0)");
  before.setFocus();
  QTest::keyClick(&before, Qt::Key_Space);
  QTest::mouseClick(&before, Qt::RightButton);
  EXPECT_EQ(proposalTexts(list), (QStringList{"Second: line", ""}));
  releaseLeft(form, 0);
  // The number is the row's position in the list, and a row with an empty proposal gets one too.
  EXPECT_EQ(proposalTexts(list), (QStringList{"1_Second: line", "2_"}));
  // An index is already there, in front of the title, and that is enough to refuse a second one
  // behind it. Button 2 has to take it off first.
  releaseLeft(form, 1);
  EXPECT_EQ(form.statusText(), "Index existed.");
  releaseLeft(form, 2);
  EXPECT_EQ(proposalTexts(list), (QStringList{"Second: line", ""}));
  releaseLeft(form, 2);
  EXPECT_EQ(form.statusText(), "No index now.");

  type(form, "Text32", "Second");
  type(form, "Text33", "2nd");
  click(form, "Command40");
  EXPECT_EQ(form.statusText(), "replaceing finished.");
  // Replacing changes the proposals in the list. The books get them when the rows are selected and
  // Command39 is clicked.
  click(form, "Command36(2)");
  click(form, "Command39");
  EXPECT_EQ(form.statusText(), "2 docs renamed.");
  EXPECT_EQ(book.BTByID(a), "2nd: line");
  // The list keeps showing the old title in its second column after the book has been renamed.
  EXPECT_EQ(list.item(1)->subItem(1), "a");
  click(form, "Command39");
  // section(' ', 1) drops the first word, the count, so the wording alone is compared.
  EXPECT_EQ(form.statusText().section(' ', 1), "docs renamed.");
}

class CombineFilesWindowTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    form.show();
    form.text1().setEditText(path("books/novel"));
  }
  void TearDown() override { form.close(); }
  // Lists plain files without sub-folders, sorted by name, so that the result can be compared with
  // a fixed list.
  QStringList filesIn(const QString& folder) {
    return QDir(path(folder)).entryList(QDir::Files, QDir::Name);
  }
  Form批量处理文件& form = Form批量处理文件::instance();
};

// The search proposes novel.txt beside the folder; positions 2, 5 and 6 of
// the list number the parts 2, 5 and 6; No to the overwrite changes nothing.
TEST_F(CombineFilesWindowTest, CombineNumbersByListPosition) {
  for (int i = 1; i <= 6; ++i)
    writeFile(QString("books/novel/c%1.txt").arg(i), "ch" + QByteArray::number(i));
  // A file in a sub-folder must not be picked up: the search reports 6, not 7.
  writeFile("books/novel/deeper/c7.txt", "no");
  EXPECT_EQ(child<QPushButton>(form, "Command37").toolTip(), "Select a new file combined to");
  EXPECT_EQ(child<QPushButton>(form, "Command35").text(), "Do Combine");
  // The search fills in a target while this box is empty. It is cleared because the shared window
  // may still hold a name from before.
  type(form, "Text30", "");
  click(form, "Command34");
  EXPECT_EQ(form.statusText(), "6 files searched.");
  EXPECT_EQ(child<QLineEdit>(form, "Text30").text(), path("books/novel.txt"));
  selectRows(form.List1(), {2, 5, 6});
  click(form, "Command35");
  EXPECT_EQ(form.statusText(),
            "Selected files combined to <" + path("books/novel.txt") + ">\u3002");
  // The headings carry the list positions 2, 5 and 6, where the library window counts 1, 2, 3. The
  // part titles come without ".txt", and the file ends with one more line break than the library's
  // book.
  EXPECT_EQ(QString::fromUtf8(readFile(path("books/novel.txt"))),
            kTagOpen + "2" + kTagClose + "c2\r\n\r\nch2\r\n\r\n" + kTagOpen + "5" + kTagClose +
                "c5\r\n\r\nch5\r\n\r\n" + kTagOpen + "6" + kTagClose + "c6\r\n\r\nch6\r\n\r\n\r\n");
  form.showStatus("before");
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbNo);
    selectRows(form.List1(), {1});
    click(form, "Command35");
  }
  EXPECT_EQ(form.statusText(), "before");
  // The refused run had row 1 selected. Had it written anything, the file would hold ch1 and no
  // longer ch5.
  EXPECT_TRUE(readFile(path("books/novel.txt")).contains("ch5"));
  // A name typed by the user is never replaced by a search.
  type(form, "Text30", "mine.txt");
  click(form, "Command34");
  EXPECT_EQ(child<QLineEdit>(form, "Text30").text(), "mine.txt");
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(QString());
    click(form, "Command37");
    EXPECT_EQ(prompter.prompts(), QStringList{"Please Select A File To Save Data."});
  }
  EXPECT_EQ(child<QLineEdit>(form, "Text30").text(), "mine.txt");
}

// Extract "First 2 Lines", index, apply; the second apply renames nothing;
// a file removed after the search gets an empty proposal and stays gone.
TEST_F(CombineFilesWindowTest, ExtractIndexAndRename) {
  writeFile("books/novel/a.txt", "Title A\r\nmore\r\n");
  writeFile("books/novel/b.v1.TXT", "Title B\r\n");
  writeFile("books/novel/c.txt", "Title C\r\n");
  form.SSTab1().setCurrentIndex(14);
  EXPECT_EQ(child<QLineEdit>(form, "Text32").text(), "src string ");
  EXPECT_EQ(child<QLineEdit>(form, "Text33").text(), "replace string ");
  EXPECT_EQ(child<QPushButton>(form, "Command41(1)").text(), "Ins Idx After");
  click(form, "Command38");
  EXPECT_EQ(form.statusText(), "3 files searched.");
  toolkit::ReportListView& list = form.lvws(13);
  // The first proposals are the file names without extension, with the inner dot of "b.v1" turned
  // into an underscore. The search also takes ".TXT" in capitals.
  EXPECT_EQ(proposalTexts(list), (QStringList{"a", "b_v1", "c"}));
  EXPECT_EQ(list.columnHeader(3)->text(), "File Name");
  EXPECT_EQ(list.columnHeaderCount(), 4);
  EXPECT_EQ(list.item(2)->tag(), path("books/novel/b.v1.TXT"));
  // The file vanishes after the search, so its row stays in the list with a path that can't be
  // read any more.
  QFile::remove(path("books/novel/c.txt"));
  form.Text34().setText("60");
  pickMode(form, "First 2 Lines");
  // Two lines are joined by a space. A file with a single line gives just that line, and the
  // vanished file gives an empty proposal.
  EXPECT_EQ(proposalTexts(list), (QStringList{"Title A more", "Title B", ""}));
  list.item(2)->setText("b_v1");
  releaseLeft(form, 1);
  EXPECT_EQ(proposalTexts(list), (QStringList{"Title A more_1", "b_v1_2", "_3"}));
  click(form, "Command36(2)");
  click(form, "Command39");
  EXPECT_EQ(form.statusText(), "2 files renamed.");
  // The index is part of the new name, and b.v1.TXT ends up with the extension ".txt". The third
  // row had no file left to rename, so two are counted and no "_3.txt" appears.
  EXPECT_EQ(filesIn("books/novel"), (QStringList{"Title A more_1.txt", "b_v1_2.txt"}));
  click(form, "Command39");
  // The files already carry the proposed names, so nothing is renamed or counted. The library
  // window's second apply does count its books again.
  EXPECT_EQ(form.statusText(), "0 files renamed.");
}

}  // namespace
