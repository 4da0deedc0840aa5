#include <gtest/gtest.h>

#include <unistd.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <map>

#include "foundation/mod_public.h"
#include "platform/locations.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "tests/support/print_qstring.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_lock.h"
#include "tests/tools/dup_fixture.h"
#include "toolkit/report_list_view.h"
#include "tools/form_dup_books.h"

namespace {

using testsupport::ScriptedPrompter;
using tools::Form处理相同内容;

QStringList column(toolkit::ReportListView& list, int c) {
  QStringList out;
  for (int i = 1; i <= list.count(); ++i) out << list.item(i)->subItem(c);
  return out;
}

// Three libraries searched in the order A, B, C. Each pair's original lies in
// A; the repeated books show one difference each:
//   "same" (B)      equal in size, title and type
//   "Case" (B)      its title "case" differs only in letter case
//   "type" (B)      its type "TXT" differs only in letter case
//   "forged" (B)    equal CRC and size, other bytes (hand-made rows, stored
//                   without checksum, as "type"): no copy, never deleted
//   "far" (C)       equal in size, title and type, in library C
class DupDeleteTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ModPublic::initPublicVars();
    platform::locations::setAppPath(dir());
    build(dir());
    form().show();
  }
  // Makes the three libraries in `folder`; A is the window's caller.
  void build(const QString& folder) {
    QDir().mkpath(folder);
    c.reset();
    b.reset();
    a.reset();
    a = std::make_unique<duptest::Library>(folder + "A.ebl");
    b = std::make_unique<duptest::Library>(folder + "B.ebl");
    c = std::make_unique<duptest::Library>(folder + "C.ebl");
    shelf = a->addClass("Shelf");
    inA["same"] = a->addBook(shelf, "same", "same content");
    inA["Case"] = a->addBook(shelf, "Case", "case content");
    a->addRaw(101, 0, 10, shelf, "type", "txt", "ten bytes!");
    inA["type"] = 101;
    a->addRaw(100, 0, 11, shelf, "forged", "txt", "xxxxxxxxxxx");
    inA["forged"] = 100;
    inA["far"] = a->addBook(shelf, "far", "far content");
    box = b->addClass("Box");
    for (const char* t : {"same", "case"}) inB[t] = b->addBook(box, t, QByteArray(t) + " content");
    // The store keeps formats in lower case; this row is written by hand.
    b->addRaw(101, 0, 10, box, "type", "TXT", "ten bytes!");
    inB["type"] = 101;
    b->addRaw(100, 0, 11, box, "forged", "txt", "yyyyyyyyyyy");
    inB["forged"] = 100;
    inC["far"] = c->addBook(1, "far", "far content");
    form().setCbook(a->store);
  }
  void TearDown() override {
    ScriptedPrompter no;
    if (form().cacheDirty() && form().groupCount() > 0) no.answer(platform::ui::vbNo);
    form().close();
    c.reset();
    b.reset();
    a.reset();
    platform::locations::setAppPath(QString());
  }
  static Form处理相同内容& form() { return Form处理相同内容::instance(); }
  void search(const QStringList& libraries) {
    ScriptedPrompter no;
    if (form().cacheDirty() && form().groupCount() > 0) no.answer(platform::ui::vbNo);
    form().List1().clear();
    form().List1().addItems(libraries);
    form().Command3_Click();
  }
  void searchAll() { search({a->path, b->path, c->path}); }
  QString panel(int p) { return form().panelText(p); }
  // The titles of the repeated books still listed, in row order.
  QStringList repeated() { return column(form().lvw2(), 1); }
  QAction* action(const QString& name) { return form().findChild<QAction*>(name); }
  // Whether the book of that id is still in the library.
  static bool exists(duptest::Library& lib, qint32 id) { return lib.store.pidByID(id) > 0; }

  std::unique_ptr<duptest::Library> a, b, c;
  qint32 shelf = 0, box = 0;
  std::map<QString, qint32> inA, inB, inC;
};

