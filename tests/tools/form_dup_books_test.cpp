/*
 * Runs the duplicate-book window through its own command handlers and checks its two pair lists,
 * status panels and library list. Each test starts from two small libraries on disk. A search
 * fills lvw1 with originals and lvw2 with copies, so that the same row and key in both lists make
 * one pair. Answers to dialogs are queued in a ScriptedPrompter before the command that asks for
 * them. The window is one shared instance, so a test that closes or hides it shows it again, and
 * TearDown closes it before the libraries go away.
 */
#include "tools/form_dup_books.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "foundation/mod_public.h"
#include "platform/locations.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/dup_fixture.h"
#include "toolkit/core/image_list_d.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"

namespace {

using testsupport::ScriptedPrompter;
using tools::Form处理相同内容;

// Report list rows count from 1, and column 0 is the row's own text, not a sub-item. The returned
// list counts from 0, so callers add 1 to turn an indexOf result into a row number.
QStringList rowTexts(toolkit::ReportListView& list, int column) {
  QStringList out;
  for (int i = 1; i <= list.count(); ++i) {
    out << (column == 0 ? list.item(i)->text() : list.item(i)->subItem(column));
  }
  return out;
}

// Keys stay with their rows when others are removed, so this shows which pairs are left.
QStringList keys(toolkit::ReportListView& list) {
  QStringList out;
  for (int i = 1; i <= list.count(); ++i) out << list.item(i)->key();
  return out;
}

// Gives row numbers counted from 1, in row order whatever the order of selection.
QList<int> selectedRows(toolkit::ReportListView& list) {
  QList<int> out;
  for (int i = 1; i <= list.count(); ++i) {
    if (list.item(i)->isSelected()) out << i;
  }
  return out;
}

// Unlike the report lists, a QListWidget counts its rows from 0.
QStringList entries(QListWidget& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
  return out;
}

// Two libraries: A (the caller's: "Shelf" with the text "same", a picture
// "pic" and the text "solo" at its root) and B (three copies of "same" in "Box", a copy of
// "pic" at its root, an unrelated text).
class DupWindowTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ModPublic::initPublicVars();
    // The application path is shared by the whole process. Pointing it at the test's directory
    // keeps default dialog paths, such as the one starting with mdblist, inside it.
    platform::locations::setAppPath(dir());
    a = std::make_unique<duptest::Library>(path("A.ebl"));
    b = std::make_unique<duptest::Library>(path("B.ebl"));
    shelf = a->addClass("Shelf");
    sameA = a->addBook(shelf, "Same", "same content");
    picA = a->addBook(1, "Pic", picture(), "bmp");
    a->addBook(1, "Solo", "only here");
    box = b->addClass("Box");
    for (const char* t : {"Copy1", "Copy2", "Copy3"}) b->addBook(box, t, "same content");
    picB = b->addBook(1, "Pic copy", picture(), "bmp");
    b->addBook(1, "Else", "something else");
    // The store is given the addresses of icon lists declared after it in the fixture. Members are
    // destroyed in reverse order, so TearDown has to reset the stores itself for them to go before
    // the icon lists.
    a->store.addImgList(16, &smallIcons, "", imgListByShell);
    a->store.addImgList(32, &largeIcons, "", imgListByShell);
    a->store.setUseImgSize(16);
    form().setCbook(a->store);
    form().show();
  }
  void TearDown() override {
    ScriptedPrompter no;
    // Closing asks about saving only when there are unsaved groups, so the answer is queued under
    // the same condition.
    if (form().cacheDirty() && form().groupCount() > 0) no.answer(platform::ui::vbNo);
    // The window goes first because it works on the caller's store, which must still exist and be
    // open for the next check.
    form().close();
    EXPECT_TRUE(a->store.openOK());  // the caller's library stays open
    b.reset();
    a.reset();
    platform::locations::setAppPath(QString());
  }

  static Form处理相同内容& form() { return Form处理相同内容::instance(); }
  // Each call draws and encodes the same image, so the two libraries get equal bytes under
  // different titles, which makes them duplicates.
  static QByteArray picture() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
  }
  void listLibraries(const QStringList& paths) {
    // The list already holds A's path from SetUp, so it is emptied first to give the test full
    // control of content and order.
    form().List1().clear();
    form().List1().addItems(paths);
  }
  // Searches A then B.
  void searchBoth() {
    // The order decides the roles: A is library 1 and supplies the originals, B is library 2 and
    // supplies the copies.
    listLibraries({a->path, b->path});
    form().Command3_Click();
  }
  QString panel(int p) { return form().panelText(p); }

  std::unique_ptr<duptest::Library> a, b;
  qint32 shelf = 0, sameA = 0, picA = 0, box = 0, picB = 0;
  toolkit::KeyedIconList smallIcons, largeIcons;
};

