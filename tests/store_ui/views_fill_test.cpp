// Tree and list filling on real tree and list widgets, offscreen.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <functional>
#include <tuple>
#include <vector>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "platform/dao/sql_name.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/contrast.h"
#include "store/list_row.h"
#include "store/node_row.h"
#include "store/tree_control_fill.h"
#include "store/turn_points.h"
#include "tests/store/library_fixture.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace {

using platform::ui::TreeNode;
using storetest::LibraryTest;

// Fills real tree and list widgets from a small library and checks keys, order, colours, icons and
// columns, and the return values that tell whether something was added. A tree is filled from the
// top down: book2TVWzlx puts in the top nodes, and book2TVWsub then adds the children of a node
// that is already there. btToListView and FilesToListView list the content of one class, and other
// tests take the same rows as plain values. Node and item keys are the record's id followed by
// "id". The colours set in SetUp are shared state that the colour checks depend on.
class ViewsFillTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    useShellImageLists(small, large);
    tree.setImageList(&small);
    list.setSmallIcons(&small);
    list.setIcons(&large);
    // Four different values, so the colour of a node tells which rule chose it.
    Modini::clzlxCOLOR = 0x000011;
    Modini::cllxCOLOR = 0x000022;
    Modini::clnrCOLOR = 0x000033;
    Modini::readedCOLOR = 0x000044;
  }

  void setField(qint32 id, const QString& name, const QVariant& value) {
    setRowField(book.myRS(), id, name, value);
  }
  // Writes to the row in the content table, where setField writes to the one in the tree table;
  // both use the same id.
  void setContentField(qint32 id, const QString& name, const QVariant& value) {
    setRowField(book.nrRS(), id, name, value);
  }
  static void setRowField(platform::dao::Recordset rs, qint32 id, const QString& name,
                          const QVariant& value) {
    // The index must be chosen before seek, and edit must come before setField, with update
    // writing the row. A missing row ends only this helper, as ASSERT returns from the function it
    // stands in; the calling test goes on.
    rs.setIndex("primaryKey");
    rs.seek("=", id);
    ASSERT_FALSE(rs.noMatch());
    rs.edit();
    rs.setField(name, value);
    rs.update();
  }

  // An unknown key gives an empty list, just as a node without children does, so tests that care
  // check the node itself.
  QStringList childKeys(const QString& key) {
    QStringList keys;
    TreeNode* node = tree.find(key);
    for (TreeNode* c = node != nullptr ? node->child() : nullptr; c != nullptr; c = c->next())
      keys << c->key();
    return keys;
  }

  // The icon lists are declared ahead of the widgets that point to them, so they are destroyed
  // after them.
  toolkit::KeyedIconList small, large;
  toolkit::TreeView tree;
  toolkit::ReportListView list;
};

TEST_F(ViewsFillTest, ALibraryWithOnlyItsRootShowsOneBoldLibraryNode) {
  EXPECT_TRUE(book.book2TVWzlx(tree));
  ASSERT_EQ(tree.count(), 1);
  TreeNode* root = tree.find("1id");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag(), "zlx");
  EXPECT_TRUE(root->bold());
  EXPECT_EQ(root->image(), book.iconIndex("blib"));
  EXPECT_EQ(root->image(), "blib");
  // &HFFFFC0 made readable on the view's white.
  const QColor fore = platform::ui::colorFromColorRef(root->foreColor());
  EXPECT_GE(platform::ui::contrastRatio(fore, QGuiApplication::palette().color(QPalette::Base)),
            4.5);
  // The colour value keeps blue in its high byte, so FFFFC0 means red C0, green FF, blue FF.
  // Making it readable may change the lightness but must keep the hue, here to within 2 degrees.
  EXPECT_NEAR(fore.hslHue(), QColor(0xC0, 0xFF, 0xFF).hslHue(), 2);
  EXPECT_EQ(root->backColor(), platform::ui::kColorNotSet);
  EXPECT_TRUE(tree.isEnabled());
  EXPECT_TRUE(tree.isVisible());
  EXPECT_FALSE(book.book2TVWsub(tree, "1id")) << "no child rows";

  // The third argument is the background the text is set against. On black the default colour has
  // contrast enough and stays FFFFC0 unchanged.
  EXPECT_TRUE(book.book2TVWzlx(tree, 0, 0x00FF00)) << "a second fill starts afresh";
  EXPECT_EQ(tree.count(), 1);
  EXPECT_EQ(tree.find("1id")->backColor(), 0x00FF00);
  EXPECT_TRUE(book.book2TVWzlx(tree, 0, 0)) << "on black";
  EXPECT_EQ(tree.find("1id")->foreColor(), 0xFFFFC0);
}

