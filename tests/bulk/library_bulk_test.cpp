/*
 * Runs the bulk engine for a book library against a small tree of classes and books built anew for
 * each test. A search, or the fixture's compute, fills the engine's work list and shows it in a
 * fake list; the test then selects rows and calls doSelected with an operation code. Results are
 * checked through the count returned, the rows left in the list and the book store itself.
 * Messages collect in status, which tests clear before a step whose full text they compare.
 */
#include <gtest/gtest.h>

#include "bulk/library_bulk.h"
#include "foundation/mod_public.h"
#include "store/ctreebook.h"
#include "tests/bulk/fake_list.h"
#include "tests/store/library_fixture.h"

namespace {

using bulk::LibraryBulk;
using bulktest::FakeCombo;
using bulktest::FakeList;

// Root { A { one (txt), page (htm), B { three (txt), C { four (txt) } },
//            L (locked) { five (txt), D { six (txt) } } } }
class LibraryBulkTest : public storetest::LibraryTest {
 protected:
  // The base fixture goes first because the book store used below is inherited from it. The ids
  // kept here let the tests name a book or class without looking it up again.
  void SetUp() override {
    LibraryTest::SetUp();
    ModPublic::initPublicVars();  // the book type codes
    a = book.insertPathBT("A", 1);
    // One empty line and one holding just spaces lie between the words, so the null-line test can
    // show that both kinds are removed.
    one = book.insertText(a, "one", "first\r\n\r\n   \r\nline");
    page = htmBook(a, "page", "<html><body><p>Hello page</p></body></html>");
    b = book.insertPathBT("B", a);
    three = book.insertText(b, "three", "3");
    c = book.insertPathBT("C", b);
    four = book.insertText(c, "four", "4");
    l = book.insertPathBT("L", a);
    book.insertText(l, "five", "5");
    d = book.insertPathBT("D", l);
    book.insertText(d, "six", "6");
    // The id goes in through a copy, so l keeps its value whatever the call does with its
    // argument. The check on D then proves that the lock on L reaches the classes below it, which
    // the search tests depend on.
    qint32 locked = l;
    ASSERT_TRUE(book.putPasswd("secret", locked));
    ASSERT_TRUE(book.isLocked(d));
    engine.setStore(&book);
    engine.setStatusSink([this](const QString& text) { status << text; });
  }
  qint32 htmBook(qint32 pid, const QString& bt, const QByteArray& html) {
    return book.insertBinData(pid, bt, html, static_cast<qint32>(html.size()), "htm");
  }
  // Titles of the rows of the work list.
  QStringList workTitles() const {
    QStringList t;
    // Work rows count from 1, so the loop runs up to and including workCount.
    for (int i = 1; i <= engine.workCount(); ++i) t << engine.row(i).bt;
    return t;
  }
  // A computed work list of (id, new name, text, format) shown in `list`.
  void compute(FakeList& list,
               const std::vector<std::tuple<qint32, QString, QString, QString>>& rows) {
    engine.clearWorkList();
    // What the text field means depends on the operation run later: a sub-class name for
    // opMoveToSubclass, a class id written as digits for opMoveToClass. An empty field makes the
    // matching operation skip the row.
    for (const auto& [id, newName, text, gs] : rows) engine.addWorkRow(id, newName, text, gs);
    engine.setupColumns(list, bulk::Layout::NewAndOld);
    engine.fillList(list, bulk::Layout::NewAndOld);
  }