TEST_F(DupDeleteTest, MenusHoldEveryEntryWithItsCaption) {
  const struct {
    const char* name;
    const char* caption;
  } entries[] = {{"menu_开始搜索", "Search Book"},
                 {"menu_交换所选", "Exchange Selected Docs"},
                 {"menu_移去所选", "Remove Selected From List"},
                 {"menu_调整内容所在表中位置", "Adjust Docs Position In List"},
                 {"menu_保存缓存数据", "Save Cache Data"},
                 {"menu_载入缓存数据", "Load Cache Data"},
                 {"menu_中止正在执行的操作", "Stop Running Job"},
                 {"menu_退出", "Quit"},
                 {"menu_删除所选", "Del Selected Book"},
                 {"menu_删除大小相同", "Del Books With The Same Size"},
                 {"menu_删除大小与格式相同", "Del Books With Same Size and Doc Type"},
                 {"menu_删除大小与标题相同", "Del Books With Same Size and Title"},
                 {"menu_删除大小标题格式相同", "Del Books With Same Size,Type and Title"},
                 {"menu_删除所选之父类", "Del Selected Book's Parent"},
                 {"menu_删除全部", "Del All"},
                 {"menu_选中大小相同", "Sel Books With The Same Size"},
                 {"menu_选中大小与格式相同", "Sel Books With Same Size and Doc Type"},
                 {"menu_选中大小与标题相同", "Sel Books With Same Size and Doc Title"},
                 {"menu_选中大小标题格式相同", "Sel Books With Same Size,Title and Type"},
                 {"menu_选中全部", "Sel All"},
                 {"menu_删除指定库s(0)", "Delete Books In Library"},
                 {"menu_加入书库", "Insert Library"},
                 {"menu_移去所选书库", "Remove Selected Lib From List"},
                 {"menu_保存文件表", "Save Library List"},
                 {"menu_载入文件表", "Load Library List"}};
  for (const auto& e : entries) {
    QAction* entry = action(e.name);
    ASSERT_NE(entry, nullptr) << e.name;
    EXPECT_EQ(entry->text(), e.caption);
  }
  for (const auto& [name, caption] : {std::pair{"menu_处理内容", "Process_Content"},
                                      {"menu_删除topmenu", "Delete"},
                                      {"menu_选中hhh", "Select"},
                                      {"menu_删除指定库", "Delete Books In Library"},
                                      {"menu_文件表", "Library List"}}) {
    auto* menu = form().findChild<QMenu*>(name);
    ASSERT_NE(menu, nullptr) << name;
    EXPECT_EQ(menu->title(), caption);
  }
  // Forwarding entries run their buttons' commands.
  form().List1().clear();
  form().List1().addItem(a->path);
  form().List1().item(0)->setSelected(true);
  action("menu_移去所选书库")->trigger();
  EXPECT_EQ(form().List1().count(), 0);
  action("menu_中止正在执行的操作")->trigger();
  EXPECT_TRUE(form().stopRequested());
}

TEST_F(DupDeleteTest, RightClicksPopUpTheirMenus) {
  auto* deleteMenu = form().findChild<QMenu*>("menu_删除topmenu");
  auto* libraryMenu = form().findChild<QMenu*>("menu_文件表");
  const auto rightClick = [](QWidget* w) {
    QTest::mousePress(w, Qt::RightButton, {}, QPoint(5, 5));
  };
  rightClick(form().lvw2().viewport());
  EXPECT_FALSE(deleteMenu->isVisible());  // no rows: no menu
  rightClick(form().List1().viewport());
  EXPECT_TRUE(libraryMenu->isVisible());
  libraryMenu->hide();
  searchAll();
  rightClick(form().lvw2().viewport());
  EXPECT_TRUE(deleteMenu->isVisible());
  deleteMenu->hide();
}

TEST_F(DupDeleteTest, WithEmptyListsEveryModeEndsAtOnce) {
  auto* combo = form().findChild<QComboBox*>("Combo1");
  for (int mode = 0; mode < 7; ++mode) {
    form().setStatusText("", 1);
    combo->setCurrentIndex(mode);
    form().Combo1_Click();
    if (mode == 5) {
      EXPECT_TRUE(panel(1).startsWith("error: ")) << panel(1).toStdString();
    } else {
      EXPECT_EQ(panel(1), "Deletion Finished.") << mode;
      EXPECT_EQ(panel(2), "0 books deleted.");
      EXPECT_EQ(panel(3), "0 books left.");
    }
  }
  // The per-library entry before any search runs over every pair.
  form().setStatusText("", 1);
  action("menu_删除指定库s(0)")->trigger();
  EXPECT_EQ(panel(1), "Deletion Finished.");
}