TEST_F(ViewsFillTest, NodesTakeTheColourOfTheirPlaceAndReadFlag) {
  addClass(2, 1, "Top class");
  addClass(3, 2, "Deeper class");
  addBook(4, 3, "Book", "txt");
  addBook(5, 3, "Read book", "pdf");
  addClass(6, 3, "Read class");
  // The flag is set on a book, a class and the root, to show that the read colour goes before the
  // colour of each place.
  setField(5, "readed", true);
  setField(6, "readed", true);
  setField(1, "readed", true);
  ASSERT_TRUE(book.book2TVWzlx(tree));
  EXPECT_EQ(tree.find("1id")->foreColor(), 0x000044) << "a read top node";
  // Each fill needs the parent's node in the tree, so the calls go down level by level.
  ASSERT_TRUE(book.book2TVWsub(tree, "1id"));
  ASSERT_TRUE(book.book2TVWsub(tree, "2id"));
  ASSERT_TRUE(book.book2TVWsub(tree, "3id"));
  // Class 2 lies directly under the root and takes the top class colour, class 3 the colour of
  // deeper classes, and book 4 the book colour. Rows 5 and 6 are marked read, so they share one
  // colour although one is a book and the other a class.
  const struct {
    const char* key;
    qint32 colour;
    const char* tag;
    bool bold;
    const char* image;
  } expected[] = {{"2id", 0x000011, "lx", true, "path"},
                  {"3id", 0x000022, "lx", true, "path"},
                  {"4id", 0x000033, "nr", false, "txt"},
                  {"5id", 0x000044, "nr", false, "pdf"},
                  {"6id", 0x000044, "lx", true, "path"}};
  for (const auto& e : expected) {
    TreeNode* node = tree.find(e.key);
    ASSERT_NE(node, nullptr) << e.key;
    EXPECT_EQ(node->foreColor(), e.colour) << e.key;
    EXPECT_EQ(node->tag(), e.tag) << e.key;
    EXPECT_EQ(node->bold(), e.bold) << e.key;
    EXPECT_EQ(node->image(), book.iconIndex(e.image, 16)) << e.key;
    EXPECT_EQ(node->backColor(), platform::ui::kColorNotSet) << e.key;
  }
  EXPECT_EQ(childKeys("3id"), QStringList({"4id", "5id", "6id"})) << "in id order, mixed";
}

TEST_F(ViewsFillTest, ChildFillsAddOnlyWhatIsMissing) {
  addClass(2, 1, "A");
  addBook(3, 1, "b");
  addClass(4, 1, "C");
  ASSERT_TRUE(book.book2TVWzlx(tree));
  // With false the books are passed over, so book 3 is still missing for the full fill further
  // down.
  EXPECT_TRUE(book.book2TVWsub(tree, "1id", false, 0x123456));
  EXPECT_EQ(childKeys("1id"), QStringList({"2id", "4id"})) << "classes only";
  EXPECT_EQ(tree.find("2id")->backColor(), 0x123456);
  EXPECT_FALSE(book.book2TVWsub(tree, "1id", false)) << "nothing new";
  // The rows come as 2, 3, 4. Book 3 is added, but the answer is that of row 4, which was there
  // already, so false does not mean that nothing was added.
  EXPECT_FALSE(book.book2TVWsub(tree, "1id"))
      << "the result of the last row's node, which was there already";
  EXPECT_EQ(childKeys("1id"), QStringList({"2id", "4id", "3id"})) << "the new node comes last";
  EXPECT_FALSE(book.book2TVWsub(tree, "1id"));
  EXPECT_EQ(tree.count(), 4);
}

