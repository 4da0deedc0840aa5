/*
 * Follows a store through opening, use and closing of a library. The first opening completes the
 * file: it adds the bookmark and file tables, the root row with id 1 and, in older files, the note
 * table or its pycode field; later openings leave the root row alone. Files that are no library
 * must be refused without being changed or created. The last group steps through the recordsets of
 * an open library with a counting beeper in place, and checks that moves stop at the ends.
 */
#include <gtest/gtest.h>

#include "platform/dao/database.h"
#include "platform/error.h"
#include "store/beep.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::dao::Database;
using platform::dao::DataType;
using platform::dao::Recordset;
using platform::dao::TableDef;
using storetest::field;

class LibraryOpen : public testsupport::TempDirTest {
 protected:
  // The ASSERT macros of gtest need a void function, so a failed creation is recorded here and the
  // path is returned all the same.
  QString newLibrary(const QString& name) {
    const QString lib = path(name);
    EXPECT_TRUE(book.createBookMDB(lib));
    return lib;
  }
  ctreebook book;
};

TEST_F(LibraryOpen, FirstOpeningAddsTablesAndTheRootRowOnce) {
  const QString lib = newLibrary("My Books.ebl");
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_TRUE(book.openOK());
  EXPECT_EQ(book.myDBName(), lib);
  EXPECT_EQ(book.BTByID(1), "My Books");
  EXPECT_EQ(book.pidByID(1), 0);
  EXPECT_TRUE(book.isPath(1));
  EXPECT_EQ(book.myRS().recordCount(), 1);
  EXPECT_TRUE(book.noteRS().isOpen());
  EXPECT_TRUE(book.bookmarkRS().isOpen());
  EXPECT_TRUE(book.fileRS().isOpen());
  EXPECT_EQ(book.bookmarkRS().index(), "bookmarkName");
  book.closeDB();

  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.myRS().recordCount(), 1);
  book.closeDB();
  Database db = Database::open(lib);
  const auto bookmark = db.tableDef("bookmark");
  ASSERT_TRUE(bookmark);
  EXPECT_TRUE(bookmark->fields[0].autoIncrement);
  EXPECT_TRUE(bookmark->index("bookmarkName")->unique);
  EXPECT_EQ(db.property("bookmark", "QuillmoorLibID").toInt(), 5018);
  EXPECT_EQ(db.property("file", "QuillmoorLibID").toInt(), 6018);
  EXPECT_EQ(db.property("file", "VORNtableType").toInt(), 5);
  EXPECT_EQ(db.tableDef("file")->field("bt")->size, 40);
  // tree, nr and note from creation, bookmark and file from the first opening.
  EXPECT_EQ(db.tableDefs().size(), 5u);
}

TEST_F(LibraryOpen, RootTitleIsCutToTheTitleWidth) {
  // 81 characters: 40 a, a blank and 40 b. Cut to 70, the title keeps the blank and 29 of the b.
  const QString longName = QString(40, 'a') + " " + QString(40, 'b');
  const QString lib = newLibrary(longName + ".ebl");
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.BTByID(1), longName.left(70));
}

TEST_F(LibraryOpen, OlderFilesGainNoteTableAndPycodeField) {
  const QString noNote = path("NoNote.ebl");
  const QString noPycode = path("NoPycode.ebl");
  for (const QString& lib : {noNote, noPycode}) {
    Database db = Database::create(lib);
    db.createTable(TableDef{"tree",
                            {field("id", DataType::Long), field("pid", DataType::Long),
                             field("bt", DataType::Text, 70), field("path", DataType::Boolean)},
                            {{"primaryKey", "+id", true, true}, {"pid", "+pid;+id", false, false}},
                            {}});
    db.createTable(
        TableDef{"nr", {field("id", DataType::Long)}, {{"primaryKey", "+id", true, true}}, {}});
    if (lib == noPycode) {
      // Written in capitals: the store must take this table as its note table and add the missing
      // field to it.
      db.createTable(TableDef{"NOTE",
                              {field("id", DataType::Long), field("Note2", DataType::Memo)},
                              {{"primaryKey", "+id", true, true}},
                              {}});
    }
    db.close();
  }
  for (const QString& lib : {noNote, noPycode}) {
    ASSERT_TRUE(book.openDB(lib)) << lib.toStdString();
    EXPECT_TRUE(book.noteRS().hasField("pycode")) << lib.toStdString();
    book.closeDB();
  }
}

