/*
 * Tests moving books between classes of a library, and moving and deleting files on disk, through
 * the two bulk windows. A test clicks controls by name: a search fills a tab's list, a Command36
 * button follows, and then the Do button acts on the rows. Results are read from the status text
 * and confirmed in the store or on disk. Both windows come from instance() and outlive the
 * fixtures, so each SetUp points them at its own data and each TearDown closes them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "store/ctreebook.h"
#include "tests/bulk_ui/form_driving.h"
#include "tests/store/library_fixture.h"
#include "toolkit/report_list_view.h"
#include "viewers/class_book_picker.h"

namespace {

using bulk::ui::Form批量修改书库;
using bulk::ui::Form批量处理文件;

using bulkuitest::child;
using bulkuitest::click;
using bulkuitest::FixedPicker;

// Builds Src with two classes: Sub holds the text books a and b, Kept holds one htm page. Dest
// starts empty beside Src.
class LibraryMoveTabs : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    viewers::setClassBookPicker(&picker);
    src = book.insertPathBT("Src", 1);
    const qint32 sub = book.insertPathBT("Sub", src);
    for (const char* t : {"a", "b"}) book.insertText(sub, t, "x");
    kept = book.insertPathBT("Kept", src);
    book.insertBinData(kept, "page", "<p/>", 4, "htm");
    dest = book.insertPathBT("Dest", 1);
    form.setCbook(book);
    form.setBooklxid(src);
    form.show();
  }
  void TearDown() override {
    form.close();
    // The picker is a member of the fixture, so the registered pointer must be dropped before the
    // fixture is destroyed.
    viewers::setClassBookPicker(nullptr);
    LibraryTest::TearDown();
  }
  Form批量修改书库& form = Form批量修改书库::instance();
  FixedPicker picker;
  qint32 src = 0, kept = 0, dest = 0;
};

// The picker names the destination; the Do moves the books and removes the
// classes left empty, keeping one that still holds a book.
TEST_F(LibraryMoveTabs, MoveToTheDestinationClassAndRemoveEmptyClasses) {
  EXPECT_EQ(child<QPushButton>(form, "Command25").text(), "Move To Destation Class");
  EXPECT_EQ(child<QLineEdit>(form, "Text12").text(), "3");
  click(form, "Command5");
  EXPECT_EQ(form.statusText(), "Please select right destination class.");
  // The picker still answers 0, which is no class; it was opened on the source class because no
  // destination had been chosen.
  click(form, "Command2");
  EXPECT_EQ(form.statusText(), "book class not exist.");
  EXPECT_EQ(picker.asked, src);
  // The answer is the id of a book, not of a class; the window then takes the class that holds it,
  // so Text10 shows Dest.
  picker.answer = book.insertText(dest, "inside", "x");
  click(form, "Command2");
  EXPECT_EQ(child<QLineEdit>(form, "Text10").text(), "Dest");
  click(form, "Command5");
  // These are a and b; the page in Kept is not among them, which is why Kept survives the move and
  // Sub does not.
  EXPECT_EQ(form.statusText(), "2 docs searched.");
  click(form, "Command36(10)");
  click(form, "Command25");
  EXPECT_EQ(form.statusText(), "2 docs removed.");
  EXPECT_TRUE(book.isPath(src));
  EXPECT_TRUE(book.isPath(kept));
  EXPECT_EQ(book.findPidPath(src, "Sub"), 0);
  // The picker opens on the class chosen last.
  click(form, "Command2");
  // The class is remembered, not the book id that the picker had answered.
  EXPECT_EQ(picker.asked, dest);
}

TEST_F(LibraryMoveTabs, SearchesWithoutASourceClass) {
  // Typed text takes the place of the class given by setBooklxid, so both searches start without a
  // source.
  form.text1().setEditText("typed");
  click(form, "Command8");
  EXPECT_EQ(form.statusText(), "The source class is wrong.");
  click(form, "Command5");
  EXPECT_EQ(form.statusText(), "error: ");
}

class FileMoveTabs : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    form.show();
    form.text1().setEditText(path("src"));
    // The window is shared, and a destination typed by an earlier test could otherwise still stand
    // here.
    child<QLineEdit>(form, "Text10").clear();
  }
  void TearDown() override { form.close(); }
  Form批量处理文件& form = Form批量处理文件::instance();
};

TEST_F(FileMoveTabs, MoveIntoTheSourceAndRemoveEmptiedFolders) {
  writeFile("src/inner/deeper/a.txt", "a");
  writeFile("src/other/b.txt", "b");
  EXPECT_EQ(child<QLineEdit>(form, "Text12").text(), "2");
  click(form, "Command5");
  // An empty destination is filled with the source folder by the search.
  EXPECT_EQ(child<QLineEdit>(form, "Text10").text(), path("src"));
  EXPECT_EQ(form.statusText(), "2 files searched.");
  click(form, "Command36(10)");
  click(form, "Command25");
  EXPECT_EQ(form.statusText(), "2 files moved.");
  EXPECT_EQ(readFile(path("src/a.txt")), "a");
  EXPECT_FALSE(QFileInfo::exists(path("src/inner/deeper")));
  // Only the folder a file was taken from goes; its parent stays although it is now empty.
  EXPECT_TRUE(QFileInfo::exists(path("src/inner")));
  EXPECT_FALSE(QFileInfo::exists(path("src/other")));

  child<QLineEdit>(form, "Text10").setText(path("missing"));
  // The destination is checked by the search already, before any row could be moved.
  click(form, "Command5");
  EXPECT_EQ(form.statusText(), "Please select right destination path.");
}

TEST_F(FileMoveTabs, DeleteByExtensionAndByName) {
  writeFile("src/a.htm", "a");
  writeFile("src/x/demo.htm", "d");
  click(form, "Command8");
  EXPECT_EQ(form.statusText(), "2 files searched.");
  click(form, "Command16");
  // Command16 finds demo.htm alone, and its result replaces the work list behind the two rows
  // found by Command8.
  EXPECT_EQ(form.statusText(), "1 files searched.");
  click(form, "Command36(7)");
  click(form, "Command27");
  EXPECT_EQ(form.statusText(), "1 files deleted.");
  EXPECT_FALSE(QFileInfo::exists(path("src/x/demo.htm")));
  // The list of tab 6 was filled from an earlier work list: nothing happens.
  click(form, "Command36(8)");
  click(form, "Command26");
  EXPECT_EQ(form.statusText(), "0 files deleted.");
  EXPECT_TRUE(QFileInfo::exists(path("src/a.htm")));
}

}  // namespace