TEST_F(DupWindowTest, LoadsItsControlsTitleListAndColumns) {
  Form处理相同内容& f = form();
  EXPECT_EQ(f.objectName(), "Form处理相同内容");
  EXPECT_EQ(f.windowTitle(), "VORN--Process Duplicated Books");
  EXPECT_EQ(entries(f.List1()), QStringList{a->path});
  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {
      {"Command1", "Insert"},     {"Command2", "Remove"},     {"Command3", "Search"},
      {"Command4", "Adjust"},     {"Command5", "Exchange"},   {"Command6", "Remove"},
      {"Command8", "Stop"},       {"Command9", "Save Cache"}, {"Command10", "Load Cache"},
      {"Command11", "Save List"}, {"Command12", "Load List"}};
  for (const auto& c : buttons) {
    auto* button = f.findChild<QPushButton*>(c.name);
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->text(), c.caption);
  }
  for (const char* name : {"Command13", "Command14", "Command15", "Command16"}) {
    EXPECT_FALSE(f.findChild<QPushButton*>(name)->icon().isNull()) << name;
  }
  auto* combo = f.findChild<QComboBox*>("Combo1");
  ASSERT_EQ(combo->count(), 7);
  EXPECT_EQ(combo->itemText(4), "Del The Same Size, Title and Doc Type");
  EXPECT_EQ(combo->currentText(), "Del Selected Doc");
  EXPECT_EQ(f.lvw1().columnHeaderCount(), 8);
  ASSERT_EQ(f.lvw2().columnHeaderCount(), 9);
  // Headers count from 1 and the first belongs to the row text, so header 9 is the column that
  // other tests read as sub-item 8.
  EXPECT_EQ(f.lvw2().columnHeader(9)->text(), "Index");
  // Integer division, so the expected width is 133.
  EXPECT_EQ(f.lvw2().columnHeader(2)->width(), 2000 / 15);
  EXPECT_EQ(f.lvw2().columnHeader(7)->alignment(), platform::ui::ColumnAlignment::Right);
  ASSERT_NE(f.cmedia1(), nullptr);
  EXPECT_EQ(f.cmedia1()->ctlNameID(), 11);
  EXPECT_EQ(f.cmedia2()->ctlNameID(), 12);
}

TEST_F(DupWindowTest, SearchShowsPairsKeyedInOrder) {
  searchBoth();
  Form处理相同内容& f = form();
  // Three copies of "Same" and one of "Pic" make four. "Solo" and "Else" have no equal content and
  // give no record.
  EXPECT_EQ(panel(1), "Data Prepared: 4 Records.");
  EXPECT_TRUE(f.cacheDirty());
  EXPECT_EQ(f.libCount(), 2);
  ASSERT_EQ(f.lvw2().count(), 4);
  EXPECT_EQ(keys(f.lvw1()), keys(f.lvw2()));
  EXPECT_EQ(rowTexts(f.lvw2(), 8).join(','), "1,2,3,4");
  EXPECT_EQ(f.lvw2().item(1)->key(), "1k");
  // Every copy pairs with its original: "same" three times, "pic" once.
  const QStringList originals = rowTexts(f.lvw1(), 1);
  EXPECT_EQ(originals.count("Same"), 3);
  EXPECT_EQ(originals.count("Pic"), 1);
  // Sub-item 4 holds the library's number in search order, counted from 1.
  EXPECT_EQ(rowTexts(f.lvw1(), 4), QStringList(4, "1"));
  EXPECT_EQ(rowTexts(f.lvw2(), 4), QStringList(4, "2"));
  const int samePair = originals.indexOf("Same") + 1;
  EXPECT_EQ(f.lvw2().item(samePair)->subItem(1), "Copy1");
  EXPECT_EQ(f.lvw2().item(samePair)->subItem(5), "False");
  // The tag of a copy's row carries its library number too. It changes when a pair is exchanged.
  EXPECT_EQ(f.lvw2().item(samePair)->tag(), "2");
  // Sub-item 7 is the class id of the book, here the "Shelf" class in A.
  EXPECT_EQ(f.lvw1().item(samePair)->subItem(7), QString::number(shelf));
}