TEST_F(LibraryOpen, WhatIsNoLibraryDoesNotOpenAndCloseStaysHarmless) {
  const QString text = writeFile("Text.ebl", "just some text\r\n");
  const QString noTree = path("NoTree.ebl");
  {
    Database db = Database::create(noTree);
    db.createTable(
        TableDef{"nr", {field("id", DataType::Long)}, {{"primaryKey", "+id", true, true}}, {}});
  }
  for (const QString& lib : {text, noTree, path("missing.ebl")}) {
    EXPECT_FALSE(book.openDB(lib)) << lib.toStdString();
    EXPECT_FALSE(book.openOK());
    EXPECT_FALSE(book.myRS().isOpen());
    EXPECT_FALSE(book.myDB().isOpen());
    book.closeDB();
    book.closeDB();
  }
  // A refused file keeps its bytes, and a missing one is not created by trying to open it.
  EXPECT_EQ(readFile(text), "just some text\r\n");
  EXPECT_FALSE(QFileInfo::exists(path("missing.ebl")));
  ctreebook neverOpened;
  neverOpened.closeDB();
  EXPECT_FALSE(neverOpened.openOK());
}

TEST_F(LibraryOpen, TableNamesPersistUnlessGiven) {
  ASSERT_TRUE(book.createBookMDB(path("Named.ebl"), "t2", "n2"));
  ASSERT_TRUE(book.openDB(path("Named.ebl"), "t2", "n2"));
  EXPECT_EQ(book.myTabName(), "t2");
  EXPECT_EQ(book.myNRTabName(), "n2");
  EXPECT_EQ(book.getEncodeType(), 3);
  // Empty names leave the store on the tables it used before.
  ASSERT_TRUE(book.openDB(path("Named.ebl"), "", ""));
  EXPECT_EQ(book.myTabName(), "t2");
  EXPECT_EQ(book.myNRTabName(), "n2");
  // Just the tree name changes: n2 is the content table name the store still holds from the
  // opening before.
  ASSERT_TRUE(book.createBookMDB(path("Mixed.ebl"), "t3", "n2"));
  ASSERT_TRUE(book.openDB(path("Mixed.ebl"), "t3"));
  EXPECT_EQ(book.myTabName(), "t3");
  EXPECT_EQ(book.myNRTabName(), "n2");
}

TEST_F(LibraryOpen, InitializeReopensTheLibraryNamedByMyDBName) {
  const QString a = newLibrary("A.ebl");
  const QString b = newLibrary("B.ebl");
  ASSERT_TRUE(book.openDB(a));
  book.setMyDBName(b);
  ASSERT_TRUE(book.Initialize());
  EXPECT_EQ(book.BTByID(1), "B");
}

TEST_F(LibraryOpen, CloseLeavesNothingOpen) {
  const QString lib = newLibrary("C.ebl");
  ASSERT_TRUE(book.openDB(lib));
  // These copies refer to the same open objects as the store, so closing must show in them too and
  // not just in the store's own members.
  Database db = book.myDB();
  Recordset note = book.noteRS();
  book.closeDB();
  EXPECT_FALSE(book.openOK());
  EXPECT_FALSE(db.isOpen());
  EXPECT_FALSE(note.isOpen());
  EXPECT_FALSE(book.myRS().isOpen());
  EXPECT_FALSE(book.nrRS().isOpen());
  EXPECT_FALSE(book.fileRS().isOpen());
  EXPECT_FALSE(book.bookmarkRS().isOpen());
  EXPECT_EQ(book.BTByID(1), "");
  // The file is free again: it can be replaced.
  EXPECT_TRUE(QFile::remove(lib));
}