TEST_F(ViewsFillTest, AddNodeRefusesWhatCannotStandInTheTree) {
  ASSERT_TRUE(book.book2TVWzlx(tree));
  // Four refusals: a parent key of 0, an id of 0, a parent that has no node, and an id whose key
  // is in use. None of them may leave a half-made node behind.
  EXPECT_FALSE(book.addNode(tree, 5, true, "0id", "under no parent", false));
  EXPECT_FALSE(book.addNode(tree, 0, true, "1id", "no id", false));
  EXPECT_FALSE(book.addNode(tree, 5, true, "9id", "unknown parent", false));
  EXPECT_FALSE(book.addNode(tree, 1, true, "1id", "key taken", false));
  EXPECT_TRUE(book.lastError().startsWith("addNode: ")) << book.lastError().toStdString();
  EXPECT_EQ(tree.count(), 1) << "the tree is as it was";
  EXPECT_TRUE(book.addNode(tree, 5, true, "1id", "new class", false));
  // A call that succeeds empties the error text left by the refusal before it.
  EXPECT_EQ(book.lastError(), "");
  EXPECT_EQ(tree.find("5id")->parent()->key(), "1id");
}

// A book's node made from the extension of its file looks as the one made
// from the format the library keeps, whatever the extension's case or length.
TEST_F(ViewsFillTest, BookNodeFromTheFileExtensionLooksAsFromTheLibrary) {
  addClass(2, 1, "looked up");
  addClass(3, 1, "given");
  ASSERT_TRUE(book.book2TVWzlx(tree));
  ASSERT_TRUE(book.book2TVWsub(tree, "1id"));
  // The names cover an extension in capitals, a plain one, one of four letters in mixed case and
  // one much longer than usual.
  for (const char* name : {"a.PDF", "b.txt", "c.Jpeg", "d.longextension"}) {
    SCOPED_TRACE(name);
    const QString file = writeFile(QString::fromLatin1(name), "some text");
    const qint32 id = book.insertFile(2, file);
    ASSERT_NE(id, 0);
    // addNode is given only the id and has to find the format in the library, while addBookNode
    // below is told the extension.
    ASSERT_TRUE(book.addNode(tree, id, false, "2id", "looked up", false));
    const QString image = tree.find(ctreebook::nodeKey(id))->image();
    // A key can stand in the tree only once, so the first node is removed before the second is
    // made for the same id.
    tree.remove(ctreebook::nodeKey(id));
    ASSERT_TRUE(
        book.addBookNode(tree, id, "3id", "given", clsFilePath().getFileExtName(file), false));
    const TreeNode* node = tree.find(ctreebook::nodeKey(id));
    EXPECT_EQ(node->image(), image);
    EXPECT_EQ(node->tag(), "nr");
    EXPECT_EQ(node->foreColor(), 0x000033);
  }
}

TEST_F(ViewsFillTest, ZlxTVWSetsTheLookAndFills) {
  ASSERT_TRUE(book.zlxTVW(tree));
  EXPECT_EQ(tree.lineStyle(), 1);
  EXPECT_EQ(tree.indentation(), 10);
  EXPECT_EQ(tree.labelEdit(), platform::ui::LabelEdit::Manual);
  EXPECT_FALSE(tree.hideSelection());
  EXPECT_TRUE(tree.toolTips());
  EXPECT_TRUE(tree.hotTracking());
  EXPECT_NE(tree.find("1id"), nullptr);
}

