/*
 * Tests the tabs that rename books in a library and files or folders on disk. A preview button
 * fills a tab's list with the new names, and a separate Do button writes them, so many checks look
 * only at the list and others go on to the store or the file system. The windows are shared
 * instances that the fixtures point at fresh data, and within a test the typed settings carry over
 * from one step to the next, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "store/ctreebook.h"
#include "tests/bulk_ui/form_driving.h"
#include "tests/store/library_fixture.h"
#include "toolkit/report_list_view.h"

namespace {

using bulk::ui::Form批量修改书库;
using bulk::ui::Form批量处理文件;

using bulkuitest::child;
using bulkuitest::click;
using bulkuitest::type;

// Reads one column from top to bottom. Rows count from 1; column 0 is the item's own text and
// higher numbers are its sub items. Column headers count from 1, so column 3 here stands under
// columnHeader(4).
QStringList column(toolkit::ReportListView& list, int col) {
  QStringList t;
  for (int i = 1; i <= list.count(); ++i) {
    t << (col == 0 ? list.item(i)->text() : list.item(i)->subItem(col));
  }
  return t;
}

class LibraryTabsTest : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    docs = book.insertPathBT("Docs", 1);
    form.setCbook(book);
    form.setBooklxid(docs);
    form.show();
  }
  void TearDown() override {
    form.close();
    LibraryTest::TearDown();
  }
  Form批量修改书库& form = Form批量修改书库::instance();
  qint32 docs = 0;
};

// Later tests lean on several of these values without typing them, such as "index" in Text7 and
// "0000" in Text6 for the replacing.
TEST_F(LibraryTabsTest, ControlsHaveTheirTextsAndDefaults) {
  struct Case {
    const char* name;
    const char* text;
  };
  for (const Case& k : std::vector<Case>{{"Text2", "txt"},
                                         {"Text3", "htm"},
                                         {"Text24", "4"},
                                         {"Text5", "_"},
                                         {"Text7", "index"},
                                         {"Text6", "0000"},
                                         {"Text14", "index"},
                                         {"Text13", "0000"},
                                         {"Text18", "a"},
                                         {"Text19", "1"},
                                         {"Text28", "4"},
                                         {"Text36", ""}}) {
    EXPECT_EQ(child<QLineEdit>(form, k.name).text(), k.text) << k.name;
  }
  for (const Case& k : std::vector<Case>{{"Command46", "Search Org"},
                                         {"Command1", "Change Type"},
                                         {"Command3", "Rename in List"},
                                         {"Command12", "Cut Before"},
                                         {"Command11", "Cut After"},
                                         {"Command24", "Rename Doc"},
                                         {"Command4", "Replace in List"},
                                         {"Command42", "Search Class"},
                                         {"Command20", "Rename in List"},
                                         {"Command9", "Rename in Lib"}}) {
    EXPECT_EQ(child<QPushButton>(form, k.name).text(), k.text) << k.name;
  }
  EXPECT_EQ(child<QCheckBox>(form, "Check17").text(), "Inc Tag");
  EXPECT_TRUE(child<QCheckBox>(form, "Check3").isChecked());
  EXPECT_EQ(child<QPushButton>(form, "Command22").toolTip(),
            "Rename type of selected docs to new type inside book lib.");
}

TEST_F(LibraryTabsTest, TypeChangeShowsTheNewTypeAndStoresItInLowerCase) {
  const qint32 title = book.insertText(docs, "Title", "x");
  const qint32 page = book.insertBinData(docs, "Page", "<p>x</p>", 8, "htm");
  // The star, the dot and the case are all ignored in the match: the text book is listed and the
  // htm page is not. ".HTM" is shown as "HTM" and stored as "htm".
  type(form, "Text2", "*.TXT");
  type(form, "Text3", ".HTM");
  click(form, "Command1");
  toolkit::ReportListView& list = form.lvws(1);
  EXPECT_EQ(column(list, 0), QStringList{"Title.HTM"});
  EXPECT_EQ(column(list, 3), QStringList{"HTM"});
  EXPECT_EQ(list.columnHeader(4)->text(), "New Type");
  EXPECT_EQ(form.statusText(), "1 docs searched.");
  click(form, "Command36(14)");
  click(form, "Command22");
  EXPECT_EQ(form.statusText(), "1 docs renamed.");
  EXPECT_EQ(book.gsByid(title), "htm");
  EXPECT_EQ(book.BTByID(title), "Title");
  EXPECT_EQ(book.gsByid(page), "htm");
}

TEST_F(LibraryTabsTest, DigitsReplaceAndCuts) {
  for (const char* t : {"k1m22n", "x7", "index", "index1", "Index1", "01_Intro", "a_b"}) {
    book.insertText(docs, t, "x");
  }
  // Only the last group of digits is padded, so k1m22n becomes k1m0022n. Titles without digits are
  // not listed.
  const QStringList fourDigits = {"k1m0022n", "x0007", "index0001", "Index0001", "0001_Intro"};
  // 0 and 9 give the same result as 4. With 1, "01" shrinks to "1", while 22 and 7 stay as they
  // are, and unchanged titles are left out. -1 lists nothing.
  const std::vector<std::pair<const char*, QStringList>> cases = {
      {"4", fourDigits}, {"0", fourDigits}, {"9", fourDigits}, {"1", {"1_Intro"}}, {"-1", {}}};
  for (const auto& [digits, names] : cases) {
    type(form, "Text24", digits);
    click(form, "Command3");
    EXPECT_EQ(column(form.lvws(0), 0), names) << digits;
  }
  // Unlike 9, this value does not fall back to four digits but ends the search with an error.
  type(form, "Text24", "40000");
  click(form, "Command3");
  EXPECT_TRUE(form.statusText().startsWith("error: ")) << form.statusText().toStdString();

  click(form, "Command4");
  // "index" turns into "0000" and "index1" into "00001"; "Index1" is missing because the match
  // minds the case.
  EXPECT_EQ(column(form.lvws(2), 0), (QStringList{"0000", "00001"}));
  // A title left empty is not listed.
  type(form, "Text6", "");
  click(form, "Command4");
  EXPECT_EQ(column(form.lvws(2), 0), QStringList{"1"});

  click(form, "Command12");
  // The cut takes the "_" along here. With Check17 off the "_" stays in the title, and a_b is
  // listed as well.
  EXPECT_EQ(column(form.lvws(3), 0), QStringList{"Intro"});
  child<QCheckBox>(form, "Check17").setChecked(false);
  click(form, "Command12");
  EXPECT_EQ(column(form.lvws(3), 0), (QStringList{"_Intro", "_b"}));
  // Do right after a Search renames nothing.
  click(form, "Command44");
  click(form, "Command36(12)");
  click(form, "Command24");
  EXPECT_EQ(form.statusText(), "0 docs renamed.");
}

TEST_F(LibraryTabsTest, NumberingWritesSelectedEditedRows) {
  std::vector<qint32> ids;
  for (const char* t : {"one", "two", "three"}) ids.push_back(book.insertText(docs, t, "x"));
  click(form, "Command6");
  toolkit::ReportListView& list = form.lvws(7);
  EXPECT_EQ(column(list, 1), (QStringList{"one", "two", "three"}));
  EXPECT_EQ(list.columnHeader(1)->text(), "New Title");
  EXPECT_EQ(list.columnHeader(2)->text(), "Old Title");
  // The cases run on the same rows, so a case that writes nothing leaves the titles of the one
  // before. -2 at four digits gives a-0002: the sign is not part of the width. 100 outgrows two
  // digits uncut, and spaces in the prefix are kept. A digit count of -1 changes no row. From
  // 2147483646 the third number would pass the 32-bit limit, so two rows change and the third
  // keeps " a 101".
  struct Case {
    const char* prefix;
    const char* start;
    const char* digits;
    QStringList titles;
  };
  for (const Case& k :
       std::vector<Case>{{"a", "1", "4", {"a0001", "a0002", "a0003"}},
                         {"a", "1", "0", {"a1", "a2", "a3"}},
                         {"a", "-2", "4", {"a-0002", "a-0001", "a0000"}},
                         {" a ", "99", "2", {" a 99", " a 100", " a 101"}},
                         {"b", "1", "-1", {" a 99", " a 100", " a 101"}},
                         {"b", "2147483646", "1", {"b2147483646", "b2147483647", " a 101"}}}) {
    type(form, "Text18", k.prefix);
    type(form, "Text19", k.start);
    type(form, "Text28", k.digits);
    click(form, "Command20");
    EXPECT_EQ(column(list, 0), k.titles) << k.prefix << k.start << k.digits;
  }
  // Fills the rows again with a0001 to a0003, since the last case left mixed titles.
  type(form, "Text18", "a");
  type(form, "Text19", "1");
  type(form, "Text28", "4");
  click(form, "Command20");
  // The edited title is longer than the store keeps: 75 characters go in and 70 are read back. Row
  // 3 is not selected and so keeps its title "three".
  list.item(2)->setText(QString(75, u'E'));
  list.item(1)->setSelected(true);
  list.item(2)->setSelected(true);
  click(form, "Command9");
  EXPECT_EQ(form.statusText(), "2 docs renamed.");
  EXPECT_EQ(book.BTByID(ids[0]), "a0001");
  EXPECT_EQ(book.BTByID(ids[1]), QString(70, u'E'));
  EXPECT_EQ(book.BTByID(ids[2]), "three");
  // Another tab's search leaves these rows their books.
  click(form, "Command45");
  click(form, "Command9");
  EXPECT_EQ(form.statusText(), "2 docs renamed.");
}

// Stop during "Rename in Lib" ends the run after the current book; the count
// says how many were written.
TEST_F(LibraryTabsTest, StopEndsRenameInLib) {
  // Enough books that the run is still going when the stop arrives. Their titles start with "b",
  // so a leading "a" marks a renamed one.
  for (int i = 0; i < 1000; ++i) book.insertText(docs, "b" + QString::number(i), "x");
  click(form, "Command6");
  click(form, "Command20");
  click(form, "Command36(6)");
  int pumped = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // The first turn of the event loop comes after the first book.
    if (++pumped == 1) form.Command49().click();
  });
  // Started before the click, because click() returns only when the run is over; the timer fires
  // from the events handled during the run.
  timer.start(0);
  click(form, "Command9");
  timer.stop();
  const QString status = form.statusText();
  // The status starts with the count, so the part before the first space is the number.
  const int done = status.section(' ', 0, 0).toInt();
  EXPECT_TRUE(status.endsWith(" docs renamed."));
  EXPECT_GT(done, 0);
  EXPECT_LT(done, 1000);
  IdArray ids;
  const qint32 n = book.getNRSubID(docs, ids);
  int renamed = 0;
  // Ids are filled from index 1. Counting the titles in the store shows that the reported number
  // is what was written.
  for (qint32 i = 1; i <= n; ++i) renamed += book.BTByID(ids[i]).startsWith("a");
  EXPECT_EQ(renamed, done);
}

class FileTabsTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    form.show();
    form.text1().setEditText(dir());
  }
  void TearDown() override { form.close(); }
  Form批量处理文件& form = Form批量处理文件::instance();
};

TEST_F(FileTabsTest, ExtensionsTitlesAndFolders) {
  writeFile("a.b.txt", "a");
  writeFile("index.htm", "i");
  QDir().mkpath(path("index1/index2"));
  EXPECT_EQ(child<QPushButton>(form, "Command22").text(), "Do Rename Ext");
  click(form, "Command1");
  // The dot inside the title becomes "_", so a.b.txt turns into a_b.htm. index.htm already has the
  // new extension and is not listed.
  EXPECT_EQ(column(form.lvws(1), 0), QStringList{"a_b.htm"});
  click(form, "Command36(14)");
  click(form, "Command22");
  EXPECT_EQ(form.statusText(), "1 files renamed.");
  EXPECT_TRUE(QFileInfo::exists(path("a_b.htm")));

  // A file's title may become empty.
  type(form, "Text9", "htm");
  type(form, "Text6", "");
  click(form, "Command4");
  // index.htm loses its whole title and is still listed, where a book in the same case is dropped.
  EXPECT_EQ(column(form.lvws(2), 0), QStringList{".htm"});

  click(form, "Command10");
  // Folders do not use the Text6 emptied above: "index" still becomes "0000" here.
  EXPECT_EQ(column(form.lvws(12), 0), (QStringList{"00001", "00002"}));
  click(form, "Command36(9)");
  click(form, "Command33");
  EXPECT_EQ(form.statusText(), "2 paths renamed.");
  // The two folders are nested, so the path exists only if both the parent and the child were
  // renamed.
  EXPECT_TRUE(QFileInfo(path("00001/00002")).isDir());
}

}  // namespace