TEST_F(DupDeleteTest, EachModeDeletesThePairsItsColumnsAllow) {
  const struct {
    const char* entry;
    QStringList left;  // repeated books still listed and still in their library
  } cases[] = {
      {"menu_删除大小相同", {"forged"}},
      {"menu_删除大小与格式相同", {"type", "forged"}},
      {"menu_删除大小与标题相同", {"case", "forged"}},
      {"menu_删除大小标题格式相同", {"case", "type", "forged"}},
      {"menu_删除全部", {"forged"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.entry);
    form().closeSearchLibs();
    build(path(QString::fromUtf8(k.entry) + "/"));
    searchAll();
    ASSERT_EQ(form().lvw2().count(), 5);
    action(k.entry)->trigger();
    QStringList left = repeated();
    std::sort(left.begin(), left.end());
    QStringList expected = k.left;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(panel(1), "Deletion Finished.");
    EXPECT_EQ(panel(2), QString::number(5 - k.left.size()) +
                            " books deleted. 1 books differ in content from their original and "
                            "were kept.");
    EXPECT_EQ(panel(3), QString::number(k.left.size()) + " books left.");
    EXPECT_EQ(form().lvw1().count(), form().lvw2().count());
    for (const auto& [title, id] : inB) {
      EXPECT_EQ(exists(*b, id), k.left.contains(title)) << title.toStdString();
    }
    // No original is ever deleted.
    for (const auto& [title, id] : inA) EXPECT_TRUE(exists(*a, id)) << title.toStdString();
  }
}

TEST_F(DupDeleteTest, SelectionsCompareTextsExactlyAndSelectWholePairs) {
  searchAll();
  const struct {
    const char* entry;
    const char* message;
    QStringList selected;
  } cases[] = {
      {"menu_选中大小相同",
       "Select books at the same size finished.",
       {"same", "case", "type", "far", "forged"}},
      {"menu_选中大小与格式相同",
       "Selecting books the same size and doc type finished.",
       {"same", "case", "far", "forged"}},
      {"menu_选中大小与标题相同",
       "Selecting books the same size and title finished.",
       {"same", "type", "far", "forged"}},
      {"menu_选中大小标题格式相同",
       "Selecting books the same size, title and doc type finished.",
       {"same", "far", "forged"}},
  };
  for (const auto& k : cases) {
    action(k.entry)->trigger();
    EXPECT_EQ(panel(1), k.message);
    QStringList selected;
    for (int r = 1; r <= form().lvw2().count(); ++r) {
      EXPECT_EQ(form().lvw1().item(r)->isSelected(), form().lvw2().item(r)->isSelected());
      if (form().lvw2().item(r)->isSelected()) selected << form().lvw2().item(r)->subItem(1);
    }
    std::sort(selected.begin(), selected.end());
    QStringList expected = k.selected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected) << k.entry;
  }
  // Sel All, then Del Selected Book, empties both lists but for the pair
  // whose contents differ.
  action("menu_选中全部")->trigger();
  action("menu_删除所选")->trigger();
  EXPECT_EQ(repeated(), QStringList{"forged"});
  EXPECT_EQ(form().lvw1().count(), 1);
  EXPECT_EQ(panel(2),
            "4 books deleted. 1 books differ in content from their original and were kept.");
  EXPECT_TRUE(exists(*b, inB["forged"]));
}

TEST_F(DupDeleteTest, PerLibraryEntriesStandForTheSearchedLibraries) {
  searchAll();
  for (int i = 0; i < 3; ++i) {
    QAction* entry = action(QString("menu_删除指定库s(%1)").arg(i));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->data().toString(), QString::number(i + 1));
    EXPECT_EQ(entry->text(), "Delete The Same Size and Doc Type In <" + QString("ABC").mid(i, 1));
  }
  // Editing the list afterwards changes neither the entries nor the stores.
  form().List1().clear();
  EXPECT_NE(action("menu_删除指定库s(2)"), nullptr);
  action("menu_删除指定库s(2)")->trigger();
  EXPECT_EQ(repeated().size(), 4);
  EXPECT_FALSE(repeated().contains("far"));
  EXPECT_FALSE(exists(*c, inC["far"]));
  EXPECT_TRUE(exists(*b, inB["same"]));
  // A search over two libraries leaves two entries.
  search({a->path, b->path});
  EXPECT_NE(action("menu_删除指定库s(1)"), nullptr);
  EXPECT_EQ(action("menu_删除指定库s(2)"), nullptr);
}

