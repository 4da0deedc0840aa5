#include <gtest/gtest.h>

#include "tests/store/copy_fixture.h"
#include "tests/support/scripted_prompter.h"

namespace {

class Combine : public storetest::CopyTest {
 protected:
  IdArray list(std::initializer_list<qint32> ids) {
    IdArray a{0};
    a.insert(a.end(), ids);
    return a;
  }
};

// The exact bytes of a combined text, with and without the titles as marks;
// a book of another format adds its header with an empty text.
TEST_F(Combine, CombinedTextBytes) {
  const qint32 a = textBook(1, "First", "one");
  const qint32 b = textBook(1, "Second", "two");
  const qint32 doc = book.insertBinData(1, "Doc", "bytes", 5, "doc");
  const QByteArray open = "~~~\xE3\x80\x8A  ";
  const QByteArray close = "  \xE3\x80\x8B";

  const qint32 marked = book.combineNR(list({a, b, doc}), 3, 1, "Marked");
  ASSERT_NE(marked, 0);
  EXPECT_EQ(plain(book, marked), open + "1" + close + "First\r\n\r\none\r\n\r\n" + open + "2" +
                                     close + "Second\r\n\r\ntwo\r\n\r\n" + open + "3" + close +
                                     "Doc\r\n\r\n\r\n\r\n");
  EXPECT_EQ(book.gsByid(marked), "txt");
  EXPECT_EQ(book.attrByid(marked), 32);

  const qint32 bare = book.combineNR(list({a, b}), 2, 1, "Bare", false);
  EXPECT_EQ(plain(book, bare), "one\r\n\r\ntwo\r\n\r\n");
  EXPECT_EQ(messages.last(), "2 items are combined to Bare .");
  EXPECT_TRUE(messages.contains("Processing Second ......"));
}

TEST_F(Combine, EmptyListWritesNothing) {
  EXPECT_EQ(book.combineNR(list({}), 0, 1, "Nothing"), 0);
  EXPECT_EQ(messages.last(), "0 items are combined to Nothing .");
  EXPECT_EQ(book.findPidBT(1, "Nothing"), 0);
}

// An existing text book of that title is replaced only on Yes, keeping its
// id; with "delete sources" the combined book is never one of those deleted.
TEST_F(Combine, OverwriteQuestionAndDeletingSources) {
  const qint32 a = textBook(1, "A", "aaa");
  const qint32 target = textBook(1, "Result", "old");
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbNo);
    EXPECT_EQ(book.combineNR(list({a}), 1, 1, "Result", false), 0);
    EXPECT_EQ(prompter.prompts(), QStringList({"Doc exist, overwrite it?"}));
  }
  EXPECT_EQ(plain(book, target), "old");
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbYes);
    EXPECT_EQ(book.combineNR(list({a, target}), 2, 1, "Result", false, true), target);
  }
  EXPECT_EQ(plain(book, target), "aaa\r\n\r\nold\r\n\r\n");
  EXPECT_EQ(book.findPidBT(1, "A"), 0);
}

// "Delete sources" removes only the books whose text went into the combined
// book: one of another format and one whose content is damaged stay, with
// their tag lines written; a server-side page joins as its text.
TEST_F(Combine, DeletingSourcesKeepsBooksThatGaveNothing) {
  const qint32 a = textBook(1, "A", "aaa");
  const qint32 pdf = book.insertBinData(1, "Paper", "%PDF-1.4", 8, "pdf");
  const qint32 damaged = textBook(1, "Damaged", storetest::sampleText(3));
  book.myDB().execute("UPDATE nr SET nr = zeroblob(40) WHERE id = ?", {damaged});
  const QByteArray page = "<html><body><p>Served</p></body></html>";
  const qint32 served =
      book.insertBinData(1, "Served", page, static_cast<qint32>(page.size()), "shtml");
  const qint32 id = book.combineNR(list({a, pdf, damaged, served}), 4, 1, "All", false, true);
  ASSERT_NE(id, 0);
  EXPECT_EQ(plain(book, id).replace("\r\n", "|"), "aaa||||||Served||");
  EXPECT_FALSE(treeRow(book, a).found);
  EXPECT_FALSE(treeRow(book, served).found);
  EXPECT_TRUE(treeRow(book, pdf).found);
  EXPECT_TRUE(treeRow(book, damaged).found);
}

TEST_F(Combine, WebPageBecomesTextBook) {
  const QByteArray page = "<html><body><p>Hello <b>page</b></p><script>x()</script></body></html>";
  const qint32 id = book.insertBinData(1, "Page", page, static_cast<qint32>(page.size()), "html");
  EXPECT_EQ(book.getHtmNR(id).trimmed(), "Hello page");
  EXPECT_TRUE(book.HtmToTxt(id));
  EXPECT_EQ(book.gsByid(id), "txt");
  EXPECT_EQ(QString::fromUtf8(plain(book, id)).trimmed(), "Hello page");
  EXPECT_EQ(book.getTextNR(id).trimmed(), "Hello page");
  EXPECT_FALSE(book.HtmToTxt(id));  // no longer a web page
}

// Only classes without books anywhere below are removed; a class on the way
// down to a book stays.
TEST_F(Combine, EmptyClassesAreRemovedDeepestFirst) {
  const qint32 top = book.insertPathBT("Top", 1);
  const qint32 l1 = book.insertPathBT("L1", top);
  const qint32 l2 = book.insertPathBT("L2", l1);
  const qint32 l3 = book.insertPathBT("L3", l2);
  textBook(l3, "Deep", "deep");
  const qint32 side = book.insertPathBT("Side", top);
  const qint32 sideSub = book.insertPathBT("SideSub", side);
  const qint32 alone = book.insertPathBT("Alone", 1);
  EXPECT_TRUE(book.delNullPath(top));
  for (qint32 kept : {top, l1, l2, l3}) EXPECT_TRUE(book.isPath(kept)) << kept;
  EXPECT_FALSE(book.isPath(side));
  EXPECT_FALSE(book.isPath(sideSub));
  EXPECT_LT(messages.indexOf("SideSub deleted!"), messages.indexOf("Side deleted!"));
  EXPECT_TRUE(book.delNullPath(alone));
  EXPECT_FALSE(book.isPath(alone));
}

TEST_F(Combine, Relations) {
  const qint32 a = book.insertPathBT("A", 1);
  const qint32 a1 = book.insertPathBT("A1", a);
  const qint32 a2 = textBook(a, "A2", "x");
  const qint32 deep = textBook(a1, "Deep", "x");
  const qint32 b = book.insertPathBT("B", 1);
  EXPECT_TRUE(book.isMyChild(a, a));
  EXPECT_TRUE(book.isMyChild(a, deep));
  EXPECT_FALSE(book.isMyChild(a, b));
  EXPECT_FALSE(book.isMyChild(a1, a));
  EXPECT_TRUE(book.isMyBrother(a1, a2));
  EXPECT_FALSE(book.isMyBrother(a1, deep));
  EXPECT_TRUE(book.btExist(a, "A2", "txt"));
  EXPECT_FALSE(book.btExist(a, "A2", "doc"));
  EXPECT_TRUE(book.pathExist(1, "B"));
  EXPECT_FALSE(book.pathExist(a, "A2"));
}

}  // namespace