TEST_F(LibraryOpen, TwoStoresOnOneLibrarySeeEachOthersWrites) {
  const QString lib = newLibrary("Shared.ebl");
  ctreebook other;
  ASSERT_TRUE(book.openDB(lib));
  ASSERT_TRUE(other.openDB(lib));
  // Rows are written through one store and the library type through the other, so both directions
  // are checked without reopening.
  Recordset rs = book.myRS();
  rs.addNew();
  rs.setField("id", 2);
  rs.setField("pid", 1);
  rs.setField("bt", "written by one");
  rs.setField("path", true);
  rs.update();
  EXPECT_EQ(other.BTByID(2), "written by one");
  EXPECT_TRUE(other.setLibraryType(ctreebook::bookTypeTestPaper));
  EXPECT_TRUE(book.isTestPaperLibrary());
}

TEST_F(LibraryOpen, BookmarkNamesAreUnique) {
  const QString lib = newLibrary("Marks.ebl");
  ASSERT_TRUE(book.openDB(lib));
  Recordset rs = book.bookmarkRS();
  rs.addNew();
  rs.setField("bookmarkName", "chapter");
  rs.update();
  rs.addNew();
  // Differs from the first name in case alone, which the unique index treats as equal.
  // cancelUpdate then gives up the rejected row.
  rs.setField("bookmarkName", "Chapter");
  EXPECT_THROW(rs.update(), platform::Error);
  rs.cancelUpdate();
}

class RecordsetSteps : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The beeper captures this test object, so TearDown takes it out again before the object is
    // gone.
    store::setBeeper([this] { ++beeps; });
  }
  void TearDown() override {
    store::setBeeper(nullptr);
    LibraryTest::TearDown();
  }
  qint32 currentId() { return book.myRS().field("id").toInt(); }
  int beeps = 0;
};

TEST_F(RecordsetSteps, MovesClampAtTheEndsAndBeep) {
  addClass(2, 1, "a");
  addClass(3, 1, "b");
  // The rows are 1, 2 and 3. Two steps reach 3; the third has nowhere to go, stays on 3 and beeps.
  // Going back works the same at row 1, which makes two beeps in all.
  book.MoveFirst();
  book.MoveNext();
  book.MoveNext();
  EXPECT_EQ(currentId(), 3);
  EXPECT_EQ(beeps, 0);
  book.MoveNext();
  EXPECT_EQ(currentId(), 3);
  EXPECT_EQ(beeps, 1);
  book.MovePrevious();
  book.MovePrevious();
  EXPECT_EQ(currentId(), 1);
  book.MovePrevious();
  EXPECT_EQ(currentId(), 1);
  EXPECT_EQ(beeps, 2);
}

TEST_F(RecordsetSteps, EmptyRecordsetNeitherMovesNorBeeps) {
  // A new library has no content rows, so there is nothing to clamp to and no beep, unlike a step
  // past an end above.
  book.MoveFirst2();
  book.MoveNext2();
  book.MovePrevious2();
  EXPECT_TRUE(book.nrRS().eof());
  EXPECT_EQ(beeps, 0);
}

TEST_F(RecordsetSteps, DeleteStepsOnAndAddNewUpdateCancelReachTheTable) {
  addClass(2, 1, "a");
  addClass(3, 1, "b");
  book.myRS().setIndex("primaryKey");
  book.myRS().seek("=", 2);
  book.Delete();
  EXPECT_EQ(currentId(), 3);
  book.Delete();  // the last row: steps off the end and comes back
  EXPECT_EQ(currentId(), 1);
  EXPECT_EQ(beeps, 1);

  // pidByID gives 0 for an id that is not there, so row 9 must read 0 after Cancel and its parent
  // 1 after Update.
  book.AddNew();
  book.myRS().setField("id", 9);
  book.myRS().setField("pid", 1);
  book.Cancel();
  EXPECT_EQ(book.pidByID(9), 0);
  book.AddNew();
  book.myRS().setField("id", 9);
  book.myRS().setField("pid", 1);
  book.Update();
  EXPECT_EQ(book.pidByID(9), 1);
}

TEST_F(RecordsetSteps, StepsOnAClosedStoreRaise) {
  book.closeDB();
  // With no library open the steps raise, where on an empty table they do nothing.
  EXPECT_ANY_THROW(book.AddNew());
  EXPECT_ANY_THROW(book.MoveFirst2());
}

}  // namespace
