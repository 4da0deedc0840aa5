/*
 * Exercises the shared helpers on real widgets: splitting words, selecting whole lists, moving
 * through and pruning a tree, setting colours and fonts, finding files and asking through message
 * boxes. The tree tests share a fixture that builds one small tree anew for each test, and they
 * read the result back from the selected node. The file and message box tests replace process-wide
 * state, the application path and the prompter, and each puts it back when done.
 */
#include "toolkit/mod_public_windows.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QListWidget>

#include "foundation/mod_ini.h"
#include "platform/locations.h"
#include "platform/widgets/window_id.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace {

using namespace ModPublic;

TEST(SharedWindowHelpersTest, WordHalvesAreSigned) {
  struct Case {
    std::uint32_t value;
    std::int16_t hi;
    std::int16_t lo;
  };
  // The upper half 0xFF88 is 65416 unsigned and 65416 - 65536 = -120 signed. The last case sets
  // the sign bit in both halves, so neither may leak into the other.
  const Case cases[] = {{0x00780008u, 120, 8},
                        {0xFF880000u, -120, 0},
                        {0x7FFF7FFFu, 32767, 32767},
                        {0x8000FFFFu, -32768, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(hiWord(static_cast<std::int32_t>(c.value)), c.hi) << std::hex << c.value;
    EXPECT_EQ(loWord(static_cast<std::int32_t>(c.value)), c.lo) << std::hex << c.value;
  }
}

TEST(SharedWindowHelpersTest, ListBoxSelectAllSetsEveryEntry) {
  QListWidget list;
  // The default mode allows one selected entry at a time, so selecting all of them needs this.
  list.setSelectionMode(QAbstractItemView::MultiSelection);
  list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  listboxSelectAll(list, true);
  EXPECT_EQ(list.selectionModel()->selectedRows().size(), 3);
  listboxSelectAll(list, false);
  EXPECT_TRUE(list.selectionModel()->selectedRows().isEmpty());
}

TEST(SharedWindowHelpersTest, ListViewSelectAllSetsEveryItemAndCountsThem) {
  toolkit::ReportListView view;
  view.addColumnHeader(QStringLiteral("a"));
  view.setMultiSelect(true);
  // The result is the number of items gone through, not the number selected: 0 for an empty list,
  // and 4 below even when the selection is being cleared.
  EXPECT_EQ(listviewSelectAll(view, true), 0);
  for (int i = 1; i <= 4; ++i) view.add(i, QStringLiteral("k%1").arg(i), QStringLiteral("x"));
  EXPECT_EQ(listviewSelectAll(view, true), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(view.item(i)->isSelected()) << i;
  EXPECT_EQ(listviewSelectAll(view, false), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(view.item(i)->isSelected()) << i;
}

// root
//   a         (expanded)
//     a1
//   b
//     b1
//       b11
//     b2
class TreeHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first argument is the parent's key, empty for a top node, so each parent has to be added
    // before its children.
    tree.add(QString(), QStringLiteral("root"), QStringLiteral("root"));
    tree.add(QStringLiteral("root"), QStringLiteral("a"), QStringLiteral("a"));
    tree.add(QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("a1"));
    tree.add(QStringLiteral("root"), QStringLiteral("b"), QStringLiteral("b"));
    tree.add(QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("b1"));
    tree.add(QStringLiteral("b1"), QStringLiteral("b11"), QStringLiteral("b11"));
    tree.add(QStringLiteral("b"), QStringLiteral("b2"), QStringLiteral("b2"));
    tree.resize(200, 300);
    tree.show();
  }
  void select(const char* key) { tree.setSelectedNode(tree.find(QString::fromLatin1(key))); }
  // An empty string stands for no selection, which keeps the comparisons free of null checks.
  QString selected() { return tree.selectedNode() ? tree.selectedNode()->key() : QString(); }

  toolkit::TreeView tree;
};

TEST_F(TreeHelpersTest, GotoParentNodeCollapsesAndSelectsTheParentButNotAboveTheTop) {
  // The parent starts out expanded, so finding it collapsed afterwards shows that the helper did
  // it.
  tree.find(QStringLiteral("a"))->setExpanded(true);
  select("a1");
  EXPECT_TRUE(gotoParentNode(tree));
  EXPECT_EQ(selected(), QStringLiteral("a"));
  EXPECT_FALSE(tree.find(QStringLiteral("a"))->expanded());

  select("root");
  EXPECT_FALSE(gotoParentNode(tree));
  EXPECT_EQ(selected(), QStringLiteral("root"));
  // With nothing selected there is no parent to go to, and the call reports false just as it does
  // for the top node.
  tree.setSelectedNode(nullptr);
  EXPECT_FALSE(gotoParentNode(tree));
}

TEST_F(TreeHelpersTest, GotoNextBranchGoesToTheParentsNextSiblingOrTheParent) {
  struct Case {
    const char* from;
    const char* to;
  };
  // From a1 the parent a has the next sibling b, and from b11 the parent b1 has b2. For b1 and b2
  // the parent b is the last child of root, so the selection stops at b itself; b1's own sibling
  // b2 is not considered.
  const Case cases[] = {{"a1", "b"}, {"b11", "b2"}, {"b2", "b"}, {"b1", "b"}};
  for (const Case& c : cases) {
    select(c.from);
    EXPECT_TRUE(gotoNextBranch(tree)) << c.from;
    EXPECT_EQ(selected(), QString::fromLatin1(c.to)) << c.from;
    EXPECT_FALSE(tree.find(QString::fromLatin1(c.to))->expanded()) << c.from;
  }
  // A top node has no parent, so the selection must stay where it is.
  select("root");
  EXPECT_FALSE(gotoNextBranch(tree));
  EXPECT_EQ(selected(), QStringLiteral("root"));
}

TEST_F(TreeHelpersTest, RemoveSubNodesTakesEveryChildWithItsSubtreeUntilOneHasNoKey) {
  removeSubNodes(tree, *tree.find(QStringLiteral("b")));
  EXPECT_EQ(tree.find(QStringLiteral("b"))->children(), 0);
  EXPECT_EQ(tree.find(QStringLiteral("b11")), nullptr);
  // Of the 7 nodes b1, b11 and b2 are gone, leaving root, a, a1 and b.
  EXPECT_EQ(tree.count(), 4);

  // The children of a are now a1, the keyless node and a3, in that order. Removal takes a1 and
  // stops at the keyless one, so that node and a3 remain, which makes the 2 children expected
  // below.
  tree.add(QStringLiteral("a"), QString(), QStringLiteral("keyless"));
  tree.add(QStringLiteral("a"), QStringLiteral("a3"), QStringLiteral("a3"));
  removeSubNodes(tree, *tree.find(QStringLiteral("a")));
  EXPECT_EQ(tree.find(QStringLiteral("a1")), nullptr);
  EXPECT_NE(tree.find(QStringLiteral("a3")), nullptr);
  EXPECT_EQ(tree.find(QStringLiteral("a"))->children(), 2);
}

TEST_F(TreeHelpersTest, BackColourIsThePalettesUntilSetAndSettingItRemovesTheLines) {
  EXPECT_EQ(getTvwBackColor(tree), platform::ui::colorRefFromColor(
                                       tree.palette().color(QPalette::Active, QPalette::Base)));
  // Lines are switched on first, so that finding them off afterwards is the colour setter's doing.
  tree.setShowLines(true);
  setTvwBackColor(tree, 0x00C0FFFF);
  EXPECT_EQ(getTvwBackColor(tree), 0x00C0FFFF);
  EXPECT_FALSE(tree.showLines());
}

TEST(SharedWindowHelpersTest, LabelBackColour) {
  QLabel label;
  // The lowest byte is red: 0x00FF8040 splits into blue 0xFF, green 0x80 and red 0x40.
  setLabelBackColor(label, 0x00FF8040);
  EXPECT_EQ(label.palette().color(QPalette::Window), QColor(0x40, 0x80, 0xFF));
  // A label does not paint its own background by default, so the palette colour alone would not
  // show.
  EXPECT_TRUE(label.autoFillBackground());
}

TEST(SharedWindowHelpersTest, FontFromRecordAppliesItsFieldsInOrderUntilOneIsRefused) {
  Modini::fontRec rec;
  rec.name = QStringLiteral("Tahoma");
  rec.size = 10.5f;
  rec.bold = 1;
  rec.strikethrough = 1;
  rec.underline = 0;
  // Any nonzero value counts as on, so -1 must give italic just as 1 gives bold.
  rec.italic = -1;
  rec.color = 0x0000FF;
  QFont font(QStringLiteral("Arial"), 9);
  // Underline starts on, so the record's 0 has to clear it rather than merely leave it alone.
  font.setUnderline(true);
  setFontFromRec(font, rec);
  EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.5);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.strikeOut());
  EXPECT_FALSE(font.underline());
  EXPECT_TRUE(font.italic());

  // A size of 0 stops the fields after the name.
  Modini::fontRec noSize = rec;
  noSize.name = QStringLiteral("Times New Roman");
  noSize.size = 0;
  // Bold comes after the refused size, so this 0 is not reached and the font stays bold at 10.5
  // points.
  noSize.bold = 0;
  setFontFromRec(font, noSize);
  EXPECT_EQ(font.family(), QStringLiteral("Times New Roman"));
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.5);
  EXPECT_TRUE(font.bold());

  // A record never set changes nothing.
  const QFont before = font;
  setFontFromRec(font, Modini::fontRec{});
  EXPECT_EQ(font, before);
}