  LibraryBulk engine;
  QStringList status;
  qint32 a = 0, one = 0, page = 0, b = 0, three = 0, c = 0, four = 0, l = 0, d = 0;
};

// The filter finds formats without regard to case, by pattern or by book type
// code; lower levels come after the class's own books, depth first; nothing
// under the locked class is found.
TEST_F(LibraryBulkTest, SearchBooksByFilterInTreeOrder) {
  struct Case {
    const char* filter;
    bool lower;
    QStringList titles;
  };
  const std::vector<Case> cases = {
      {"", true, {"one", "page", "three", "four"}},
      {"*", false, {"one", "page"}},
      {" TXT ", true, {"one", "three", "four"}},
      {"*.txt", true, {"one", "three", "four"}},
      {"*.HTM", true, {"page"}},
      {"1", true, {"one", "three", "four"}},
      {"doc", true, {}},
  };
  for (const Case& k : cases) {
    FakeList list;
    status.clear();
    // The fourth argument chooses books (true) or classes (false); the fifth adds the lower
    // levels.
    const int found = engine.searchToList(list, a, k.filter, true, k.lower);
    EXPECT_EQ(workTitles(), k.titles) << k.filter;
    EXPECT_EQ(list.texts(), k.titles) << k.filter;
    EXPECT_EQ(found, k.titles.size()) << k.filter;
    EXPECT_EQ(list.headerTitles(), (QStringList{"Old Name", "Old Size", "Old Type"}));
    const QString count = QString::number(found) + " docs searched.";
    // The two books left out are five and six. Their number does not depend on the filter: "doc"
    // finds 0 books and "*.HTM" finds 1, yet both still report 2.
    EXPECT_EQ(status.last(),
              k.lower ? count + " 2 books under a locked class were left out." : count)
        << k.filter;
  }
}

TEST_F(LibraryBulkTest, SearchClassesListsOwnClassesFirstThenDepthFirst) {
  FakeList list;
  engine.searchToList(list, a, "", false, true);
  // L itself is listed although it is locked, but its sub-class D is not. C comes last because it
  // lies one level down, under B.
  EXPECT_EQ(workTitles(), (QStringList{"B", "L", "C"}));
  engine.searchToList(list, a, "", false, false);
  EXPECT_EQ(workTitles(), (QStringList{"B", "L"}));
  // Class id 0 stands for no class, and searching it finds nothing.
  EXPECT_EQ(engine.searchBooks(0, "", true), 0);
}

TEST_F(LibraryBulkTest, StopDuringFillKeepsTheRowsFilled) {
  FakeList list;
  engine.searchToList(list, a, "", true, true);
  // The hook is set after the first search has filled the list, so it interrupts just the second
  // fill.
  list.onAdd = [&] {
    if (list.count() == 2) engine.stop();
  };
  engine.fillList(list, bulk::Layout::Plain);
  EXPECT_EQ(list.texts(), (QStringList{"one", "page"}));
  // A stopped fill must still leave the list visible, and the work list keeps its 4 rows although
  // 2 are shown.
  EXPECT_TRUE(list.isVisible());
  EXPECT_EQ(engine.workCount(), 4);
}

TEST_F(LibraryBulkTest, SourceBoxKeepsTwentyClassesOneEntryPerTitle) {
  FakeCombo box;
  std::vector<qint32> ids;
  // Two classes more than the box holds, so the limit is passed while the loop runs and is checked
  // after every insertion.
  for (int i = 1; i <= 22; ++i) {
    ids.push_back(book.insertPathBT("c" + QString::number(i), 1));
    engine.putSourceClass(box, ids.back());
    EXPECT_LE(box.listCount(), 20);
  }
  EXPECT_EQ(box.text(), "c22");
  EXPECT_EQ(engine.selectedClassID(box), ids.back());

  const qint32 first = book.insertPathBT("Same", 1);
  // Same title under another parent: the entry must now lead to the newer id, or a title picked in
  // the box would give the wrong class.
  const qint32 second = book.insertPathBT("Same", a);
  engine.putSourceClass(box, first);
  engine.putSourceClass(box, second);
  EXPECT_EQ(engine.selectedClassID(box), second);
  EXPECT_LE(box.listCount(), 20);

  // A book stands for its class.
  engine.putSourceClass(box, four);
  EXPECT_EQ(box.text(), "C");
  EXPECT_EQ(engine.selectedClassID(box), c);

  // Text typed by hand matches no entry, so the result is 0 and the user is told why.
  box.setText("typed");
  status.clear();
  EXPECT_EQ(engine.selectedClassID(box), 0);
  EXPECT_EQ(status, QStringList{"Please select right book class to process!"});
}

TEST_F(LibraryBulkTest, DeletesSelectedRowsLastFirstAndDropsThemFromTheList) {
  const qint32 k = book.insertPathBT("K", 1);
  std::vector<qint32> ids;
  for (int i = 1; i <= 5; ++i) ids.push_back(book.insertText(k, "b" + QString::number(i), "x"));
  FakeList list;
  engine.searchToList(list, k, "", true, false);
  list.select({2, 5});
  status.clear();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opDelete), 2);
  // Working from the last row up keeps the remaining row numbers valid. If row 2 went first, b5
  // would slide from row 5 to row 4 and the second deletion would miss it.
  EXPECT_EQ(status, (QStringList{"Processing<b5> ...", "Processing<b2> ..."}));
  EXPECT_EQ(list.texts(), (QStringList{"b1", "b3", "b4"}));
  // The ids vector counts from 0 and the list from 1, so ids[1] is b2 and ids[4] is b5. b3, the
  // neighbour that moved up into row 2, must survive.
  EXPECT_TRUE(book.BTByID(ids[1]).isEmpty());
  EXPECT_TRUE(book.BTByID(ids[4]).isEmpty());
  EXPECT_EQ(book.BTByID(ids[2]), "b3");

  // Nothing selected: nothing done.
  status.clear();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opDelete), 0);
  EXPECT_EQ(status, QStringList{"Please do Selection first."});
}