TEST_F(DupDeleteTest, StopDuringDelAllKeepsTheRestListed) {
  searchAll();
  int rows = 0;
  bool refused = false;
  auto* watch = new QTimer(&form());
  QObject::connect(watch, &QTimer::timeout, [&] {
    // Messages run after the first row of a run.
    if (++rows != 1 || form().lvw2().count() == 0) return;
    // Another command meanwhile is refused: nothing leaves the lists.
    const int before = form().lvw2().count();
    form().lvw2().item(1)->setSelected(true);
    form().Command6_Click();
    refused = form().isRunning() && form().lvw2().count() == before;
    form().Command8_Click();
  });
  watch->start(0);
  action("menu_删除全部")->trigger();
  delete watch;
  EXPECT_TRUE(refused);
  const int left = form().lvw2().count();
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 5);
  EXPECT_TRUE(panel(2).startsWith(QString::number(5 - left) + " books deleted."))
      << panel(2).toStdString();
  EXPECT_EQ(panel(3), QString::number(left) + " books left.");
}

TEST_F(DupDeleteTest, ParentModeDeletesTheClassButNeverTheRoot) {
  searchAll();
  auto& lvw2 = form().lvw2();
  const auto current = [&](const QString& title) {
    const int r = repeated().indexOf(title) + 1;
    lvw2.setCurrentItem(lvw2.item(r));
  };
  current("far");  // directly under the root of C
  action("menu_删除所选之父类")->trigger();
  EXPECT_EQ(panel(1), "Root class can't be deleted.");
  EXPECT_EQ(panel(2), "0 books deleted.");
  EXPECT_TRUE(exists(*c, inC["far"]));
  EXPECT_EQ(lvw2.count(), 5);

  // "Box" of B holds the only copy of the forged book: it stays.
  current("same");
  action("menu_删除所选之父类")->trigger();
  EXPECT_EQ(panel(1), "Deletion Finished");
  EXPECT_EQ(panel(2), "0 books deleted. The class holds the only copy of 1 books and was kept.");
  EXPECT_TRUE(exists(*b, box));
  EXPECT_TRUE(exists(*b, inB["forged"]));
  EXPECT_EQ(lvw2.count(), 5);

  // Without the forged pair listed, each book of "Box" has a copy in A.
  lvw2.clearSelection();
  lvw2.item(repeated().indexOf("forged") + 1)->setSelected(true);
  form().Command6_Click();
  ASSERT_EQ(lvw2.count(), 4);
  current("same");
  action("menu_删除所选之父类")->trigger();
  EXPECT_EQ(panel(1), "Deletion Finished");
  EXPECT_EQ(panel(2), "1 books deleted.");
  EXPECT_EQ(panel(3), "3 books left.");
  EXPECT_FALSE(exists(*b, box));
  EXPECT_FALSE(exists(*b, inB["case"]));
  EXPECT_TRUE(exists(*a, inA["same"]));
  // The other rows of the deleted class stay listed; their books are gone,
  // so they match no original and are not counted.
  action("menu_删除全部")->trigger();
  EXPECT_EQ(panel(2),
            "1 books deleted. 2 books differ in content from their original and were "
            "kept.");
}

// A class holding both a book and its only copy is never deleted in the
// parent mode, and no deleting command leaves a group without a book.
TEST_F(DupDeleteTest, TheLastCopyIsNeverDeleted) {
  const qint32 pile = a->addClass("Pile");
  const qint32 first = a->addBook(pile, "first", "one text twice");
  const qint32 second = a->addBook(pile, "second", "one text twice");
  search({a->path});
  auto& lvw2 = form().lvw2();
  ASSERT_EQ(lvw2.count(), 1);
  lvw2.setCurrentItem(lvw2.item(1));
  action("menu_删除所选之父类")->trigger();
  EXPECT_EQ(panel(2), "0 books deleted. The class holds the only copy of 2 books and was kept.");
  EXPECT_TRUE(exists(*a, pile));
  action("menu_删除全部")->trigger();
  EXPECT_NE(exists(*a, first), exists(*a, second));
}

// Two books of one CRC-32 and one size but other bytes, as a forged or
// chance pair gives, are listed as candidates but never deleted.
TEST_F(DupDeleteTest, AForgedChecksumPairIsNeverDeleted) {
  searchAll();
  action("menu_删除大小标题格式相同")->trigger();
  EXPECT_TRUE(exists(*b, inB["forged"]));
  EXPECT_TRUE(repeated().contains("forged"));
}