TEST(SharedWindowHelpersTest, FontSampleShowsTheRecordAsVornInItsFontAndColour) {
  QLabel sample(QStringLiteral("Quillmoor"));
  const QColor designColour = sample.palette().color(QPalette::WindowText);
  Modini::fontRec unset;
  // This value means no colour was chosen, so the label has to keep the text colour it had before.
  unset.color = Modini::kColorNotSet;
  showFontSample(sample, unset);
  EXPECT_EQ(sample.text(), QStringLiteral("VORN"));
  EXPECT_EQ(sample.palette().color(QPalette::WindowText), designColour);

  Modini::fontRec rec;
  rec.name = QStringLiteral("Tahoma");
  rec.size = 12;
  rec.italic = 1;
  rec.color = 0x0000FF;
  showFontSample(sample, rec);
  EXPECT_EQ(sample.font().family(), QStringLiteral("Tahoma"));
  EXPECT_DOUBLE_EQ(sample.font().pointSizeF(), 12);
  EXPECT_TRUE(sample.font().italic());
  EXPECT_EQ(sample.palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
}

class FindAppFileTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    platform::locations::setAppPath(path(QStringLiteral("app/")));
  }
  // The application path outlives the test object, so it is cleared to keep later tests from
  // looking in this test's folder.
  void TearDown() override { platform::locations::setAppPath(QString()); }
};