TEST_F(ViewsFillTest, ParentIdsAndMovesStayInsideTheTree) {
  addClass(2, 1, "A");
  addClass(3, 2, "B");
  addBook(4, 3, "b");
  IdArray ids;
  EXPECT_EQ(book.getParentIDs(1, ids), 1);
  // The ids start at element 1, and the result is how many there are. That is why the slice below
  // skips the first element; for book 4 it runs from the book itself up to the root: 4, 3, 2, 1.
  EXPECT_EQ(ids[1], 1);
  ASSERT_EQ(book.getParentIDs(4, ids), 4);
  EXPECT_EQ(IdArray(ids.begin() + 1, ids.end()), IdArray({4, 3, 2, 1}));
  EXPECT_EQ(book.getParentIDs(0, ids), 0);
  EXPECT_EQ(book.getParentIDs(99, ids), 1) << "a missing row is its own chain";

  // Refused moves: to parent 0, under the row itself, under one of its descendants, and of a row
  // that does not exist. A class moved below itself would be cut off from the root.
  EXPECT_FALSE(book.changePid(3, 0));
  EXPECT_FALSE(book.changePid(2, 2)) << "under itself";
  EXPECT_FALSE(book.changePid(2, 3)) << "under its own child";
  EXPECT_FALSE(book.changePid(2, 4)) << "under its own grandchild";
  EXPECT_FALSE(book.changePid(77, 1)) << "no such row";
  // The parent is still 1, so the refusals wrote nothing.
  EXPECT_EQ(book.pidByID(2), 1);
  EXPECT_TRUE(book.changePid(3, 1));
  EXPECT_EQ(book.pidByID(3), 1);
}

// Rows 5 and 6 are each other's parent and 7 is its own: a damaged file.
TEST_F(ViewsFillTest, AFileWhoseParentsLoopFillsNavigatesAndListsToAnEnd) {
  addClass(5, 6, "loop a");
  addClass(6, 5, "loop b");
  addClass(7, 7, "self");
  addBook(8, 6, "inside", "txt", 3000);
  // Filling from 5 puts its child 6 on top. Node 6 then brings in 5 and 8, and the only child of 5
  // is 6 again, which has its node, so the last fill adds nothing.
  ASSERT_TRUE(book.book2TVWzlx(tree, 5));
  EXPECT_TRUE(book.book2TVWsub(tree, "6id"));
  EXPECT_FALSE(book.book2TVWsub(tree, "5id")) << "the loop's node is there already";
  IdArray ids;
  // The chain ends at the first id it has met before: 5 and 6 give two, and row 7, its own parent,
  // gives one.
  EXPECT_EQ(book.getParentIDs(5, ids), 2);
  EXPECT_EQ(book.getParentIDs(7, ids), 1);
  int raised = 0;
  const auto onChangeSelectID =
      book.changeSelectID.subscribe([&](QObject*, const QString&, bool&) { ++raised; });
  book.gotoSelectedID(&tree, 8);
  // One signal for each id on the chain 8, 6, 5, after which the loop would start over.
  EXPECT_EQ(raised, 3);
  EXPECT_EQ(book.btToListView(5, list), 1);
  // Class 6 holds 3000 bytes, shown as 3 kilobytes after rounding up. Adding up the size has to
  // end in spite of the loop.
  EXPECT_EQ(list.item(1)->subItem(1), "3");

  const QByteArray text = "a needle in the loop";
  ASSERT_GT(book.insertBinData(6, "text", text, static_cast<qint32>(text.size()), "txt"), 0);
  EXPECT_EQ(book.searchKeyToLVWNR("needle", list, 5), 1);
  EXPECT_EQ(book.searchKeyToLVW("inside", list, false), 1);
  // The path is also built by climbing from the book's parent until an id repeats: "loop b", then
  // "loop a" ahead of it.
  EXPECT_EQ(list.item(1)->subItem(1), "loop a/loop b");
  EXPECT_EQ(book.searchKeyToLVW("loop", list, true), 2);
}