TEST_F(DupWindowTest, ClicksKeysAndDoubleClicksFollowThePair) {
  searchBoth();
  Form处理相同内容& f = form();
  // One of the two added is for rows counting from 1, the other steps to the next pair. The result
  // is at least 2, so row 1 is never the row under test.
  const int pair = rowTexts(f.lvw1(), 1).indexOf("Same") + 2;  // the second copy
  auto* row = f.lvw1().item(pair);
  f.lvw1().setCurrentItem(row);
  // Selects a wrong row on purpose: the click must drop it and leave only the partner selected.
  f.lvw2().item(1)->setSelected(true);
  f.lvw1_Click();
  EXPECT_EQ(selectedRows(f.lvw2()), QList<int>{pair});
  EXPECT_EQ(panel(1), a->store.lxnameByid(sameA));
  EXPECT_EQ(panel(2), "Box/" + b->store.BTByID(1));

  // Down in lvw2 moves the cursor; on release the partner follows.
  f.lvw2().setFocus();
  f.lvw2().setCurrentItem(f.lvw2().item(1));
  // keyClick sends both press and release, so the cursor goes from row 1 to row 2 and the partner
  // is selected within this one call.
  QTest::keyClick(&f.lvw2(), Qt::Key_Down);
  EXPECT_EQ(selectedRows(f.lvw1()), QList<int>{2});

  // Ctrl+A selects its own list only.
  for (int i = 1; i <= f.lvw2().count(); ++i) f.lvw2().item(i)->setSelected(false);
  f.lvw1().setFocus();
  QTest::keyClick(&f.lvw1(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selectedRows(f.lvw1()).size(), 4);
  EXPECT_TRUE(selectedRows(f.lvw2()).isEmpty());

  // Enter on the text pair shows both books' texts.
  f.lvw2().setFocus();
  f.lvw2().setCurrentItem(f.lvw2().item(pair));
  QTest::keyClick(&f.lvw2(), Qt::Key_Return);
  auto* rt1 = f.findChild<toolkit::RichTextBox*>("rt1");
  auto* rt2 = f.findChild<toolkit::RichTextBox*>("rt2");
  EXPECT_EQ(rt1->toPlainText(), "same content");
  EXPECT_EQ(rt2->toPlainText(), "same content");

  // A picture pair shows in both picture boxes from its bytes.
  const int picPair = rowTexts(f.lvw1(), 1).indexOf("Pic") + 1;
  f.lvw1().setCurrentItem(f.lvw1().item(picPair));
  f.lvw1_Click();
  f.lvw1_DblClick();
  EXPECT_TRUE(f.cmedia1()->pic1Visible());
  EXPECT_TRUE(f.cmedia2()->pic1Visible());
  // A failed show would write a message starting with "shownr" to panel 1.
  EXPECT_TRUE(panel(1).isEmpty() || !panel(1).startsWith("shownr"));
}

// No search has run here, so there is no row to act on. A click in lvw1 then reports an error,
// while a click in lvw2 is silent.
TEST_F(DupWindowTest, ClickFailuresAreReportedWithTheirLabels) {
  Form处理相同内容& f = form();
  f.lvw1_Click();
  EXPECT_TRUE(panel(1).startsWith("lvw1_ItemClick : ")) << panel(1).toStdString();
  // Clears the message from lvw1, so the next check proves that lvw2_Click wrote nothing.
  f.setStatusText("", 1);
  f.lvw2_Click();  // no current row: nothing
  EXPECT_EQ(panel(1), "");
  f.lvw1_DblClick();
  EXPECT_TRUE(panel(1).startsWith("shownr : "));
}

TEST_F(DupWindowTest, ExchangeRemoveAndAdjustWorkOnPairsOnly) {
  searchBoth();
  Form处理相同内容& f = form();
  const QStringList before1 = rowTexts(f.lvw1(), 1), before2 = rowTexts(f.lvw2(), 1);
  // The selection in lvw2 names the pairs to exchange. It stays in place afterwards, so the second
  // Command5_Click swaps the same pair back.
  f.lvw2().item(2)->setSelected(true);
  f.Command5_Click();
  // The saved lists count from 0, so element 1 belongs to row 2.
  EXPECT_EQ(f.lvw1().item(2)->subItem(1), before2[1]);
  EXPECT_EQ(f.lvw2().item(2)->subItem(1), before1[1]);
  EXPECT_EQ(f.lvw2().item(2)->tag(), "1");
  EXPECT_EQ(f.lvw2().item(2)->subItem(8), "2");  // the index stays
  f.Command5_Click();
  EXPECT_EQ(rowTexts(f.lvw1(), 1), before1);
  EXPECT_EQ(rowTexts(f.lvw2(), 1), before2);

  // Adjust: the copies in "Box" all pair with "Same"; nothing shares a class
  // with its original, so nothing moves until one copy is swapped across.
  f.Command4_Click();
  EXPECT_EQ(rowTexts(f.lvw1(), 1), before1);
  const int same = before1.indexOf("Same") + 1;
  // The three pairs are now Copy1|Same, Same|Copy2 and Same|Copy3. Copy2 and Copy3 share the class
  // of Copy1, now an original above them, so the next adjust turns them into Copy2|Same and
  // Copy3|Same.
  ASSERT_TRUE(f.exchangePair(f.lvw2().item(same)->key()));  // a "Box" copy becomes original
  f.Command4_Click();
  // The later "Box" copies now sit in the class of an original above them.
  EXPECT_EQ(f.lvw1().item(same + 1)->subItem(7), QString::number(box));
  EXPECT_EQ(f.lvw1().item(same + 2)->subItem(7), QString::number(box));
  EXPECT_FALSE(f.stopRequested());

  for (int i = 1; i <= f.lvw2().count(); ++i) f.lvw2().item(i)->setSelected(i == 1 || i == 3);
  f.Command6_Click();
  EXPECT_EQ(f.lvw2().count(), 2);
  EXPECT_EQ(f.lvw1().count(), 2);
  EXPECT_EQ(panel(3), "2 records.");
  // Rows 1 and 3 left both lists, and the remaining pairs keep their old keys instead of being
  // renumbered.
  EXPECT_EQ(keys(f.lvw2()), (QStringList{"2k", "4k"}));
}

TEST_F(DupWindowTest, LibraryListOrderButtons) {
  Form处理相同内容& f = form();
  // Each run starts from a fresh list, selects the given rows counted from 0, calls one command
  // and returns the entries joined by commas, with "*" after each selected one.
  const auto run = [&](const QStringList& start, const QList<int>& selected,
                       void (Form处理相同内容::*command)()) {
    listLibraries(start);
    for (int i : selected) f.List1().item(i)->setSelected(true);
    (f.*command)();
    QStringList out = entries(f.List1());
    for (int i = 0; i < f.List1().count(); ++i) {
      if (f.List1().item(i)->isSelected()) out[i] += "*";
    }
    return out.join(',');
  };
  const QStringList abcd{"A", "B", "C", "D"};
  // The result equals swapping B with the first entry, giving B,A,C,D, and then D with the new
  // first entry.
  EXPECT_EQ(run(abcd, {1, 3}, &Form处理相同内容::Command16_Click), "D*,A,C,B");
  // The selected block keeps its inner order and its selection while D passes above it.
  EXPECT_EQ(run(abcd, {1, 2}, &Form处理相同内容::Command13_Click), "A,D,B*,C*");
  // An entry already at the bottom stays there; Command14 does the same at the top.
  EXPECT_EQ(run(abcd, {3}, &Form处理相同内容::Command13_Click), "A,B,C,D*");
  EXPECT_EQ(run(abcd, {1, 2}, &Form处理相同内容::Command14_Click), "B*,C*,A,D");
  EXPECT_EQ(run(abcd, {0}, &Form处理相同内容::Command14_Click), "A*,B,C,D");
  // Only B changes places with the last entry. A stays first, and both remain selected.
  EXPECT_EQ(run(abcd, {0, 1}, &Form处理相同内容::Command15_Click), "A*,D,C,B*");
  EXPECT_EQ(run(abcd, {}, &Form处理相同内容::Command15_Click), "A,B,C,D");
  // After a removal the selection goes to the entry now in the first removed place, or to the last
  // one if that place is gone. With nothing selected, no entry is removed and the first gets
  // selected.
  EXPECT_EQ(run(abcd, {2, 3}, &Form处理相同内容::Command2_Click), "A,B*");
  EXPECT_EQ(run(abcd, {1}, &Form处理相同内容::Command2_Click), "A,C*,D");
  EXPECT_EQ(run(abcd, {}, &Form处理相同内容::Command2_Click), "A*,B,C,D");
  EXPECT_EQ(run({"A"}, {0}, &Form处理相同内容::Command2_Click), "");
}

TEST_F(DupWindowTest, InsertSaveAndLoadListKeepEachFileOnce) {
  Form处理相同内容& f = form();
  ASSERT_TRUE(QFile::link(b->path, path("link.ebl")));
  // Differs from A.ebl in letter case only and must count as another file, so this test needs a
  // case-sensitive file system.
  const QString upper = writeFile("a.EBL", "x");
  ScriptedPrompter prompter;
  // The link leads to B and the "./" path to A, both already listed, so four inserts add only two
  // entries.
  prompter.answer(b->path).answer(path("link.ebl")).answer(dir() + "./A.ebl").answer(upper);
  for (int i = 0; i < 4; ++i) f.Command1_Click();
  EXPECT_EQ(entries(f.List1()), (QStringList{a->path, b->path, upper}));
  EXPECT_EQ(prompter.prompts().value(0), "Please Select Book Lib File");
  EXPECT_EQ(prompter.lastFilter(), "Ebook Library(ebl)|*.ebl");

  prompter.answer(path("libs.txt"));
  f.Command11_Click();
  EXPECT_EQ(panel(1), "Lib list saved to <" + path("libs.txt") + ">.");
  EXPECT_EQ(readFile(path("libs.txt")),
            (a->path + "\r\n" + b->path + "\r\n" + upper + "\r\n").toUtf8());
  EXPECT_TRUE(prompter.lastInitialPath().startsWith(dir() + "mdblist"));
  EXPECT_EQ(prompter.lastFilter(), "Text File(*.txt)|*.txt");

  // Loading trims spaces, skips blank lines and keeps the first of repeated paths, so these lines
  // give B, then A.
  writeFile("odd.txt",
            ("  " + b->path + " \r\n\r\n   \r\n" + a->path + "\r\n" + b->path + "\r\n").toUtf8());
  writeFile("blank.txt", "  \r\n\r\n");
  // Each load replaces the list instead of adding to it, so the blank file leaves it empty.
  prompter.answer(path("libs.txt")).answer(path("odd.txt")).answer(path("blank.txt"));
  f.Command12_Click();
  EXPECT_EQ(entries(f.List1()), (QStringList{a->path, b->path, upper}));
  f.Command12_Click();
  EXPECT_EQ(entries(f.List1()), (QStringList{b->path, a->path}));
  f.Command12_Click();
  EXPECT_TRUE(entries(f.List1()).isEmpty());
  EXPECT_TRUE(prompter.done());
}

TEST_F(DupWindowTest, CacheSaveAndLoadRoundTrip) {
  searchBoth();
  Form处理相同内容& f = form();
  const QStringList ids1 = rowTexts(f.lvw1(), 0), ids2 = rowTexts(f.lvw2(), 0);
  // The list edited after the search: the cache keeps the searched libraries.
  listLibraries({path("other.ebl")});
  ScriptedPrompter prompter;
  prompter.answer(path("dup.bin"));
  f.Command9_Click();
  EXPECT_EQ(panel(1), "Cache saved.");
  EXPECT_FALSE(f.cacheDirty());
  EXPECT_EQ(readFile(path("dup.bin")),
            tools::encodeDupCache(tools::DupCache{{a->path, b->path}, f.dupGroups()}));
  EXPECT_EQ(prompter.prompts().value(0), "Please Select File To Save Cache");
  EXPECT_EQ(prompter.lastFilter(), "Bin File(*.bin)|*.bin");

  const QByteArray saved = readFile(path("dup.bin"));
  // Encodes the current groups with a fixed library list, so comparing with the saved bytes shows
  // whether any group changed.
  const auto result = [&] {
    return tools::encodeDupCache(tools::DupCache{{a->path, b->path}, f.dupGroups()});
  };
  // Empties the rows so that the later checks prove the load filled them again.
  f.lvw1().clear();
  f.lvw2().clear();
  prompter.answer(path("dup.bin"));
  f.Command10_Click();
  EXPECT_EQ(panel(1), "Cache data loaded.");
  EXPECT_EQ(prompter.prompts().value(1), "Please Select File To Save Cache Data");
  EXPECT_EQ(entries(f.List1()), (QStringList{a->path, b->path}));
  EXPECT_EQ(result(), saved);
  EXPECT_EQ(rowTexts(f.lvw1(), 0), ids1);
  EXPECT_EQ(rowTexts(f.lvw2(), 0), ids2);
  EXPECT_EQ(f.libCount(), 2);
  EXPECT_FALSE(f.cacheDirty());

  // Bad files and a cancel keep the result, the stores and the list.
  writeFile("cut.bin", readFile(path("dup.bin")).left(40));
  // The first answer is a file cut to 40 bytes, the second a cancel. Both give the same message
  // and leave everything as it was.
  prompter.answer(path("cut.bin")).answer(ScriptedPrompter::Cancel{});
  for (int i = 0; i < 2; ++i) {
    f.Command10_Click();
    EXPECT_EQ(panel(1), "Cache loading wrong.");
    EXPECT_EQ(result(), saved);
    EXPECT_EQ(f.lvw2().count(), 4);
    EXPECT_EQ(entries(f.List1()), (QStringList{a->path, b->path}));
  }
  // Saving cancelled.
  prompter.answer(ScriptedPrompter::Cancel{});
  f.Command9_Click();
  EXPECT_EQ(panel(1), "Cache saving wrong.");
  EXPECT_TRUE(prompter.done());
}

TEST_F(DupWindowTest, ALoadedLibraryThatNoLongerOpensStillShowsItsRows) {
  searchBoth();
  Form处理相同内容& f = form();
  ScriptedPrompter prompter;
  prompter.answer(path("dup.bin"));
  f.Command9_Click();
  // The window's libraries and the fixture's own are let go before the file is removed, so the
  // load has to open B from disk again.
  f.closeSearchLibs();
  b.reset();
  ASSERT_TRUE(QFile::remove(path("B.ebl")));
  prompter.answer(path("dup.bin"));
  f.Command10_Click();
  EXPECT_EQ(f.lvw2().count(), 4);
  // The list counts from 0, so this is B. Its place is kept with a null entry, and the library
  // numbers stored in the rows still fit.
  EXPECT_EQ(f.libBooks().at(1), nullptr);
  // Trying to open the lost library must not create an empty file in its place.
  EXPECT_FALSE(QFile::exists(path("B.ebl")));
  f.lvw2().setCurrentItem(f.lvw2().item(1));
  f.lvw2_DblClick();
  EXPECT_TRUE(panel(1).startsWith("shownr : ")) << panel(1).toStdString();
}

TEST_F(DupWindowTest, ClosingAsksOnceAfterASearchAndNotAfterALoad) {
  searchBoth();
  {
    ScriptedPrompter prompter;
    // Closing takes two answers: yes to the question, then the file to save to.
    prompter.answer(platform::ui::vbYes).answer(path("closing.bin"));
    form().close();
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].prompt, "To Save Cache Data?");
    EXPECT_EQ(prompter.boxes()[0].title, "Note");
  }
  EXPECT_TRUE(QFile::exists(path("closing.bin")));
  // Closing drops the libraries and groups, so the rows seen after the next load can come only
  // from the file.
  EXPECT_EQ(form().libCount(), 0);
  EXPECT_EQ(form().groupCount(), 0);
  form().show();
  ScriptedPrompter prompter;
  prompter.answer(path("closing.bin"));
  form().Command10_Click();
  EXPECT_EQ(form().lvw2().count(), 4);
  form().close();  // no question: an unscripted one would fail
  EXPECT_TRUE(prompter.done());
  form().show();
}