TEST_F(DupDeleteTest, ALockedClassKeepsItsRowsAndSaysSo) {
  searchAll();
  qint32 id = box;
  ASSERT_TRUE(b->store.putPasswd("pw", id));
  action("menu_删除全部")->trigger();
  EXPECT_EQ(panel(2), "1 books deleted. 4 books under a locked class were left out.");
  EXPECT_EQ(repeated().size(), 4);
  EXPECT_TRUE(exists(*b, inB["same"]));
}

TEST_F(DupDeleteTest, ReadOnlyLibraryKeepsItsRowsAndTheRunGoesOn) {
  searchAll();
  form().closeSearchLibs();
  // The searched stores reopen as they were; then B becomes read-only, with
  // no connection of this process left holding it open for writing.
  ScriptedPrompter prompter;
  prompter.answer(path("r.bin")).answer(path("r.bin"));
  form().saveCacheFile();
  b->store.closeDB();
  const testsupport::WriteLock lock(b->path);
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  form().Command10_Click();
  action("menu_删除全部")->trigger();
  EXPECT_EQ(panel(1), "Deletion Finished.");
  EXPECT_EQ(panel(2),
            "1 books deleted. 1 books differ in content from their original and were kept.");
  EXPECT_EQ(repeated().size(), 4);
}

// Two copies of one media file, each a media book (its file protected): the
// deleted repeated book gives its copy the first bytes back; the original's
// file stays protected.
TEST_F(DupDeleteTest, ADeletedMediaBookGivesItsFileItsFirstBytesBack) {
  // The records of protected files go to this test's own data folder.
  const testsupport::ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(path("user-data")));
  QByteArray bytes(9000, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  const QString first = writeFile("films/first.mp4", bytes);
  const QString copy = writeFile("films/copy.mp4", bytes);
  const qint32 original = a->store.insertAMediaFile(shelf, first);
  const qint32 repeatedId = b->store.insertAMediaFile(box, copy);
  ASSERT_NE(original, 0) << a->store.lastError().toStdString();
  ASSERT_NE(repeatedId, 0) << b->store.lastError().toStdString();
  ASSERT_NE(readFile(copy), bytes) << "protected";

  searchAll();
  ASSERT_TRUE(repeated().contains("copy"));
  action("menu_删除全部")->trigger();
  EXPECT_EQ(panel(2),
            "5 books deleted. 1 books differ in content from their original and were kept.");
  EXPECT_FALSE(exists(*b, repeatedId));
  EXPECT_EQ(readFile(copy), bytes);
  EXPECT_TRUE(exists(*a, original));
  EXPECT_NE(readFile(first), bytes);
  // Closing the libraries protects nothing again.
  form().closeSearchLibs();
  b->store.closeDB();
  EXPECT_EQ(readFile(copy), bytes);
}

TEST_F(DupDeleteTest, CacheRowsOfAGoneLibraryOrPairedWithThemselves) {
  // A hand-made cache: pair 1 is a book of A paired with itself, pair 2 a
  // book of a library that no longer opens.
  tools::dupRecord self{inA["same"], shelf, "same", 1, 12, "txt", false, 1};
  tools::dupRecord gone{5, 1, "gone", 2, 3, "txt", false, 2};
  tools::dupGroup g1{self, {self}};
  tools::dupGroup g2{self, {gone}};
  g2.original.crc = 2;
  writeFile("hand.bin", tools::encodeDupCache({{a->path, path("gone.ebl")}, {g1, g2}}));
  ScriptedPrompter prompter;
  prompter.answer(path("hand.bin"));
  form().Command10_Click();
  ASSERT_EQ(form().lvw2().count(), 2);
  form().lvw2().item(1)->setSelected(true);
  action("menu_删除所选")->trigger();
  EXPECT_EQ(panel(2), "0 books deleted.");
  EXPECT_TRUE(exists(*a, inA["same"]));
  action("menu_删除全部")->trigger();
  EXPECT_TRUE(panel(1).startsWith("error: ")) << panel(1).toStdString();
  EXPECT_EQ(form().lvw2().count(), 2);
  EXPECT_TRUE(exists(*a, inA["same"]));
}

}  // namespace