TEST_F(ViewsFillTest, ListsShowSizesFormatsDatesAndCompression) {
  addClass(2, 1, "Class");
  // Sizes round up to whole kilobytes: 1 byte shows as 1, 1024 still as 1, and 1025 as 2. Only an
  // empty book shows 0.
  const struct {
    qint32 id;
    qint32 size;
    const char* kilobytes;
  } sizes[] = {{3, 0, "0"}, {4, 1, "1"}, {5, 1024, "1"}, {6, 1025, "2"}};
  for (const auto& s : sizes) addBook(s.id, 2, QString("b%1").arg(s.id), "txt", s.size);
  addClass(7, 2, "Sub");
  addBook(8, 7, "deep", "pdf", 2048);
  setField(3, "dt", QDateTime(QDate(2010, 8, 23), QTime(9, 5)));
  setField(4, "dt", QDateTime(QDate(2021, 12, 31), QTime(23, 59)));
  setContentField(4, "zed", true);
  list.add(1, "old", "present");
  // Four books and the class Sub make five; the item added before is gone, and the book inside Sub
  // is not listed.
  EXPECT_EQ(book.btToListView(2, list), 5);
  EXPECT_EQ(list.count(), 5);
  EXPECT_EQ(list.tag(), "2");
  EXPECT_TRUE(list.isEnabled());
  for (const auto& s : sizes) {
    platform::ui::ListItem* item = list.find(book.nodeKey(s.id));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->subItem(1), s.kilobytes) << s.size;
    EXPECT_EQ(item->subItem(2), "txt");
    EXPECT_EQ(item->tag(), "nr");
    EXPECT_EQ(item->smallIcon(), book.iconIndex("txt", 16));
    EXPECT_EQ(item->icon(), book.iconIndex("txt", 32));
  }
  // Hours, minutes, months and days carry no leading zero, so 09:05 is shown as 9:5.
  EXPECT_EQ(list.item(1)->subItem(3), "2010/8/23 9:5");
  EXPECT_EQ(list.item(2)->subItem(3), "2021/12/31 23:59");
  // Dates stored by other writers, and none, as the database layer reads
  // them.
  const struct {
    const char* stored;
    const char* shown;
  } dates[] = {{"2010-08-23T09:05:00", "2010/8/23 9:5"},
               {"2010-08-23", "2010/8/23 0:0"},
               {"", "1899/12/30 0:0"},
               {"not a date", "1899/12/30 0:0"},
               {nullptr, "1899/12/30 0:0"}};
  for (const auto& d : dates) {
    // Written with plain SQL, so that the text lands in the column exactly as given, without
    // passing through a date value.
    book.myDB().execute(QStringLiteral("UPDATE %1 SET dt = ? WHERE id = 5")
                            .arg(platform::dao::quoteId(book.myTabName())),
                        {d.stored ? QVariant(QString::fromUtf8(d.stored)) : QVariant()});
    book.btToListView(2, list);
    EXPECT_EQ(list.find(book.nodeKey(5))->subItem(3), d.shown) << d.stored;
  }
  EXPECT_EQ(list.item(1)->subItem(4), "No");
  EXPECT_EQ(list.item(2)->subItem(4), "Yes");
  // The items follow the ids 3, 4, 5, 6, 7, so the class comes last. Its size is that of the
  // 2048-byte book inside it, and listing it also writes that size to the class's row.
  platform::ui::ListItem* sub = list.item(5);
  EXPECT_EQ(sub->key(), "7id");
  EXPECT_EQ(sub->text(), "Sub");
  EXPECT_EQ(sub->toolTipText(), "Sub");
  EXPECT_EQ(sub->tag(), "lx");
  EXPECT_EQ(sub->subItem(1), "2");
  EXPECT_EQ(sub->subItem(2), "path");
  EXPECT_EQ(sub->subItem(4), "No") << "a class has no content row";
  EXPECT_EQ(sub->smallIcon(), "path");
  EXPECT_EQ(book.sizeByid(7), 2048) << "the class size is stored";

  // Once stored, the class size is shown as stored, not computed again.
  setContentField(8, "size", 0);
  EXPECT_EQ(book.btToListView(2, list), 5);
  // Still 2, although the book inside is now recorded with size 0: the listing takes the stored
  // figure of the class.
  EXPECT_EQ(list.item(5)->subItem(1), "2");
  // The last argument keeps the items already listed, so the one book of class 7 joins the five
  // for a total of six.
  EXPECT_EQ(book.btToListView(7, list, true), 1);
  EXPECT_EQ(list.count(), 6);
  EXPECT_EQ(list.item(1)->key(), "8id") << "new items go ahead of the present ones";
  EXPECT_EQ(list.tag(), "7");
}