TEST_F(DupWindowTest, ASecondSearchOffersToSaveTheFirst) {
  searchBoth();
  ScriptedPrompter prompter;
  // Answering no discards the first result but lets the second search run. Four rows instead of
  // eight show that it replaces the first.
  prompter.answer(platform::ui::vbNo);
  form().Command3_Click();
  ASSERT_EQ(prompter.boxes().size(), 1u);
  EXPECT_EQ(prompter.boxes()[0].prompt, "To Save Previous Cache Data?");
  EXPECT_EQ(form().lvw2().count(), 4);
}

TEST_F(DupWindowTest, StopEndsASearchAndOtherCommandsWaitMeanwhile) {
  listLibraries({a->path, b->path});
  Form处理相同内容& f = form();
  bool progressShown = false;
  // The timer is set before the search but fires only when events are processed, which happens
  // inside Command3_Click. The whole block therefore runs in the middle of the search.
  QTimer::singleShot(0, &f, [&] {
    progressShown = f.progressBar().isVisible();
    f.Command1_Click();  // refused: an unscripted dialog would fail the test
    f.Command12_Click();
    f.close();  // waits for the search
    EXPECT_TRUE(f.isVisible());
    f.Command8_Click();
  });
  ScriptedPrompter prompter;
  f.Command3_Click();
  EXPECT_TRUE(progressShown);
  EXPECT_EQ(panel(1), "search: Stopped.");
  EXPECT_EQ(f.lvw2().count(), 0);
  // A stopped search keeps no partial result: libraries, rows and the unsaved mark are all as if
  // none had run.
  EXPECT_EQ(f.libCount(), 0);
  EXPECT_FALSE(f.cacheDirty());
  EXPECT_FALSE(f.progressBar().isVisible());
  // The close asked for meanwhile comes once the search has ended, posted
  // to run after the command's caller has returned.
  platform::ui::pumpMessages();
  EXPECT_FALSE(f.isVisible());
  f.show();
}

TEST_F(DupWindowTest, ViewerTextsGoToTheirPanelsForThisWindowOnly) {
  Form处理相同内容& f = form();
  bool handled = false;
  f.cmedia2()->showMsg.raise(f.cmedia2()->hwnd(), "from the right", handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(panel(2), "from the right");
  // The flag is set by the receiver, so it must be reset before the next message can be judged.
  handled = false;
  // A window handle that is not the viewer's own must be ignored, leaving both the flag and the
  // panel alone.
  f.cmedia1()->showMsg.raise(f.cmedia1()->hwnd() + 1, "elsewhere", handled);
  EXPECT_FALSE(handled);
  EXPECT_NE(panel(1), "elsewhere");
}

}  // namespace
