/*
 * Runs clsFilePath's add functions and the list-box adapters against real Qt widgets, checking
 * results both through the adapter and on the widget.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "foundation/cls_file_path.h"
#include "toolkit/qt_list_boxes.h"

namespace toolkit {
namespace {

TEST(QtComboBox, EntriesDataTextAndTag) {
  QComboBox widget;
  widget.setEditable(true);
  QtComboBox combo(widget);
  clsFilePath fp;
  EXPECT_EQ(fp.comboAddItem(combo, "/a", 2, 5), 0);
  EXPECT_EQ(fp.comboAddItem(combo, "/b", 2, 6), 1);
  combo.setListIndex(0);
  // Entry 0 is selected and the third argument is 2: the new entry lands at index 1, not 2.
  EXPECT_EQ(fp.comboAddItem(combo, "/c", 2, 7), 1);
  EXPECT_EQ(widget.itemText(1), "/c");
  EXPECT_EQ(widget.itemData(1).toInt(), 7);
  EXPECT_EQ(widget.currentText(), "/c");
  EXPECT_EQ(combo.tag(), "1");
  // Indexes out of range read as 0 or empty text.
  EXPECT_EQ(combo.itemData(9), 0);
  EXPECT_EQ(combo.list(-1), "");
  combo.clear();
  EXPECT_EQ(combo.listCount(), 0);
  EXPECT_EQ(combo.text(), "");
}

TEST(QtComboBox, ABoxWithoutEditFieldShowsOnlyItsEntries) {
  QComboBox widget;
  QtComboBox combo(widget);
  combo.addItem("one");
  combo.addItem("two");
  combo.setText("two");
  EXPECT_EQ(combo.listIndex(), 1);
  // Matching respects case, and a text without a match clears the selection.
  combo.setText("TWO");
  EXPECT_EQ(combo.listIndex(), -1);
  EXPECT_EQ(combo.text(), "");
}

TEST(QtListBox, FindOrAdd) {
  QListWidget widget;
  QtListBox list(widget);
  clsFilePath fp;
  EXPECT_EQ(fp.listboxAddItem(list, "x"), 0);
  EXPECT_EQ(fp.listboxAddItem(list, "y"), 1);
  // A repeated text returns its old index.
  EXPECT_EQ(fp.listboxAddItem(list, "x"), 0);
  EXPECT_EQ(widget.count(), 2);
  EXPECT_EQ(list.list(5), "");
}

}  // namespace
}  // namespace toolkit
