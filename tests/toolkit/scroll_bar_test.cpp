/*
 * Compares the toolkit's scroll bar with a plain QScrollBar, first pixel by pixel and then as the
 * vertical bar inside a TreeView. The first test grabs both bars in the same state, at rest and
 * pressed. The tree tests need a shown, exposed window, because they read what the window displays
 * or let the view react to its bar. An event filter records the height of each paint region, which
 * tells a partial repaint from a whole one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "toolkit/scroll_bar.h"
#include "toolkit/tree_view.h"

namespace toolkit {
namespace {

// Both bars must go through the same set-up before their images can be compared. The long side is
// 700 pixels whichever way the bar runs.
void setUpBar(QScrollBar& bar, int value) {
  bar.resize(bar.orientation() == Qt::Vertical ? QSize(16, 700) : QSize(700, 16));
  bar.setRange(0, 200);
  bar.setPageStep(35);
  bar.setValue(value);
}

// The height of each region the watched widget paints.
class PaintHeights : public QObject {
 public:
  std::vector<int> heights;
  // Returning false lets the paint event go on to the bar, so watching does not change what is
  // drawn.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      heights.push_back(static_cast<QPaintEvent*>(event)->region().boundingRect().height());
    return false;
  }
};

// What the window shows of `widget` now, as painted into its backing store.
QImage shownPixels(QWidget& widget) {
  // Pending paint events have to be delivered first, or the grab would show the window as it was
  // before the last change.
  QApplication::processEvents();
  const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
  const QPixmap window = widget.screen()->grabWindow(widget.window()->winId());
  return window.copy(QRect(at, widget.size())).toImage();
}

TEST(ScrollBar, PaintsTheSamePixelsAsQtsOwnBar) {
  for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
    for (const int value : {0, 93, 200}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", value " << value);
      ScrollBar ours(orientation);
      QScrollBar qts(orientation);
      setUpBar(ours, value);
      setUpBar(qts, value);
      EXPECT_EQ(ours.grab().toImage(), qts.grab().toImage());
      // Pressed on the slider, the style draws it sunken.
      const QPoint slider = orientation == Qt::Vertical ? QPoint(8, 350) : QPoint(350, 8);
      // 100 is halfway through 0 to 200, which brings the slider to the middle of the 700 pixel
      // bar, under the press at 350. At 0 or 200 the press would miss it.
      ours.setValue(100);
      qts.setValue(100);
      QTest::mousePress(&ours, Qt::LeftButton, {}, slider);
      QTest::mousePress(&qts, Qt::LeftButton, {}, slider);
      EXPECT_EQ(ours.grab().toImage(), qts.grab().toImage()) << "pressed";
      QTest::mouseRelease(&ours, Qt::LeftButton, {}, slider);
      QTest::mouseRelease(&qts, Qt::LeftButton, {}, slider);
    }
  }
}

TEST(ScrollBar, AMovedValueRepaintsTheSliderAloneAndLeavesNoTrace) {
  TreeView tree;
  tree.resize(300, 500);
  for (int i = 0; i < 300; ++i)
    tree.add("", QStringLiteral("%1id").arg(i), QStringLiteral("node %1").arg(i));
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  QScrollBar& bar = *tree.verticalScrollBar();
  ASSERT_NE(dynamic_cast<ScrollBar*>(&bar), nullptr);
  shownPixels(bar);
  PaintHeights painted;
  bar.installEventFilter(&painted);
  for (int step = 0; step < 300; step += 7) {
    tree.setSelectedNode(tree.find(QStringLiteral("%1id").arg(step)));
    // This image is what the bar's own update left in the window. The forced repaint below draws
    // everything afresh, so a stale slider edge would make the two images differ.
    const QImage shown = shownPixels(bar);
    bar.repaint();
    ASSERT_EQ(shown, shownPixels(bar)) << "step " << step << ": a whole repaint changed pixels";
  }
  // The loop's whole repaints were recorded too, so they are dropped before the single step is
  // measured.
  painted.heights.clear();
  // At its minimum the bar would clamp this value and paint nothing, so the step relies on the
  // selections above having scrolled the tree down.
  bar.setValue(bar.value() - 1);
  shownPixels(bar);
  ASSERT_EQ(painted.heights.size(), 1u);
  EXPECT_LT(painted.heights.front(), bar.height() / 2) << "the slider's places only";
  bar.removeEventFilter(&painted);
}

// The item view's own handling of its bar (rows fetched at the end, the
// hovered row kept) reaches the view from the new bar as from Qt's.
TEST(ScrollBar, TheTreeHearsItsNewBarAsItsOwn) {
  // Each override counts the call and then forwards it, so the view still does its normal work.
  struct CountingTree : TreeView {
    int actions = 0;
    int values = 0;
    void verticalScrollbarAction(int action) override {
      ++actions;
      TreeView::verticalScrollbarAction(action);
    }
    void verticalScrollbarValueChanged(int value) override {
      ++values;
      TreeView::verticalScrollbarValueChanged(value);
    }
  } tree;
  tree.resize(200, 200);
  for (int i = 0; i < 100; ++i) tree.add("", QStringLiteral("%1id").arg(i), QStringLiteral("n"));
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  tree.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // A bar that was not connected to the view would leave 0 here, and one connected twice would
  // give 2.
  EXPECT_EQ(tree.actions, 1);
  EXPECT_EQ(tree.values, 1);
}

}  // namespace
}  // namespace toolkit