TEST_F(ViewsFillTest, ListsOfEmptyClassesAndWithoutALibrary) {
  addClass(2, 1, "Empty");
  addClass(3, 1, "Only classes");
  addClass(4, 3, "Inner");
  list.add(1, "old", "present");
  // A class with nothing in it still empties the list and leaves its id in the tag, so the list
  // does not go on showing another class.
  EXPECT_EQ(book.btToListView(2, list), 0);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.tag(), "2");
  // FilesToListView lists books only. Class 3 holds just a class at this point, so the answer is 0
  // until book 5 is added.
  EXPECT_EQ(book.FilesToListView(3, list), 0);
  EXPECT_EQ(list.tag(), "3");
  addBook(5, 3, "Book", "pdf", 10);
  EXPECT_EQ(book.FilesToListView(3, list), 1);
  EXPECT_EQ(list.item(1)->subItem(4), "") << "no compressed column";
  EXPECT_EQ(list.item(1)->subItem(2), "pdf");
  // A class has no content row and id 99 has no row at all; both read as not compressed.
  EXPECT_FALSE(book.zedByID(3));
  EXPECT_FALSE(book.zedByID(99));

  book.closeDB();
  list.setTag("kept");
  // Without a library neither call touches the list: the item and the tag set just before are
  // still there.
  EXPECT_EQ(book.btToListView(3, list), 0);
  EXPECT_EQ(book.FilesToListView(3, list), 0);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.tag(), "kept");
  EXPECT_FALSE(book.book2TVWsub(tree, "1id"));
}

// A window fills a chain of classes from one read of their children: each
// row goes under its class's node as the nodes above come in, a row whose
// node is there is passed over, and with skipBooks no row goes under a book.
TEST_F(ViewsFillTest, ChildRowsOfAChainGoInTopDownInOnePass) {
  addClass(2, 1, "A");
  addClass(3, 2, "B");
  addBook(4, 2, "b", "txt");
  addBook(5, 3, "deep", "pdf");
  // The root's node must stand first, since putChildNodes hangs rows under nodes and does not make
  // a missing parent.
  store::putTopNodes(book, tree, book.topNodes(), 0);
  // The rows come grouped in the order of the ids asked for: 2 under 1, then 3 and 4 under 2, then
  // 5 under 3. Each parent is therefore in the tree before its children are reached.
  const std::vector<store::NodeRow> chain = book.childNodes({1, 2, 3});
  EXPECT_TRUE(store::putChildNodes(book, tree, chain, -999, true));
  EXPECT_EQ(childKeys("1id"), QStringList({"2id"}));
  EXPECT_EQ(childKeys("2id"), QStringList({"3id", "4id"}));
  EXPECT_EQ(childKeys("3id"), QStringList({"5id"}));
  EXPECT_EQ(tree.find("5id")->image(), book.iconIndex("pdf", 16));
  EXPECT_FALSE(store::putChildNodes(book, tree, chain)) << "every node is there";
  EXPECT_EQ(tree.count(), 5);

  // Row 9 names book 4 as its parent. It is refused while books are skipped as parents and goes in
  // further down, when the same row is passed without that choice.
  const store::NodeRow underBook{9, 4, "under b", true, false, QString(), QString()};
  EXPECT_FALSE(store::putChildNodes(book, tree, {underBook}, -999, true));
  EXPECT_EQ(tree.find("9id"), nullptr);
  // No node stands for parent 77, so the row is dropped and the call answers false.
  const store::NodeRow noParent{10, 77, "lost", true, false, QString(), QString()};
  EXPECT_FALSE(store::putChildNodes(book, tree, {noParent}));
  EXPECT_TRUE(store::putChildNodes(book, tree, {underBook}));
  EXPECT_EQ(childKeys("4id"), QStringList({"9id"}));

  // A tree without pictures fails to dress each node; the nodes stand
  // and the rows after them go on.
  toolkit::TreeView bare;
  bare.add(QString(), "1id", "root");
  int failures = 0;
  // The callback runs once for each node that could not be dressed. The answer is false even
  // though all three nodes stay, and with the root they make the four counted below.
  EXPECT_FALSE(
      store::putChildNodes(book, bare, book.childNodes({1, 2}), -999, false, [&] { ++failures; }));
  EXPECT_EQ(failures, 3) << "the classes A and B and the book b";
  EXPECT_TRUE(book.lastError().startsWith("addNode: ")) << book.lastError().toStdString();
  EXPECT_EQ(bare.count(), 4);
  EXPECT_NE(bare.find("4id"), nullptr);
}