TEST_F(FindAppFileTest, FindsTheFileWhereNamedOrMovedIntoTheApplicationFolder) {
  const QString capitalised = writeFile(QStringLiteral("Books/MyLib.EBL"), "x");
  const QString moved = writeFile(QStringLiteral("app/Moved Lib.ebl"), "x");
  // Writing a file below it makes Folder.ebl a folder, which must not be taken for a file of that
  // name.
  writeFile(QStringLiteral("Books/Folder.ebl/inside"), "x");
  struct Case {
    QString name;
    QString found;
  };
  // Blank names find nothing and spaces around a name are trimmed. When the named folder is gone,
  // the file name alone is looked up in the application folder, where moved lib.ebl does not match
  // Moved Lib.ebl.
  const Case cases[] = {
      {QStringLiteral("   "), QString()},
      {QString(), QString()},
      {QStringLiteral("  ") + capitalised + QStringLiteral(" "), capitalised},
      {dir() + QStringLiteral("Gone/Moved Lib.ebl"), moved},
      {dir() + QStringLiteral("Gone/moved lib.ebl"), QString()},
      {dir() + QStringLiteral("Books/Folder.ebl"), QString()},
      {QStringLiteral("/nowhere/none.ebl"), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(findAppFile(c.name), c.found) << c.name.toStdString();
}

TEST(SharedWindowHelpersTest, MessageBoxWrappersAskTheOwnBoxOfThePrompter) {
  QWidget owner;
  {
    testsupport::ScriptedPrompter script;
    // The answers are used up in order, one for each box. The cancelled second box comes back as
    // 7, and the third answer goes to showMsgBox, so done() holds only if all three boxes were
    // asked.
    script.answer(6).answer(testsupport::ScriptedPrompter::Cancel{}).answer(6);
    EXPECT_EQ(askMsgBox(QStringLiteral("Want to Export <x"), 4, QStringLiteral("t"), 0, &owner), 6);
    EXPECT_EQ(askMsgBox(QStringLiteral("Want to Import Path <y"), 4, QString(), 0, nullptr), 7);
    showMsgBox(&owner, QStringLiteral("done"), QStringLiteral("Info"), 0x00FF00);
    ASSERT_EQ(script.ownBoxes().size(), 3u);
    const auto& info = script.ownBoxes()[2];
    EXPECT_EQ(info.style, 0);
    EXPECT_EQ(info.ownerId, platform::ui::windowId(&owner));
    EXPECT_EQ(info.color, 0x00FF00);
    // A box asked without an owner is recorded with the id 0.
    EXPECT_EQ(script.ownBoxes()[1].ownerId, 0);
    EXPECT_TRUE(script.done());
  }
  // Without a prompter that shows windows the answer is the error's, 0.
  EXPECT_EQ(askMsgBox(QStringLiteral("q"), 4, QString(), 0, nullptr), 0);
}

}  // namespace
