/*
 * Checks sorting, removing, selecting and measuring rows of a ReportListView, partly through the
 * helpers in ModLstviewSort, mListviewDefs and Modtree3. A list has two orders: the collection
 * order, which item() and index() follow, and the display order, which shownItem() and the model's
 * rows follow; a sort changes the second alone. Positions in both orders count from 1, model rows
 * from 0. The closing test covers compactPath, which takes its font and draw width from the window
 * given to setMainForm.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>

#include "platform/error.h"
#include "platform/window_services/list_control.h"
#include "tests/support/scripted_prompter.h"
#include "toolkit/m_listview_defs.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_lstview_sort.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/report_list_view.h"

namespace {

using platform::ui::SortOrder;
using toolkit::ReportListView;

// A list of one column holding `texts`, keys "k1", "k2", ... in order.
void fill(ReportListView& view, const QStringList& texts) {
  // Filling a list again adds another column and inserts from position 1, so the keys k1, k2, ...
  // must be free by then, as they are once the whole list has been removed.
  view.addColumnHeader(QStringLiteral("Title"));
  for (int i = 0; i < texts.size(); ++i)
    view.add(i + 1, QStringLiteral("k%1").arg(i + 1), texts[i]);
}

// Reads by display position, so the result shows the effect of a sort, which reading item(1),
// item(2), ... would not.
QStringList shownTexts(ReportListView& view) {
  QStringList texts;
  for (int p = 1; p <= view.count(); ++p) texts << view.shownItem(p)->text();
  return texts;
}

// Uses a fresh list for each call, so no earlier order can influence how equal values end up.
QStringList sorted(const QStringList& texts, int type, bool descending) {
  ReportListView view;
  fill(view, texts);
  ModLstviewSort::sortListView(view, 0, type, descending);
  return shownTexts(view);
}

TEST(ListSortTest, NumbersTextsAndDates) {
  using namespace ModLstviewSort;
  const QStringList numbers{"10", "9", "100"};
  EXPECT_EQ(sorted(numbers, kSortNumber, false), (QStringList{"9", "10", "100"}));
  EXPECT_EQ(sorted(numbers, kSortNumber, true), (QStringList{"100", "10", "9"}));
  // As texts, 10 and 100 agree in two characters and the shorter goes first; 9 comes last because
  // its first character is above 1.
  EXPECT_EQ(sorted(numbers, kSortText, false), (QStringList{"10", "100", "9"}));
  // Case counts: A and B are 65 and 66, a and b are 97 and 98, so capitals go first when ascending
  // and last when descending.
  EXPECT_EQ(sorted({"a", "B", "b", "A"}, kSortText, false), (QStringList{"A", "B", "a", "b"}));
  EXPECT_EQ(sorted({"a", "B"}, kSortText, true), (QStringList{"a", "B"}));
  // The last number has twenty digits before the point, more than a signed 64-bit integer holds,
  // and must still sort as a number. -0 keeps its text while its value lies between -1.5 and 0.25.
  EXPECT_EQ(
      sorted({"-1.5", "0.25", "-0", "-10", "0.3", "12345678901234567890.1"}, kSortNumber, false),
      (QStringList{"-10", "-1.5", "-0", "0.25", "0.3", "12345678901234567890.1"}));
  // Dates may use slashes or dashes, one-digit parts, and leave out the seconds or the whole time.
  // A date without a time goes before 9:07 of the same day, and 9:07 before 10:00, which a text
  // comparison would turn round.
  EXPECT_EQ(sorted({"2024/3/5 9:07", "2023-12-31 23:59:59", "2024/3/5 10:00", "2024-03-05"},
                   kSortDate, false),
            (QStringList{"2023-12-31 23:59:59", "2024-03-05", "2024/3/5 9:07", "2024/3/5 10:00"}));
}

// Equal values keep their order; texts that are no number or date go after
// all that are, in both directions; an unknown type leaves the order.
TEST(ListSortTest, EqualAndUnconvertibleValuesKeepAStableOrder) {
  using namespace ModLstviewSort;
  ReportListView view;
  fill(view, {"3.0", "x", "", "3", "1", "y"});
  sortListView(view, 0, kSortNumber, false);
  EXPECT_EQ(shownTexts(view), (QStringList{"1", "3.0", "3", "x", "", "y"}));
  sortListView(view, 0, kSortNumber, true);
  // This is not the ascending list read backwards, which would start with y and put 3 ahead of
  // 3.0.
  EXPECT_EQ(shownTexts(view), (QStringList{"3.0", "3", "1", "x", "", "y"}));
  EXPECT_EQ(sorted({"soon", "2024/1/1", "later", "2020/1/1"}, kSortDate, true),
            (QStringList{"2024/1/1", "2020/1/1", "soon", "later"}));
  EXPECT_EQ(sorted({"b", "a"}, 7, false), (QStringList{"b", "a"}));

  EXPECT_EQ(compareNumbers("3", "3.0", false), 0);
  EXPECT_EQ(compareNumbers("3", "3.0", true), 0);
  // A result of 1 puts the first argument after the second. It stays 1 when descending, so an
  // unconvertible text is not turned ahead of a date; two such texts give 0 and are left in the
  // order they had.
  EXPECT_EQ(compareDates("never", "2024/1/1", false), 1);
  EXPECT_EQ(compareDates("never", "2024/1/1", true), 1);
  EXPECT_EQ(compareDates("never", "not either", true), 0);
  EXPECT_EQ(compareTexts("same", "same", true), 0);
}

// Texts compare by their first 512 UTF-8 bytes, cut before a character that
// would straddle the cut.
TEST(ListSortTest, TextsCompareByTheirFirst512Bytes) {
  // 511 one-byte letters leave room for one more byte, so b1 and b2 are both cut to the same 512
  // bytes.
  const QString head = QString(511, u'a');
  EXPECT_EQ(
      ModLstviewSort::compareTexts(head + QStringLiteral("b1"), head + QStringLiteral("b2"), false),
      0);
  // 中 takes three bytes in UTF-8 and would fill bytes 512 to 514, so it is left out whole and 511
  // equal letters remain on both sides.
  EXPECT_EQ(ModLstviewSort::compareTexts(head + QStringLiteral("中x"), head + QStringLiteral("中y"),
                                         false),
            0);
  EXPECT_EQ(
      ModLstviewSort::compareTexts(head + QStringLiteral("中"), head + QStringLiteral("b"), false),
      -1)
      << "the cut leaves the whole of 中 out, so the first is the shorter";
}

TEST(ListSortTest, ASortMovesTheDisplayNotTheCollection) {
  ReportListView view;
  fill(view, {"c", "a", "b"});
  // Item 2 is a, which the sort moves from the second row to the top, so the later check shows
  // that the selection follows the item and not the row.
  view.item(2)->setSelected(true);
  ModLstviewSort::sortListView(view, 0, ModLstviewSort::kSortText, false);
  EXPECT_EQ(shownTexts(view), (QStringList{"a", "b", "c"}));
  // The texts came in as c, a, b: c is still item 1 although shown third, and a is still item 2
  // although shown first.
  EXPECT_EQ(view.item(1)->text(), QStringLiteral("c"));
  EXPECT_EQ(view.shownItem(1)->index(), 2);
  EXPECT_EQ(view.displayPosition(*view.item(1)), 3);
  EXPECT_EQ(view.model()->index(0, 0).data().toString(), QStringLiteral("a"))
      << "the rows follow the display";
  EXPECT_TRUE(view.item(2)->isSelected()) << "the selection stays";

  // getListItem counts display positions from 1 and gives null past the end, while indexToID and
  // idToIndex count from 0 and answer -1 for an id the list does not have.
  EXPECT_EQ(mListviewDefs::getListItem(view, 1), view.item(2));
  EXPECT_EQ(mListviewDefs::getListItem(view, 4), nullptr);
  const std::int32_t id = mListviewDefs::indexToID(view, 0);
  EXPECT_EQ(id, view.item(2)->id());
  // Takes c out and puts d at its collection position. The new item goes to the top of the
  // display, which moves a, whose id was noted, from index 0 to 1.
  view.remove(1);
  view.add(1, QStringLiteral("new"), QStringLiteral("d"));
  EXPECT_NE(view.item(1)->id(), id) << "ids are never given again";
  EXPECT_EQ(mListviewDefs::idToIndex(view, id), 1) << "the new item is shown first";
  EXPECT_EQ(mListviewDefs::idToIndex(view, 999), -1);

  // While the rows are held back a sort still sets the order they come in.
  view.setVisible(false);
  ModLstviewSort::sortListView(view, 0, ModLstviewSort::kSortText, true);
  view.setVisible(true);
  EXPECT_EQ(shownTexts(view), (QStringList{"d", "b", "a"}));
  EXPECT_EQ(view.model()->index(0, 0).data().toString(), QStringLiteral("d"));
}

// A run of items in one block of rows leaves in one model change; a run
// the display order scatters, or held back while hidden, leaves item by item.
// Either way the keys, the order and the other items' selection stay right.
TEST(ListSortTest, RemoveRangeTakesARunOfItemsOut) {
  ReportListView view;
  fill(view, {"a", "b", "c", "d", "e", "f"});
  view.setMultiSelect(true);
  view.item(2)->setSelected(true);
  int changes = 0;
  QObject::connect(view.model(), &QAbstractItemModel::rowsRemoved, [&] { ++changes; });
  // The second argument is a count: starting at 3, the three items c, d and e go, and f moves up
  // from index 6 to 3.
  view.removeRange(3, 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(shownTexts(view), (QStringList{"a", "b", "f"}));
  EXPECT_EQ(view.model()->rowCount(), 3);
  EXPECT_EQ(view.find(QStringLiteral("k4")), nullptr);
  EXPECT_EQ(view.find(QStringLiteral("k6"))->index(), 3);
  EXPECT_TRUE(view.item(2)->isSelected());
  EXPECT_FALSE(view.item(3)->isSelected());
  // Three items from position 2 would reach position 4 and three are left in all, so the call
  // throws before it takes anything out.
  EXPECT_THROW(view.removeRange(2, 3), platform::Error);
  EXPECT_EQ(view.count(), 3);

  ReportListView scattered;
  fill(scattered, {"c", "a", "b", "d"});
  ModLstviewSort::sortListView(scattered, 0, ModLstviewSort::kSortText, false);
  // Items 1 and 2 are c and a, shown third and first with b between them, so their rows are not
  // one block.
  scattered.removeRange(1, 2);
  EXPECT_EQ(shownTexts(scattered), (QStringList{"b", "d"}));
  EXPECT_EQ(scattered.model()->index(0, 0).data().toString(), QStringLiteral("b"));

  // The whole list at once takes the selection and the current item along;
  // items added afterwards start unselected.
  view.setCurrentIndex(view.model()->index(1, 0));
  view.removeRange(1, 3);
  EXPECT_EQ(view.count(), 0);
  EXPECT_EQ(view.model()->rowCount(), 0);
  EXPECT_TRUE(view.selectionModel()->selection().isEmpty());
  EXPECT_EQ(view.currentItem(), nullptr);
  fill(view, {"x", "y"});
  EXPECT_FALSE(view.item(1)->isSelected());
  EXPECT_TRUE(view.selectionModel()->selectedRows().isEmpty());
  // Multiple selection is still on, so a selection left behind by the removed items would make
  // this count more than one.
  view.item(2)->setSelected(true);
  EXPECT_EQ(view.selectionModel()->selectedRows().size(), 1);

  ReportListView held;
  // Hidden before the first item is added, so the removal works on items whose rows are still held
  // back; c is the one row to come when the list is shown.
  held.setVisible(false);
  fill(held, {"a", "b", "c"});
  held.removeRange(1, 2);
  held.setVisible(true);
  EXPECT_EQ(shownTexts(held), QStringList{"c"});
  EXPECT_EQ(held.model()->rowCount(), 1);
}

TEST(ListSortTest, ShowInOrderTakesEveryItemOnce) {
  ReportListView view;
  fill(view, {"a", "b"});
  // The first order has the right length but names item 1 twice and item 2 not at all; the second
  // is too short. Both throw, and a complete order is still taken afterwards.
  EXPECT_THROW(view.showInOrder({view.item(1), view.item(1)}), platform::Error);
  EXPECT_THROW(view.showInOrder({view.item(1)}), platform::Error);
  view.showInOrder({view.item(2), view.item(1)});
  EXPECT_EQ(shownTexts(view), (QStringList{"b", "a"}));
}

TEST(ListSortTest, SelectedItemsInCollectionAndDisplayOrder) {
  ReportListView view;
  view.setMultiSelect(true);
  fill(view, {"e", "d", "c", "b", "a"});
  // Results are written from slot 1 on. Slot 0 keeps what it held, here 77 and "kept", and is an
  // empty string when the list passed in was empty.
  std::vector<std::int32_t> idx{77};
  QStringList keys{"kept"};
  EXPECT_EQ(mListviewDefs::getSelectedIndexes(view, idx), 0);
  EXPECT_EQ(Modtree3::getSelectedKeys(view, keys), 0);
  EXPECT_EQ(idx, std::vector<std::int32_t>{77}) << "nothing selected leaves the array";
  EXPECT_EQ(keys, QStringList{"kept"});

  view.item(2)->setSelected(true);
  view.item(5)->setSelected(true);
  ASSERT_EQ(Modtree3::getSelectedKeys(view, keys), 2);
  EXPECT_EQ(keys, (QStringList{"kept", "k2", "k5"}));
  ASSERT_EQ(Modtree3::getSelectedIdx(view, idx), 2);
  EXPECT_EQ(idx, (std::vector<std::int32_t>{77, 2, 5}));

  ModLstviewSort::sortListView(view, 0, ModLstviewSort::kSortText, false);
  QStringList shown;
  // After the sort a, item 5, is on row 0 and d, item 2, on row 3. The getSelectedKeys of
  // mListviewDefs follows the display, while the one of Modtree3 below follows the collection;
  // callers must not swap them.
  ASSERT_EQ(mListviewDefs::getSelectedKeys(view, shown), 2);
  EXPECT_EQ(shown, (QStringList{"", "k5", "k2"})) << "display order after the sort";
  QStringList texts;
  ASSERT_EQ(Modtree3::getSelectedTexts(view, texts), 2);
  EXPECT_EQ(texts, (QStringList{"", "a", "d"}));
  // keys still holds k2 and k5 from the earlier call; slots from 1 on are written afresh, so the
  // keys do not appear twice.
  ASSERT_EQ(Modtree3::getSelectedKeys(view, keys), 2);
  EXPECT_EQ(keys, (QStringList{"kept", "k2", "k5"})) << "collection order";

  // The search begins beside the row given, and -1 stands before the first. From row 0 the next
  // selected row is 3; with LVNI_ABOVE the search runs back from 3 to 0.
  EXPECT_EQ(mListviewDefs::getNextItem(view, -1, mListviewDefs::LVNI_ALL), 0);
  EXPECT_EQ(mListviewDefs::getNextItem(view, 0, mListviewDefs::LVNI_SELECTED), 3);
  EXPECT_EQ(
      mListviewDefs::getNextItem(view, 3, mListviewDefs::LVNI_SELECTED | mListviewDefs::LVNI_ABOVE),
      0);
  // Selecting an item does not give it the focus, so no row matches and the answer is -1.
  EXPECT_EQ(mListviewDefs::getNextItem(view, -1, mListviewDefs::LVNI_FOCUSED), -1);
}

TEST(ListSortTest, SortByColumnFollowsTheHeaderTag) {
  ReportListView view;
  fill(view, {"10", "9", "100"});
  // The tag chooses the comparison, and num sorts by value. The sort key counts columns from 0 and
  // columnHeader() from 1, so key 0 belongs to header 1.
  view.columnHeader(1)->setTag(QStringLiteral("num"));
  view.setSortKey(0);
  view.setSortOrder(SortOrder::Descending);
  Modtree3::sortByColumn(view);
  EXPECT_EQ(view.columnHeader(1)->icon(), QStringLiteral("down"));
  EXPECT_EQ(shownTexts(view), (QStringList{"100", "10", "9"}));

  view.columnHeader(1)->setTag(QStringLiteral("name"));
  view.setSortOrder(SortOrder::Ascending);
  Modtree3::sortByColumn(view);
  EXPECT_EQ(view.columnHeader(1)->icon(), QStringLiteral("up"));
  // Under this tag the rows stay as the numeric sort left them; an ascending text sort would have
  // given 10, 100, 9.
  EXPECT_EQ(shownTexts(view), (QStringList{"100", "10", "9"})) << "only the arrow changes";

  view.setSortKey(5);
  Modtree3::sortByColumn(view);  // no such header: nothing happens
}

TEST(ListSortTest, ItemRectanglesOfShownRows) {
  ReportListView view;
  fill(view, {"b", "a"});
  view.resize(300, 200);
  view.show();
  QRect rect(1, 2, 3, 4);
  // Index 5 is beyond the two rows, so the call answers false and leaves the caller's rectangle as
  // it was.
  EXPECT_FALSE(mListviewDefs::getItemRect(view, 5, rect, mListviewDefs::LVIR_BOUNDS));
  EXPECT_EQ(rect, QRect(1, 2, 3, 4));
  ASSERT_TRUE(mListviewDefs::getItemRect(view, 1, rect, mListviewDefs::LVIR_SELECTBOUNDS));
  QRect first;
  ASSERT_TRUE(mListviewDefs::getItemRect(view, 0, first, mListviewDefs::LVIR_BOUNDS));
  EXPECT_GT(rect.top(), first.top());
  ModLstviewSort::sortListView(view, 0, ModLstviewSort::kSortText, false);
  ASSERT_TRUE(mListviewDefs::getItemRect(view, 0, rect, mListviewDefs::LVIR_SELECTBOUNDS));
  // A corner of the rectangle leads back through itemAt to the item shown first, so both must use
  // the same coordinates and the sorted order.
  EXPECT_EQ(view.itemAt(rect.topLeft()), view.shownItem(1));
  EXPECT_EQ(view.model()->index(0, 0).data().toString(), QStringLiteral("a"));
}

TEST(ListSortTest, BrowseForPathTrimsTheAnswer) {
  testsupport::ScriptedPrompter prompter;
  // Answers are used up in the order they are queued: the first call gets the path with its
  // spaces, the second the cancel, which comes back as an empty string.
  prompter.answer(QStringLiteral("  /tmp/books  ")).answer(testsupport::ScriptedPrompter::Cancel{});
  EXPECT_EQ(Modtree3::browseForPath(0, QStringLiteral("Pick"), QStringLiteral("/tmp")),
            QStringLiteral("/tmp/books"));
  EXPECT_EQ(prompter.lastInitialPath(), QStringLiteral("/tmp"));
  EXPECT_EQ(Modtree3::browseForPath(0, QStringLiteral("Pick"), QString()), QString());
}

}  // namespace

namespace {

// Gives compactPath a known font and draw width, in place of whatever a real main window would
// answer.
class DrawingMainWindow : public toolkit::MainWindow {
 public:
  std::optional<QFont> drawFont() const override { return font; }
  std::optional<int> drawWidth() const override { return 100; }
  QFont font{QStringLiteral("DejaVu Sans"), 20};
};

// The width in twips less the main window's draw width, at 15 twips a pixel,
// in the main window's font; the application's font without a main window.
TEST(CompactPathTest, FitsTheLabelInTheMainWindowsFont) {
  const QString path = QStringLiteral("/home/reader/books/novels/long/第十五章.txt");
  const QFontMetrics app(QApplication::font());
  // Measured from the text expected to fit, with 2 pixels to spare, so the test holds whichever
  // font the application uses.
  const int pixels = app.horizontalAdvance(QStringLiteral("/home/.../第十五章.txt")) + 2;
  const QString bare = Modtree3::compactPath(path, pixels * 15);
  EXPECT_TRUE(bare.endsWith(QStringLiteral(".../第十五章.txt"))) << bare.toStdString();
  EXPECT_LE(app.horizontalAdvance(bare), pixels);

  DrawingMainWindow main;
  toolkit::setMainForm(&main);
  const QFontMetrics big(main.font);
  // The added 100 is what drawWidth() takes off again, so the same number of pixels remains as in
  // the first call and the font alone differs.
  const QString shown = Modtree3::compactPath(path, 100 + pixels * 15);
  // main is a local object, so it must be taken back before the test ends and its address goes
  // stale.
  toolkit::setMainForm(nullptr);
  EXPECT_LE(big.horizontalAdvance(shown), pixels);
  EXPECT_LT(shown.size(), bare.size()) << "the larger font leaves less of the path";
}

}  // namespace