// The rows behind the fills, for a caller without a control: the tree's in
// the order its nodes go in, the list's with sizes, formats and dates.
TEST_F(ViewsFillTest, TheRowsBehindTheFillsComeAsValues) {
  addClass(2, 1, "A");
  addBook(3, 1, "b", "PDF", 10);
  addClass(4, 2, "inner");
  addBook(5, 2, "t", "txt", 2048);
  // This class has a book for its parent. childNodes gives it back as a child of 1, the book's own
  // parent, with the book's title "b" in the underBook field.
  addClass(6, 3, "under a book");
  setField(5, "readed", true);
  setField(5, "dt", QDateTime(QDate(2010, 8, 23), QTime(9, 5)));
  using Node = std::tuple<qint32, qint32, bool, bool, QString, QString>;
  // The fields are copied into tuples, which compare as a whole, so one check covers both the
  // content and the order of the rows.
  const auto nodes = [](const std::vector<store::NodeRow>& rows) {
    std::vector<Node> out;
    for (const store::NodeRow& r : rows)
      out.emplace_back(r.id, r.pid, r.isClass, r.readed, r.format, r.underBook);
    return out;
  };
  ASSERT_EQ(book.topNodes().size(), 1u);
  EXPECT_EQ(book.topNodes().front().id, 1);
  EXPECT_TRUE(book.topNodes().front().isClass);
  EXPECT_EQ(nodes(book.childNodes({1, 2})), (std::vector<Node>{{2, 1, true, false, "", ""},
                                                               {3, 1, false, false, "pdf", ""},
                                                               {6, 1, true, false, "", "b"},
                                                               {4, 2, true, false, "", ""},
                                                               {5, 2, false, true, "txt", ""}}));
  // The groups follow the ids as asked, 2 before 1. Leaving out books drops rows 3 and 5 but keeps
  // class 6, although a book is its parent.
  EXPECT_EQ(
      nodes(book.childNodes({2, 1}, false)),
      (std::vector<Node>{
          {4, 2, true, false, "", ""}, {2, 1, true, false, "", ""}, {6, 1, true, false, "", "b"}}));

  const std::vector<store::ListRow> listed = book.listRows(2);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_TRUE(listed[0].isClass);
  EXPECT_EQ(listed[0].size, 0);
  EXPECT_EQ(listed[1].title, "t");
  // Sizes come here in bytes; the rounding to kilobytes is left to the list.
  EXPECT_EQ(listed[1].size, 2048);
  EXPECT_EQ(listed[1].format, "txt");
  EXPECT_EQ(listed[1].date, "2010/8/23 9:5");
  // With false the classes are left out, the reverse of the flag of childNodes, which leaves out
  // the books.
  ASSERT_EQ(book.listRows(2, false).size(), 1u);
  EXPECT_EQ(book.listRows(2, false).front().id, 5);

  book.closeDB();
  EXPECT_TRUE(book.topNodes().empty());
  EXPECT_TRUE(book.childNodes({1}).empty());
  EXPECT_TRUE(book.listRows(1).empty());
}

}  // namespace