// Rows an operation skips stay listed and uncounted, whatever the row done
// before them did.
TEST_F(LibraryBulkTest, SkippedRowsStayUncounted) {
  struct Case {
    const char* name;
    int code;
    qint32 id;
    QString newName, text, gs;
  };
  const std::vector<Case> cases = {
      {"move into an unnamed sub-class", LibraryBulk::opMoveToSubclass, three, "", "", ""},
      {"move to class 0", LibraryBulk::opMoveToClass, three, "", "0", ""},
      {"move to no number", LibraryBulk::opMoveToClass, three, "", "x", ""},
      {"a text book to text", LibraryBulk::opHtmToTxt, three, "", "", ""},
      {"a format of seven characters", LibraryBulk::opChangeType, three, "", "", "abcdefg"},
      {"an unknown code", 8, three, "", "", ""},
  };
  for (const Case& k : cases) {
    FakeList list;
    // The last row, done first, changes a format; the case's row follows it.
    compute(list, {{k.id, "", k.text, k.gs}, {four, "", "", "log"}});
    list.selectAll();
    const int done = engine.doSelected(list, k.code);
    // The row for four carries only a format, so it counts just under opChangeType, where it
    // becomes "log". Under the other codes it is skipped like the row for three, and the total is
    // 0.
    EXPECT_EQ(done, k.code == LibraryBulk::opChangeType ? 1 : 0) << k.name;
    ASSERT_GE(list.count(), 1) << k.name;
    // The main text of a row is the new name, empty in these cases, so the row is recognised by
    // its first sub-item, the old name.
    EXPECT_EQ(list.item(1)->subItem(1), "three") << k.name;
    EXPECT_EQ(book.pidByID(three), b) << k.name;
    EXPECT_EQ(book.gsByid(three), "txt") << k.name;
  }
}

TEST_F(LibraryBulkTest, RenamesOnlyComputedRows) {
  FakeList list;
  engine.searchToList(list, b, "", true, false);
  list.selectAll();
  // Rows from a plain search carry no new name, so a rename skips them instead of blanking the
  // title.
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opRename), 0);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(book.BTByID(three), "three");

  compute(list, {{three, "drei", "", ""}, {c, "Cee", "", ""}});
  list.select({1});
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opRename), 1);
  EXPECT_EQ(book.BTByID(three), "drei");
  EXPECT_EQ(list.texts(), QStringList{"Cee"});
  list.selectAll();
  // Books and classes have separate rename codes; the row left over is the class, so it needs
  // opRenameClass.
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opRenameClass), 1);
  EXPECT_EQ(book.BTByID(c), "Cee");
}

// A Do acts only on rows of the work list its own list was filled from.
TEST_F(LibraryBulkTest, StaleListActsOnNothingAfterAnotherSearch) {
  FakeList first("5"), second("6");
  engine.searchToList(first, a, "", true, false);
  // The engine has one work list, and this search replaces it. Row 1 of the first list still shows
  // one, while row 1 of the work list is now three, so acting by row number would delete the wrong
  // book.
  engine.searchToList(second, b, "", true, true);
  first.selectAll();
  status.clear();
  EXPECT_EQ(engine.doSelected(first, LibraryBulk::opDelete), 0);
  EXPECT_EQ(status, QStringList{"Please do Selection first."});
  EXPECT_EQ(book.BTByID(one), "one");
  EXPECT_EQ(book.BTByID(three), "three");
  EXPECT_EQ(first.count(), 2);
}

