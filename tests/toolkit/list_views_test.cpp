/*
 * Checks KeyedIconList, which holds pictures under keys, and ReportListView, whose items and
 * headers name their pictures by those keys. List checks look at two sides: the items, reached
 * through add(), item() and find(), and the Qt model that the views draw from. While a list is
 * disabled or hidden its items change at once but new rows wait until it is enabled or shown
 * again. Items and headers count from 1, model rows and columns from 0. Several tests count
 * signals or paints, because a correct result reached through needless updates counts as a failure
 * too.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>

#include "platform/error.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"

namespace toolkit {
namespace {

// qRgb sets alpha to 255, so the square is opaque and a transparent pixel found later was added by
// the image list.
QImage filled(int size, QRgb colour) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

TEST(KeyedIconList, KeysAreUniqueAndPicturesComeAtTheCellSize) {
  KeyedIconList list;
  EXPECT_TRUE(list.add("txt", filled(32, qRgb(1, 1, 1))));
  EXPECT_TRUE(list.add("small", filled(16, qRgb(2, 2, 2))));
  // A key in use, an empty key and a null image are each refused with false and add nothing, so
  // the count below is 3: txt, small and TXT.
  EXPECT_FALSE(list.add("txt", filled(16, qRgb(3, 3, 3))));
  EXPECT_FALSE(list.add("", filled(16, qRgb(3, 3, 3))));
  EXPECT_FALSE(list.add("null", QImage()));
  EXPECT_TRUE(list.add("TXT", filled(16, qRgb(3, 3, 3)))) << "keys compare exactly";
  EXPECT_EQ(list.count(), 3);
  EXPECT_FALSE(list.contains("null"));

  // Set after the pictures were added: the cell size is applied when image() is asked, not when a
  // picture comes in.
  list.setImageWidth(18);
  list.setImageHeight(18);
  EXPECT_EQ(list.image("txt").size(), QSize(18, 18)) << "a larger picture is shrunk";
  const QImage centred = list.image("small");
  ASSERT_EQ(centred.size(), QSize(18, 18));
  EXPECT_EQ(qAlpha(centred.pixel(0, 0)), 0) << "a smaller picture sits in the middle";
  // (18 - 16) / 2 = 1, so the small picture starts at pixel (1, 1) and pixel (0, 0) is part of the
  // transparent margin.
  EXPECT_EQ(centred.pixel(1, 1), qRgb(2, 2, 2) | 0xFF000000u);
  EXPECT_TRUE(list.image("missing").isNull());
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(list.add("txt", filled(16, qRgb(1, 1, 1))));
}

TEST(KeyedIconList, APictureMadeOnUseIsMadeOnceWhenFirstAskedFor) {
  KeyedIconList list;
  int made = 0;
  // Takes the key at once but leaves the function uncalled until image() first asks for it; made
  // counts those calls.
  EXPECT_TRUE(list.addMadeOnUse("exe", [&] {
    ++made;
    return filled(32, qRgb(4, 4, 4));
  }));
  EXPECT_TRUE(list.addMadeOnUse("none", [&] {
    ++made;
    return QImage();
  }));
  // A key whose picture is still to be made is already taken, for add() as well as for
  // addMadeOnUse().
  EXPECT_FALSE(list.addMadeOnUse("exe", [] { return filled(16, qRgb(5, 5, 5)); }));
  EXPECT_FALSE(list.add("exe", filled(16, qRgb(5, 5, 5))));
  EXPECT_FALSE(list.addMadeOnUse("", [] { return filled(16, qRgb(5, 5, 5)); }));
  EXPECT_TRUE(list.add("txt", filled(16, qRgb(1, 1, 1))));
  EXPECT_EQ(list.keys(), QStringList({"exe", "none", "txt"}));
  EXPECT_TRUE(list.contains("exe"));
  EXPECT_EQ(made, 0);

  EXPECT_EQ(list.image("exe").pixel(8, 8), qRgb(4, 4, 4) | 0xFF000000u);
  // No cell size was set on this list, so the 32 pixel picture comes out at 16 by 16, and without
  // being made a second time.
  EXPECT_EQ(list.image("exe").size(), QSize(16, 16));
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(list.image("none").isNull());
  EXPECT_TRUE(list.image("none").isNull());
  // A function that gives a null image is not asked again either: two requests for none raise the
  // count by one.
  EXPECT_EQ(made, 2);
  EXPECT_EQ(list.image("txt").pixel(8, 8), qRgb(1, 1, 1) | 0xFF000000u);

  // A list cleared before its pictures were asked for makes none of them.
  list.clear();
  EXPECT_TRUE(list.addMadeOnUse("late", [&] {
    ++made;
    return filled(16, qRgb(6, 6, 6));
  }));
  list.clear();
  EXPECT_TRUE(list.image("late").isNull());
  EXPECT_EQ(made, 2);
}

TEST(ReportListView, ItemsGoWhereTheyAreAddedUnderUniqueKeys) {
  ReportListView view;
  // Adding at a position in use pushes the items from there on back by one, so 2id becomes the
  // second item.
  view.add(1, "2id", "second");
  view.add(1, "1id", "first");
  view.add(3, "3id", "third");
  // An empty key means no key: two items may have it, and find("") answers null instead of one of
  // them.
  view.add(4, "", "no key");
  view.add(5, "", "no key either");
  ASSERT_EQ(view.count(), 5);
  EXPECT_EQ(view.item(1)->text(), "first");
  EXPECT_EQ(view.item(2)->key(), "2id");
  EXPECT_EQ(view.find("3id")->index(), 3);
  EXPECT_EQ(view.item(6), nullptr);
  EXPECT_EQ(view.find(""), nullptr);

  // With five items the valid positions are 1 to 6, where 6 appends, so 0 and 7 are refused. A key
  // in use throws a different code, which lets callers tell the two cases apart.
  const struct {
    int position;
    const char* key;
    int code;
  } refused[] = {{0, "x", 35600}, {7, "x", 35600}, {1, "2id", 35602}};
  for (const auto& r : refused) {
    try {
      view.add(r.position, r.key, "refused");
      // Reached when add() returns without throwing, so a missing error fails the test instead of
      // passing unnoticed.
      ADD_FAILURE() << r.position << r.key;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.code(), r.code);
    }
  }
  EXPECT_EQ(view.count(), 5);

  // Removing the first item moves 3id from index 3 to 2 and frees the key 1id, which is added
  // again below. Four items are left, so position 5 throws.
  view.remove(1);
  EXPECT_EQ(view.find("1id"), nullptr);
  EXPECT_EQ(view.find("3id")->index(), 2);
  EXPECT_THROW(view.remove(5), platform::Error);
  view.add(1, "1id", "again");
  EXPECT_EQ(view.find("1id")->text(), "again");
  view.clear();
  EXPECT_EQ(view.find("3id"), nullptr);
  EXPECT_NO_THROW(view.add(1, "3id", "again"));
}

TEST(ReportListView, ItemsCarryTagsSubItemsTipsAndPictures) {
  KeyedIconList small;
  small.add("txt", filled(16, qRgb(0, 128, 0)));
  ReportListView view;
  for (int column = 0; column < 3; ++column) view.addColumnHeader();
  view.setSmallIcons(&small);
  view.setTag("bookmark");
  platform::ui::ListItem& item = view.add(1, "5id", "name");
  item.setTag("12");
  // Sub-items are numbered like model columns. Column 0 is the item's own text, which is why
  // sub-item 0 is refused below.
  item.setSubItem(1, "a/b");
  item.setSubItem(2, "40");
  item.setToolTipText("name");
  item.setSmallIcon("txt");
  item.setIcon("txt");
  const QModelIndex row = view.model()->index(0, 0);
  EXPECT_EQ(view.tag(), "bookmark");
  EXPECT_EQ(item.tag(), "12");
  EXPECT_EQ(row.siblingAtColumn(1).data().toString(), "a/b");
  EXPECT_EQ(item.subItem(2), "40");
  // A sub-item that was never set reads as an empty text and raises no error.
  EXPECT_EQ(item.subItem(7), "");
  EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), "name");
  EXPECT_EQ(row.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage().pixel(8, 8),
            qRgb(0, 128, 0) | 0xFF000000u);
  EXPECT_THROW(item.setSubItem(0, "x"), platform::Error);

  item.setSmallIcon("unknown");
  // The item keeps the key as given even though there is no picture for it.
  EXPECT_EQ(item.smallIcon(), "unknown");
  EXPECT_TRUE(row.data(Qt::DecorationRole).value<QIcon>().isNull())
      << "a key the image list lacks shows no picture";
  view.setEnabled(false);
  EXPECT_FALSE(view.isEnabled());
}

TEST(ReportListView, ColumnHeadersCarryTextWidthTagAndPicture) {
  KeyedIconList small;
  small.add("up", filled(16, qRgb(9, 9, 9)));
  ReportListView view;
  view.setSmallIcons(&small);
  EXPECT_EQ(view.columnHeaderCount(), 0);
  view.addColumnHeader("Title", 120);
  // The header may be filled in after it is added, through the reference returned. Header 2 of the
  // list is section 1 of the model.
  platform::ui::ColumnHeader& path = view.addColumnHeader();
  path.setText("Parent Path");
  path.setWidth(240);
  path.setTag("p");
  path.setIcon("up");
  EXPECT_EQ(view.columnHeaderCount(), 2);
  EXPECT_EQ(view.columnHeader(1)->text(), "Title");
  EXPECT_EQ(view.columnHeader(1)->width(), 120);
  EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), "Parent Path");
  EXPECT_EQ(view.columnWidth(1), 240);
  EXPECT_EQ(view.columnHeader(2)->index(), 2);
  EXPECT_EQ(view.columnHeader(2)->tag(), "p");
  EXPECT_EQ(view.columnHeader(2)->icon(), "up");
  EXPECT_FALSE(
      view.model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_EQ(view.columnHeader(3), nullptr);
  EXPECT_EQ(view.columnHeader(0), nullptr);
}

// Where the dark pixels of a cell's text lie: the mean x within the cell,
// from 0 (left edge) to 1 (right edge).
double inkCentre(ReportListView& view, int row, int column) {
  const QRect cell = view.visualRect(view.model()->index(row, column));
  // Grabs the viewport, not the whole list, because visualRect gives viewport coordinates; a grab
  // of the list would include the header and shift the cells.
  const QImage shot = view.viewport()->grab().toImage();
  double sum = 0;
  int count = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (qGray(shot.pixel(x, y)) < 100) sum += x - cell.left(), ++count;
  // Ink around x = 180 in a cell 200 pixels wide gives 0.9. A cell without dark pixels gives -1,
  // outside the range of real positions, and avoids a division by zero.
  return count ? sum / count / cell.width() : -1;
}

TEST(ReportListView, ColumnsLayTheirTextsAsTheirHeadersSay) {
  ReportListView view;
  view.addColumnHeader("Title", 200);
  platform::ui::ColumnHeader& size = view.addColumnHeader("Size", 200);
  view.addColumnHeader("Type", 200);
  EXPECT_EQ(size.alignment(), platform::ui::ColumnAlignment::Left);
  size.setAlignment(platform::ui::ColumnAlignment::Right);
  view.columnHeader(3)->setAlignment(platform::ui::ColumnAlignment::Center);
  EXPECT_EQ(size.alignment(), platform::ui::ColumnAlignment::Right);
  EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
            int(Qt::AlignRight | Qt::AlignVCenter));
  // The first column can't be aligned right: the call throws, and the alignment stays Left.
  EXPECT_THROW(view.columnHeader(1)->setAlignment(platform::ui::ColumnAlignment::Right),
               platform::Error);
  EXPECT_EQ(view.columnHeader(1)->alignment(), platform::ui::ColumnAlignment::Left);

  view.add(1, "", "1");
  view.item(1)->setSubItem(1, "1");
  view.item(1)->setSubItem(2, "1");
  view.resize(640, 120);
  view.show();
  QApplication::processEvents();
  const int row = 0;
  // Three columns of 200 pixels fit into the width of 640, so the cells are on view, and a single
  // digit is narrow enough to lie in the outer quarter of a cell aligned to an edge.
  EXPECT_LT(inkCentre(view, row, 0), 0.25);
  EXPECT_GT(inkCentre(view, row, 1), 0.75);
  EXPECT_NEAR(inkCentre(view, row, 2), 0.5, 0.15);
}

TEST(ReportListView, ADisabledListTakesItsItemsInOneUpdateInCollectionOrder) {
  ReportListView view;
  view.add(1, "old", "present");
  int insertions = 0;
  QObject::connect(view.model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
  // From here until setEnabled(true) new items go into the collection while their rows wait.
  view.setEnabled(false);
  for (int k = 1; k <= 100; ++k) view.add(k, QString::number(k) + "id", QString::number(k));
  EXPECT_EQ(view.count(), 101);
  // A hundred insertions ahead of it move the old item from position 1 to 101.
  EXPECT_EQ(view.find("old")->index(), 101) << "new items at 1, 2, ... go ahead";
  EXPECT_EQ(view.item(50)->key(), "50id");
  // This item was added and removed within the hold, so it must not turn up as a row: 101 items
  // less one make the 100 rows checked below, and the new ones come in a single insertion.
  view.remove(100);
  EXPECT_EQ(view.find("100id"), nullptr);
  view.setEnabled(true);
  EXPECT_EQ(insertions, 1);
  ASSERT_EQ(view.model()->rowCount(), 100);
  EXPECT_EQ(view.model()->index(0, 0).data().toString(), "1");
  EXPECT_EQ(view.model()->index(99, 0).data().toString(), "present");

  view.setVisible(false);
  view.add(1, "x", "hidden");
  // Cleared while hidden, so neither the item just added nor the 100 rows from before may come
  // back when the list is shown.
  view.clear();
  view.setVisible(true);
  EXPECT_EQ(view.model()->rowCount(), 0);
  EXPECT_EQ(view.count(), 0);
}

// A long list emptied in steps, on view or held back, is empty from the
// first step on, and takes new items under the keys it had.
TEST(ReportListView, AListClearedInStepsIsEmptyFromTheFirstStep) {
  // Two full steps and a rest of 5 are freed in three steps. The callback runs between steps, not
  // after the last, hence the two calls expected below.
  const int items = 2 * static_cast<int>(ReportListView::kItemsFreedPerStep) + 5;
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held);
    ReportListView view;
    view.setEnabled(!held);
    for (int k = 1; k <= items; ++k) view.add(k, QString::number(k) + "id", QString::number(k));
    int steps = 0;
    view.clearInSteps([&] {
      ++steps;
      EXPECT_EQ(view.count(), 0);
      EXPECT_EQ(view.model()->rowCount(), 0);
      EXPECT_EQ(view.find("1id"), nullptr);
    });
    EXPECT_EQ(steps, 2);
    // Ends the hold in the second pass; without it the item added next would have no row yet.
    view.setEnabled(true);
    view.add(1, "1id", "again");
    EXPECT_EQ(view.count(), 1);
    ASSERT_EQ(view.model()->rowCount(), 1);
    EXPECT_EQ(view.model()->index(0, 0).data().toString(), "again");
  }
}

// A sub-item set for a column the list has no header for keeps its text;
// only the cells on view are told to change.
TEST(ReportListView, SubItemsBeyondTheColumnsChangeNoCell) {
  ReportListView view;
  view.addColumnHeader("Title");
  view.addColumnHeader("Path");
  platform::ui::ListItem& item = view.add(1, "", "name");
  std::vector<QModelIndex> changed;
  // Connected after the item was added, so the list of changes holds nothing but what the two
  // setSubItem calls cause.
  QObject::connect(view.model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex&) { changed.push_back(from); });
  item.setSubItem(1, "a/b");
  item.setSubItem(4, "hidden");
  EXPECT_EQ(item.subItem(4), "hidden");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed.front(), view.model()->index(0, 1));
}

// Items added while the old ones are still being freed are the list's own:
// the later steps free only the old items.
TEST(ReportListView, ItemsAddedBetweenTheStepsOfAClearStay) {
  ReportListView view;
  // Exactly three full steps, which give two pauses and so two new items.
  const int items = 3 * static_cast<int>(ReportListView::kItemsFreedPerStep);
  for (int k = 1; k <= items; ++k) view.add(k, QString::number(k) + "id", QString::number(k));
  int steps = 0;
  view.clearInSteps([&] {
    ++steps;
    // The first pause finds the list empty and adds at position 1, the second at 2. Old items had
    // the keys 1id and 2id, so those must be free again before the last of the old items is gone.
    view.add(view.count() + 1, QString::number(steps) + "id", "new " + QString::number(steps));
  });
  EXPECT_EQ(steps, 2);
  ASSERT_EQ(view.count(), 2);
  ASSERT_EQ(view.model()->rowCount(), 2);
  EXPECT_EQ(view.find("1id")->text(), "new 1");
  EXPECT_EQ(view.model()->index(1, 0).data().toString(), "new 2");
}

// A list emptied while a label is edited drops the editor with its rows; the
// text typed never reaches an item added afterwards.
TEST(ReportListView, AListEmptiedWhileALabelIsEditedDropsTheEditor) {
  ReportListView view;
  view.resize(200, 120);
  view.show();
  for (int k = 1; k <= 3; ++k) view.add(k, QString(), QString::number(k));
  const QModelIndex second = view.model()->index(1, 0);
  view.setCurrentIndex(second);
  view.edit(second);
  // A QPointer turns null when its widget is deleted, so the check after the clear can ask about
  // the editor without touching a destroyed object.
  const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(view.indexWidget(second));
  ASSERT_FALSE(editor.isNull());
  editor->setText("typed");
  view.clearInSteps({});
  EXPECT_EQ(view.count(), 0);
  // Qt gets rid of editors with deleteLater, and no event loop is running here that would carry
  // that out, so the waiting deletion is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor.isNull());
  view.add(1, QString(), "fresh");
  // This item takes row 1, where the label was being edited, so typed text handed over late would
  // show up here.
  view.add(2, QString(), "after");
  QApplication::processEvents();
  EXPECT_EQ(view.item(1)->text(), "fresh");
  EXPECT_EQ(view.item(2)->text(), "after");
}

// Rows removed one by one while the layout is held are laid out once, when
// it is let go: their places and the scroll range are those of the rows left.
TEST(ReportListView, RowsRemovedWhileTheLayoutIsHeldAreLaidOutOnceReleased) {
  ReportListView view;
  view.resize(200, 120);
  view.show();
  for (int k = 1; k <= 200; ++k) view.add(k, QString(), QString::number(k));
  QApplication::processEvents();
  // Measured from the top of one row to the top of the next, so anything between rows is included
  // in the sums below.
  const int rowHeight = view.visualRect(view.model()->index(1, 0)).top() -
                        view.visualRect(view.model()->index(0, 0)).top();
  ASSERT_GT(rowHeight, 0);
  view.holdLayout(true);
  // Runs from the end, so a removal does not shift the positions still to come. Handling events
  // after each one gives a layout that was not really held the chance to run.
  for (int k = 200; k > 3; --k) {
    view.remove(k);
    QApplication::processEvents();
  }
  view.holdLayout(false);
  ASSERT_EQ(view.model()->rowCount(), 3);
  // Rows 0 and 1 lie above the third, so its top is at twice the row height; three rows fit into
  // the view, which leaves nothing to scroll.
  EXPECT_EQ(view.visualRect(view.model()->index(2, 0)).top(), 2 * rowHeight);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
  // One pixel below the top of the second row, so a lookup still using old positions could give
  // another item.
  EXPECT_EQ(view.itemAt(QPoint(5, rowHeight + 1))->text(), "2");
}

// Counts the paints of the widget it watches.
class ListPaints : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Lets the event go on to the widget; returning true would swallow the paint.
    return false;
  }
};

// A list filled and given its column widths out of sight, as a search fills
// its result list, is painted once when shown and laid out: with its scroll
// bars, the widths it was given, and no repaint of its columns afterwards.
TEST(ReportListView, AListGivenWidthsOutOfSightIsPaintedOnceWhenShown) {
  QWidget window;
  window.resize(400, 300);
  // Owned by the window, which deletes its children, so the test has no delete of its own.
  auto* view = new ReportListView(&window);
  view->setGeometry(0, 0, 300, 200);
  // Hidden explicitly, so that window.show() does not show the list along with its other children.
  view->hide();
  window.show();
  QApplication::processEvents();
  view->addColumnHeader("Title");
  view->addColumnHeader("Parent Path");
  for (int k = 1; k <= 1000; ++k) view->add(k, QString::number(k) + "id", QString::number(k));
  view->columnHeader(1)->setWidth(100);
  view->columnHeader(2)->setWidth(200);
  ListPaints watch;
  // Qt paints the contents of a scroll area on its viewport, so the filter belongs there; put on
  // the list itself it would miss these paints.
  view->viewport()->installEventFilter(&watch);
  view->show();
  // Lays the rows out before any paint event is handled, so the first paint already has the scroll
  // bars in place.
  view->doItemsLayout();
  // Several turns, because a late layout or column change would ask for its extra paint in a later
  // one.
  for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
  EXPECT_EQ(watch.paints, 1);
  EXPECT_TRUE(view->verticalScrollBar()->isVisible());
  EXPECT_EQ(view->columnHeader(1)->width(), 100);
  EXPECT_EQ(view->columnHeader(2)->width(), 200);
}

// Items given the same key string all show its picture, and the picture the
// image list gives for that key once cleared and filled again; a new picture
// key of an item in view reaches the views, the same key again does not.
TEST(ReportListView, PicturesFollowTheirKeysAndTheImageList) {
  KeyedIconList small;
  ASSERT_TRUE(small.add("txt", filled(16, qRgb(0, 128, 0))));
  ReportListView view;
  view.setSmallIcons(&small);
  view.addColumnHeader("Name", 100);
  const QString key = QStringLiteral("txt");
  const auto centre = [&view](int row) {
    return view.model()
        ->index(row, 0)
        .data(Qt::DecorationRole)
        .value<QIcon>()
        .pixmap(16, 16)
        .toImage()
        .pixel(8, 8);
  };
  for (int i = 1; i <= 20; ++i) view.add(i, QString::number(i) + "k", "f").setSmallIcon(key);
  for (int row = 0; row < 20; ++row) EXPECT_EQ(centre(row), qRgb(0, 128, 0) | 0xFF000000u) << row;
  small.clear();
  ASSERT_TRUE(small.add("txt", filled(16, qRgb(0, 0, 200))));
  // Item 1 is given the key it already has, after the image list was refilled. It must show the
  // new blue picture, not a green one remembered for that key.
  view.item(1)->setSmallIcon(key);
  EXPECT_EQ(centre(0), qRgb(0, 0, 200) | 0xFF000000u);

  view.resize(200, 200);
  view.show();
  view.setView(platform::ui::ListView::Icon);
  int changes = 0;
  QObject::connect(view.model(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
  // In the icon view the shown picture is the one named by setIcon, so a new key there has to be
  // announced, even though this list was given no large pictures.
  view.item(2)->setIcon("big");
  EXPECT_EQ(changes, 1);
  view.item(2)->setIcon("big");
  // The item had no tag, so setting an empty one is no change either.
  view.item(2)->setTag("");
  EXPECT_EQ(changes, 1) << "nothing changed";
  EXPECT_EQ(view.item(2)->icon(), "big");
  EXPECT_EQ(view.item(2)->key(), "2k");
}

TEST(ReportListView, SelectionEditingAndRowOptions) {
  ReportListView view;
  view.addColumnHeader("a");
  EXPECT_FALSE(view.multiSelect());
  EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
  // Multiple selection maps to Qt's extended mode, which the two selected rows below depend on.
  view.setMultiSelect(true);
  EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
  platform::ui::ListItem& one = view.add(1, "1id", "one");
  platform::ui::ListItem& two = view.add(2, "2id", "two");
  one.setSelected(true);
  two.setSelected(true);
  EXPECT_TRUE(one.isSelected());
  EXPECT_EQ(view.selectionModel()->selectedRows().size(), 2);

  // Hiding the selection, on from the start, works through the palette: the highlight of an
  // inactive window gets another colour. Switched off, both colours are the same and the selection
  // stays visible without the focus.
  EXPECT_TRUE(view.hideSelection());
  EXPECT_NE(view.palette().color(QPalette::Inactive, QPalette::Highlight),
            view.palette().color(QPalette::Active, QPalette::Highlight));
  view.setHideSelection(false);
  EXPECT_EQ(view.palette().color(QPalette::Inactive, QPalette::Highlight),
            view.palette().color(QPalette::Active, QPalette::Highlight));
  // Manual takes away the triggers by which a click or key would start an edit, leaving it to a
  // call.
  view.setLabelEdit(platform::ui::LabelEdit::Manual);
  EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
  view.setFullRowSelect(true);
  EXPECT_TRUE(view.allColumnsShowFocus());
  view.setGridLines(true);
  EXPECT_TRUE(view.gridLines());
  view.resize(200, 200);
  view.show();
  view.setItemHeight(40);
  QApplication::processEvents();
  EXPECT_EQ(view.visualRect(view.model()->index(1, 0)).height(), 40);
  view.setView(platform::ui::ListView::Report);
  // The cast makes a value that setView does not accept; it must throw and not be taken for one of
  // the views.
  EXPECT_THROW(view.setView(static_cast<platform::ui::ListView>(4)), platform::Error);
}

// The icon, small-icon and list views show the same items with the same
// selection and current item; the report comes back with its rows.
TEST(ReportListView, TheIconViewsShareItemsSelectionAndCurrentItem) {
  // Both image lists are declared before the view, which is handed pointers to them, so they are
  // destroyed after it.
  KeyedIconList small;
  KeyedIconList large;
  large.setImageWidth(32);
  large.setImageHeight(32);
  ASSERT_TRUE(small.add("txt", filled(16, qRgb(0, 0, 255))));
  ASSERT_TRUE(large.add("txt", filled(32, qRgb(255, 0, 0))));
  ReportListView view;
  view.setSmallIcons(&small);
  view.setIcons(&large);
  view.addColumnHeader("Name", 100);
  view.setMultiSelect(true);
  for (int i = 1; i <= 3; ++i) {
    auto& item = view.add(i, QString::number(i) + "k", QString("file%1.txt").arg(i));
    item.setSmallIcon("txt");
    item.setIcon("txt");
  }
  view.resize(300, 200);
  view.show();
  view.item(2)->setSelected(true);
  // Row 1 is item 2, so the selected and the current item are the same and can be looked for in
  // the other views.
  view.setCurrentIndex(view.model()->index(1, 0));

  using platform::ui::ListView;
  for (ListView mode : {ListView::Icon, ListView::SmallIcon, ListView::List}) {
    view.setView(mode);
    QApplication::processEvents();
    EXPECT_EQ(view.view(), mode);
    QAbstractItemView& shown = view.shownView();
    ASSERT_NE(&shown, static_cast<QAbstractItemView*>(&view));
    EXPECT_TRUE(shown.isVisible());
    // The view for the mode is a separate widget that covers the list's whole area, from its top
    // left corner.
    EXPECT_EQ(shown.geometry(), view.rect());
    EXPECT_EQ(shown.model()->rowCount(), 3);
    EXPECT_EQ(shown.currentIndex().row(), 1);
    EXPECT_TRUE(shown.selectionModel()->isRowSelected(1, {}));
    // The icon view takes the cell size of the large pictures, 32, and the other two that of the
    // small ones, 16.
    EXPECT_EQ(shown.iconSize().width(), mode == ListView::Icon ? 32 : 16);
  }
  // A selection made in the icon view is the list's own.
  view.shownView().selectionModel()->select(view.shownView().model()->index(2, 0),
                                            QItemSelectionModel::Select);
  EXPECT_TRUE(view.item(3)->isSelected());
  // The list view is always laid out again; the icon views on request.
  EXPECT_EQ(static_cast<QListView&>(view.iconView()).resizeMode(), QListView::Adjust);
  view.setView(ListView::Icon);
  // Adjust lays the icons out again when the view is resized; Fixed leaves them where they are.
  view.setAutoArrange(true);
  EXPECT_EQ(static_cast<QListView&>(view.iconView()).resizeMode(), QListView::Adjust);
  view.setAutoArrange(false);
  EXPECT_EQ(static_cast<QListView&>(view.iconView()).resizeMode(), QListView::Fixed);

  view.setView(ListView::Report);
  EXPECT_FALSE(view.iconView().isVisible());
  // In report mode the list shows itself, so shownView() is the list and the icon view is hidden.
  EXPECT_EQ(&view.shownView(), static_cast<QAbstractItemView*>(&view));
  EXPECT_TRUE(view.item(2)->isSelected());
}

// The picture moves with the items and is drawn from its tile, so a list of
// any length needs no bitmap as high as its items.
TEST(ReportListView, TheBackgroundPictureScrollsWithTheItems) {
  // Rows 0 to 9 of the tile are red and rows 10 to 19 blue, so a pixel's colour tells how far into
  // the tile it lies.
  QImage tile(20, 20, QImage::Format_RGB32);
  tile.fill(qRgb(255, 0, 0));
  for (int y = 10; y < 20; ++y)
    for (int x = 0; x < 20; ++x) tile.setPixel(x, y, qRgb(0, 0, 255));
  ReportListView view;
  view.addColumnHeader("a", 40);
  view.setHeaderHidden(true);
  // 7 does not divide 20, so scrolling by one row cannot look like a move by a whole tile.
  view.setItemHeight(7);
  view.resize(200, 100);
  for (int k = 1; k <= 1000; ++k) view.add(k, QString(), QString());
  view.setPicture(tile, true);
  view.show();
  QApplication::processEvents();
  // Which half of the tile shows at height y: 'r', 'b', or '-' for neither.
  const auto halfAt = [&](int y) {
    // x = 150 lies to the right of the one column, 40 pixels wide, so no cell is drawn there.
    const QColor c(view.viewport()->grab().toImage().pixel(150, y));
    // Wide margins around pure red and blue allow for small colour differences, while a grey or
    // white background matches neither.
    if (c.red() > 180 && c.blue() < 80) return 'r';
    if (c.blue() > 180 && c.red() < 80) return 'b';
    return '-';
  };
  EXPECT_EQ(halfAt(2), 'r');
  EXPECT_EQ(halfAt(12), 'b');
  view.verticalScrollBar()->setValue(1);  // one row of 7 pixels
  QApplication::processEvents();
  EXPECT_EQ(halfAt(2), 'r');   // 9 into the tile
  EXPECT_EQ(halfAt(4), 'b');   // 11 into the tile
  EXPECT_EQ(halfAt(14), 'r');  // 21: the next tile
  // A null image takes the picture away, and the plain background shows again.
  view.setPicture(QImage(), false);
  EXPECT_EQ(halfAt(4), '-');
}

}  // namespace
}  // namespace toolkit