// The long fills and the read marks of a subtree give the window its turns:
// one every kRowsPerTurnPoint rows of a class of 450 books.
TEST_F(ViewsFillTest, LongFillsRaiseATurnPointEveryFewHundredRows) {
  const qint32 cls = book.insertPathBT("Many", 1);
  for (int i = 0; i < 450; ++i) {
    book.insertBinData(cls, QStringLiteral("book %1").arg(i), QByteArray("x"), 1, "txt");
  }
  int turns = 0;
  book.setTurnPoints([&] { ++turns; });
  // The count is set back before each piece of work, so a figure covers that call alone and not
  // the fills before it.
  const auto turnsOf = [&](const std::function<void()>& work) {
    turns = 0;
    work();
    return turns;
  };
  ASSERT_TRUE(book.book2TVWzlx(tree));
  ASSERT_TRUE(book.book2TVWsub(tree, "1id"));
  const QString key = QString::number(cls) + "id";
  // A turn comes after 200 and after 400 rows; the last 50 do not fill another block, so 450 rows
  // give two.
  EXPECT_EQ(turnsOf([&] { book.book2TVWsub(tree, key); }), 2);
  ASSERT_NE(tree.find(key), nullptr);
  EXPECT_EQ(tree.find(key)->children(), 450);
  // The class's rows turn as they are read, then again as they are listed.
  EXPECT_EQ(turnsOf([&] { book.btToListView(cls, list, false); }), 4);
  EXPECT_EQ(list.count(), 450);
  // The hits' filter turns before the list holds a row, then the list's
  // fill turns after each kRowsPerTurnPoint rows it has put in.
  std::vector<qint32> listedAtTurns;
  // Noting the list's length at each turn tells the two stages apart: two turns at length 0 while
  // the hits are filtered, then one each at 200 and 400 items while they are put in.
  book.setTurnPoints([&] { listedAtTurns.push_back(list.count()); });
  EXPECT_EQ(book.searchKeyToLVW(QStringLiteral("book"), list, false), 450);
  EXPECT_EQ(listedAtTurns, (std::vector<qint32>{0, 0, 200, 400}));
  ASSERT_EQ(list.count(), 450);
  EXPECT_EQ(list.item(1)->text(), "book 0");
  EXPECT_EQ(list.item(450)->text(), "book 449");
  // The counting callback was replaced above and has to be back before turnsOf can count again.
  book.setTurnPoints([&] { ++turns; });
  // The class itself as the walk reaches it; the marks of a few hundred rows
  // are written in one transaction without another turn.
  EXPECT_EQ(turnsOf([&] { book.changeReaded(cls, true); }), 1);
  book.setTurnPoints(nullptr);
}

// Marking a class of many classes turns at each class as the walk reaches
// it, before it has looked up the classes further on: a class added under
// the last one at the first turn is found and marked too.
TEST_F(ViewsFillTest, MarkingAClassOfManyClassesTurnsAsItWalks) {
  const qint32 top = book.insertPathBT("Top", 1);
  constexpr int kClasses = 40;
  qint32 last = top;
  for (int i = 0; i < kClasses; ++i) {
    // Each class is made inside the one before, so the 40 form a single chain and the walk reaches
    // the last one at the end.
    last = book.insertPathBT(QStringLiteral("Class %1").arg(i), last);
    book.insertBinData(last, QStringLiteral("book %1").arg(i), "x", 1, "txt");
  }
  int turns = 0;
  qint32 added = 0;
  book.setTurnPoints([&] {
    // The new class goes under the deepest one while the walk is still at its start. A walk that
    // gathered all ids before its first turn would miss it.
    if (++turns == 1) added = book.insertPathBT("Added", last);
  });
  EXPECT_TRUE(book.changeReaded(top, true));
  book.setTurnPoints(nullptr);
  // At least one turn for Top and one for each of the 40 classes; the class added on the way may
  // bring one more.
  EXPECT_GE(turns, kClasses + 1);
  // The flag is read back from the database by the new id, which shows that the walk found the
  // late class and wrote its mark.
  EXPECT_TRUE(book.myDB()
                  .openSql("SELECT readed FROM tree WHERE id = ?", {added})
                  .field("readed")
                  .toBool());
}