TEST_F(LibraryBulkTest, MovesIntoSubclassesAndClasses) {
  FakeList list;
  const qint32 other = book.insertText(a, "other", "o");
  // The first two rows name a sub-class in the text field, the third gives the id of an existing
  // class. One work list can thus serve two operations, provided the right rows are selected.
  compute(list,
          {{one, "", "Sub", ""}, {other, "", "Sub", ""}, {three, "", QString::number(c), ""}});
  list.select({1, 2});
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opMoveToSubclass), 2);
  // Both books must share one parent: the first move creates Sub under A and the second finds it
  // there instead of making a twin.
  const qint32 sub = book.pidByID(one);
  EXPECT_EQ(book.pidByID(other), sub);
  EXPECT_EQ(book.pidByID(sub), a);
  EXPECT_EQ(book.BTByID(sub), "Sub");
  EXPECT_EQ(book.attrByid(sub) & 16, 16);
  // The two moved rows have left the list, so selecting everything now picks just the row for
  // three.
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opMoveToClass), 1);
  EXPECT_EQ(book.pidByID(three), c);
}

TEST_F(LibraryBulkTest, ChangesFormatsInLowerCase) {
  FakeList list;
  compute(list, {{three, "", "", "LOG"}});
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opChangeType), 1);
  EXPECT_EQ(book.gsByid(three), "log");
}

// Text rows stay on the replacement list (11) so that the next Do can follow.
TEST_F(LibraryBulkTest, ReplacementListKeepsItsRows) {
  FakeList list("11");
  engine.searchToList(list, a, "txt", true, false);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opDelNullLines), 1);
  EXPECT_EQ(list.texts(), QStringList{"one"});
  // Both the empty line and the one of spaces are gone, while the line end between the two words
  // stays.
  EXPECT_EQ(book.getTextNR(one), "first\r\nline");
}

// Texts in no known encoding (Latin-1, FF FE inside 8-bit text) are left
// byte for byte and named in the run's notes; a text without a match is not
// written and not counted.
TEST_F(LibraryBulkTest, ReplacementChangesOnlyWhatItReplaces) {
  // Both byte strings hold a 3 and an empty line, so each of the two operations below would have
  // something to change if it did not recognise the encoding as unknown. E9 followed by a space,
  // like any FF byte, cannot occur in UTF-8.
  const QByteArray latin1 = "caf\xE9 3\r\n\r\nna\xEFve\r\n";
  const QByteArray ffFe = "3 \xFF\xFE 3\r\n\r\nend";
  // Stored as they are: the import would take FF FE for UTF-16.
  const qint32 x = book.insertText(c, "latin", "x");
  const qint32 y = book.insertText(c, "marked", "y");
  ASSERT_TRUE(book.putNR(x, latin1));
  ASSERT_TRUE(book.putNR(y, ffFe));
  FakeList list("11");
  engine.searchToList(list, b, "txt", true, true);
  list.selectAll();
  // The rule gives the text to find, the separator and then the new text: 3 becomes three.
  engine.replacements().srcRep("3\\#/three");
  // Four texts are selected. Two are refused for their encoding and four, whose text is "4", has
  // no match, which leaves three as the single change.
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opReplace), 1);
  EXPECT_EQ(book.getTextNR(three), "three");
  // The notes follow the order of work, last row first, so marked comes before latin.
  EXPECT_EQ(engine.notes(),
            (QStringList{"marked: not a text in a known encoding; left as it was.",
                         "latin: not a text in a known encoding; left as it was."}));
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opDelNullLines), 0);
  for (const auto& [id, bytes] : {std::pair{x, latin1}, std::pair{y, ffFe}}) {
    // The raw bytes are compared, since reading them as text could hide a change made by decoding
    // and encoding again.
    QByteArray stored;
    book.getNR(id, stored);
    EXPECT_EQ(stored, bytes);
  }
}

TEST_F(LibraryBulkTest, ConvertsPagesButNeverMediaBooks) {
  const qint32 media = 900;
  // The clip has the htm format as well as the media attribute, so a filter by format finds it.
  // The conversion has to look at the attribute too and leave its content alone.
  addRow(media, a, "clip", false, 0x20 | ctreebook::attrMedia);
  addContent(media, "htm", 10);
  FakeList list;
  engine.searchToList(list, a, "htm", true, false);
  ASSERT_EQ(list.texts(), (QStringList{"page", "clip"}));
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opHtmToTxt), 1);
  // The converted page leaves the list; the skipped clip stays, as after other operations.
  EXPECT_EQ(list.texts(), QStringList{"clip"});
  EXPECT_EQ(book.gsByid(page), "txt");
  EXPECT_TRUE(book.getTextNR(page).contains("Hello page"));
  EXPECT_EQ(book.gsByid(media), "htm");
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opReplace), 0);
}

}  // namespace
