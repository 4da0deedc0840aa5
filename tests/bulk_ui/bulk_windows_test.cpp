/*
 * Drives the two bulk windows, one over a library of books and one over files on disk, through
 * their own controls, and reads back captions, status line, lists and stored data. Each window is
 * one shared instance that outlives a test, so the fixtures give it fresh data and close it
 * afterwards, and a test that swaps one of its parts puts it back. A search fills a list and makes
 * it the current work list, buttons and clicks act on its rows, and a run goes through the
 * selected rows until it is done or stopped.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "foundation/c_inifile.h"
#include "platform/window_services/twips.h"
#include "store/ctreebook.h"
#include "tests/bulk_ui/form_driving.h"
#include "tests/store/library_fixture.h"
#include "toolkit/report_list_view.h"
#include "viewers/class_book_picker.h"

namespace {

using bulk::ui::BulkForm;
using bulk::ui::Form批量修改书库;
using bulk::ui::Form批量处理文件;

QStringList tabCaptions(QTabWidget& tabs) {
  QStringList t;
  for (int i = 0; i < tabs.count(); ++i) t << tabs.tabText(i);
  return t;
}

QStringList itemTexts(QComboBox& box) {
  QStringList t;
  for (int i = 0; i < box.count(); ++i) t << box.itemText(i);
  return t;
}

using bulkuitest::FixedPicker;

class LibraryWindowTest : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    docs = book.insertPathBT("Docs", 1);
    for (const char* title : {"alpha", "beta", "gamma"}) book.insertText(docs, title, "x");
    form.setCbook(book);
  }
  void TearDown() override {
    form.close();
    // A picker installed by a test is a local of the test body and is already gone here, so the
    // registered pointer to it is cleared before another test can click the source button.
    viewers::setClassBookPicker(nullptr);
    LibraryTest::TearDown();
  }
  Form批量修改书库& form = Form批量修改书库::instance();
  qint32 docs = 0;
};

TEST_F(LibraryWindowTest, FrameHasItsControlsNamesAndTexts) {
  form.setBooklxid(docs);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Bulk Lib Content Process");
  EXPECT_EQ(form.size(), platform::ui::twipsToPixels(QSize(12600, 8445)));
  // The hint combines the minimize and the maximize bit, so this fails if either button is
  // present.
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_EQ(tabCaptions(form.SSTab1()),
            (QStringList{"Rename Type", "Change Num", "Cut Previous", "Rename Doc", "Move Sub Doc",
                         "Ren Class", "Del Same Type", "Del Certain Doc", "Bulk Rename",
                         "Move To SubClass", "(Reserved)", "HTM To TXT", "Text Replace",
                         "Text Combine", "Extract Title", "(Reserved)"}));
  EXPECT_EQ(form.Command49().toolTip(), "Stop Running Job");
  EXPECT_EQ(form.Command7().toolTip(), "Select Lib Class To Process");
  EXPECT_EQ(form.findChild<toolkit::ReportListView*>("lvws(3)"), &form.lvws(3));
  EXPECT_EQ(form.lvws(3).tag(), "3");
  EXPECT_EQ(form.lvws(9).columnHeaderCount(), 4);
  EXPECT_EQ(form.lvws(9).columnHeader(4)->text(), "Old Type");
  EXPECT_EQ(form.Command36(14)->text(), "Full Sel");
  // The library window stops at index 14 here, while the file window does have a Command36(15)
  // with the text "Sel All". The accessor returns a null pointer for an index without a button, so
  // callers must know their window.
  EXPECT_EQ(form.Command36(15), nullptr);
  EXPECT_EQ(form.Text34().text(), "60");
  EXPECT_EQ(form.Combo1(0).currentText(), "By Number");
  EXPECT_EQ(form.Combo1(1).currentText(), "Line 1");
  EXPECT_EQ(itemTexts(form.Combo1(1)).size(), 7);
  EXPECT_EQ(form.text1().currentText(), "Docs");
  EXPECT_EQ(form.selectedClassID(), docs);
}

TEST_F(LibraryWindowTest, SelectionByButtonCtrlAAndClicks) {
  form.setBooklxid(docs);
  form.show();
  toolkit::ReportListView& list = form.lvws(0);
  form.engine().searchToList(list, docs, "", true, false);
  EXPECT_EQ(form.statusText(), "3 docs searched.");
  form.Command36(13)->click();
  EXPECT_EQ(list.selectionModel()->selectedRows().size(), 3);
  list.clearSelection();
  // Only the release of Ctrl+A is sent, with no press before it, so the list has to select its
  // rows on the key's release. The selection was cleared first, so the three rows can't be left
  // over from the button.
  QTest::keyRelease(&list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list.selectionModel()->selectedRows().size(), 3);

  // A click puts the row's name into its tab's name box, only while the
  // list holds the current work list.
  emit list.clicked(list.model()->index(1, 0));
  EXPECT_EQ(form.Text35(3)->text(), "beta");
  // This search makes lvws(1) the work list. The click on row 2 ("gamma") of the old list must
  // then leave "beta" in the name box.
  form.engine().searchToList(form.lvws(1), docs, "", true, false);
  emit list.clicked(list.model()->index(2, 0));
  EXPECT_EQ(form.Text35(3)->text(), "beta");
}

TEST_F(LibraryWindowTest, SourceButtonTakesTheClassPicked) {
  form.show();
  FixedPicker picker;
  viewers::setClassBookPicker(&picker);
  const qint32 inner = book.insertPathBT("Inner", docs);
  // The picker answers with the id of a book, not of a class. The window has to move to the class
  // holding that book, so "book" leads to Inner.
  picker.answer = book.insertText(inner, "book", "b");
  form.Command7().click();
  EXPECT_EQ(form.text1().currentText(), "Inner");
  EXPECT_EQ(form.selectedClassID(), inner);
  // An answer of 0 means nothing was picked: the class stays. The picker is still asked with the
  // current class, which is now Inner.
  picker.answer = 0;
  form.Command7().click();
  EXPECT_EQ(picker.asked, inner);
  EXPECT_EQ(form.text1().currentText(), "Inner");
}

// While a run lets messages run, other commands are refused and Stop ends
// the run after its current row.
TEST_F(LibraryWindowTest, OnlyStopWorksDuringARun) {
  form.setBooklxid(docs);
  form.show();
  toolkit::ReportListView& list = form.lvws(5);
  form.engine().searchToList(list, docs, "", true, false);
  form.Command36(8)->click();
  bool refused = false;
  // The zero timer can't fire until the run lets events through, so the three calls land in the
  // middle of the run. Stop then lets the current row finish, which leaves 1 of 3 books deleted
  // and 2 rows in the list.
  QTimer::singleShot(0, &form, [&] {
    refused = !form.runCommand([] {});
    form.Command36(8)->click();
    form.Command49().click();
  });
  form.runDo([&] { return form.engine().doSelected(list, bulk::LibraryBulk::opDelete); },
             " docs deleted.");
  EXPECT_TRUE(refused);
  EXPECT_EQ(form.statusText(), "1 docs deleted.");
  EXPECT_EQ(list.model()->rowCount(), 2);
  // The refusal ends with the run, so the same empty command is accepted again.
  EXPECT_TRUE(form.runCommand([] {}));
}

TEST_F(LibraryWindowTest, CombineSortKeepsEachItemsRow) {
  form.show();
  QListWidget& combine = form.List1();
  combine.clear();
  for (const auto& [text, row] :
       std::vector<std::pair<QString, int>>{{"b10", 1}, {"b2", 2}, {"b10", 3}, {"b1", 4}}) {
    // The row number travels with the item as user data. "b10" is there twice, with rows 1 and 3,
    // so a sort that moved only the texts would show up as a wrong row.
    auto* item = new QListWidgetItem(text, &combine);
    item->setData(Qt::UserRole, QString::number(row));
  }
  form.Combo1(0).setCurrentIndex(0);
  // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is sent by
  // hand.
  emit form.Combo1(0).activated(0);
  QStringList order;
  for (int i = 0; i < combine.count(); ++i) {
    order << combine.item(i)->text() + ":" + combine.item(i)->data(Qt::UserRole).toString();
  }
  // By number, b2 comes before b10, which a plain text sort would reverse. The two equal texts
  // keep their earlier order, row 1 before row 3.
  EXPECT_EQ(order, (QStringList{"b1:4", "b2:2", "b10:1", "b10:3"}));
  EXPECT_TRUE(form.Combo1(0).isEnabled());
}

TEST_F(LibraryWindowTest, MaxLenOutsideSixteenBitsExtractsNothing) {
  form.show();
  QStringList calls;
  // The replacement writes to the local list calls, which the shared window would outlive, so it
  // must not stay installed after this test.
  form.setExtraction(
      [&](const QString& mode, int maxLen) { calls << mode + ":" + QString::number(maxLen); });
  for (const char* len : {"99999", "40", "x"}) {
    form.Text34().setText(len);
    emit form.Combo1(1).activated(1);
    EXPECT_TRUE(form.Combo1(1).isEnabled());
  }
  // Three inputs give two calls: 99999 is above 32767 and is dropped, 40 passes as it is, and "x"
  // is no number and arrives as 0. A mismatch here doesn't leave the test, so the extraction below
  // is still put back.
  EXPECT_EQ(calls, (QStringList{"Line 1:40", "Line 1:0"}));
  // The window's own extraction comes back for the tests after this one.
  form.setExtraction([&window = form](const QString& mode, int maxLen) {
    window.extractTitles(window.lvws(13), mode, maxLen);
  });
}

class FileWindowTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    cini = std::make_unique<cInifile>();
    cini->setPath(path("settings.ini"));
  }
  void TearDown() override {
    // Closing the window stores its path history through cini, so the window has to close before
    // cini is reset.
    form.close();
    cini.reset();
  }
  Form批量处理文件& form = Form批量处理文件::instance();
};

TEST_F(FileWindowTest, FrameTextsPathAndHistory) {
  writeFile("src/a.txt", "a");
  writeFile("src/b.txt", "b");
  form.setPath(path("src"));
  form.show();
  EXPECT_EQ(form.windowTitle(), "Bulk Files Process");
  EXPECT_EQ(form.size(), platform::ui::twipsToPixels(QSize(12435, 8325)));
  EXPECT_EQ(tabCaptions(form.SSTab1()).mid(8, 8),
            (QStringList{"Unzip File", "Move To SubPath", "(preserved)", "HTM To TXT",
                         "Text Replace", "Combine File", "Extract Name", "Chm To Htm"}));
  EXPECT_EQ(form.Command49().toolTip(), "Stop running job");
  EXPECT_EQ(form.Command36(15)->text(), "Sel All");
  EXPECT_EQ(itemTexts(form.Combo1(0)).last(), "By Date Last Modified");
  EXPECT_EQ(form.lvws(14).columnHeader(2)->text(), "Old Name");
  EXPECT_EQ(form.text1().currentText(), path("src"));
  EXPECT_EQ(form.sourceFolder(), path("src"));

  form.engine().searchToList(form.lvws(2), form.sourceFolder(), "", true, false);
  EXPECT_EQ(form.statusText(), "2 files searched.");
  // Model rows count from 0 while the list's columns count from 1, so row 1 is the second file,
  // b.txt.
  emit form.lvws(2).clicked(form.lvws(2).model()->index(1, 0));
  EXPECT_EQ(form.Text35(1)->text(), "b.txt");

  form.close();
  cini->setSection("BatchProcessFilePathList");
  cini->setKey("item1");
  EXPECT_EQ(cini->Value(), path("src"));
}

}  // namespace
