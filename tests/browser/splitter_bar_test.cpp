// The splitter driven alone over panes of its own.

#include "browser/splitter_bar.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "toolkit/control_drag.h"

namespace browser {

namespace {

class SplitterBarTest : public ::testing::Test {
 protected:
  SplitterBarTest() {
    window.resize(1000, 700);
    surface->setGeometry(0, 30, 1000, 670);
    treePane->setGeometry(0, 20, 300, 600);
    tree->setGeometry(0, 0, 300, 600);
    splitterButton->setGeometry(298, 20, 10, 650);
    bar.setComResizeMinWidth(100);
  }
  ~SplitterBarTest() override { toolkit::drag::cancelDrag(); }
  bool sizingPointer() const {
    return window.testAttribute(Qt::WA_SetCursor) && window.cursor().shape() == Qt::SizeHorCursor;
  }

  QWidget window;
  QWidget* surface = new QWidget(&window);
  QWidget* treePane = new QWidget(surface);
  QWidget* tree = new QWidget(treePane);
  QPushButton* splitterButton = new QPushButton(surface);
  int layouts = 0;
  SplitterBar bar{{window, *surface, *splitterButton, *treePane, *tree}, [this] { ++layouts; }};
};

// Each target has its limit on the tree pane's new width: the tree more
// than the least width, a list or the background less than the room right
// of it, the picture and a viewer either of their own two.
TEST_F(SplitterBarTest, ADropMovesTheSplitterWithinItsTargetsLimit) {
  using Target = SplitterBar::Target;
  // The room right of the tree pane is 1000 - 0 - the least width.
  struct Case {
    Target target;
    float leastWidth;
    int newWidth;
    bool moves;
  };
  const Case cases[] = {
      {Target::Tree, 100, 101, true},       {Target::Tree, 100, 100, false},
      {Target::List, 100, 899, true},       {Target::List, 100, 900, false},
      {Target::Background, 100, 899, true}, {Target::Background, 100, 900, false},
      {Target::Picture, 980, 19, true},     {Target::Picture, 980, 20, false},
      {Target::Picture, 980, 30, false},    {Target::Picture, 980, 31, true},
      {Target::Viewer, 880, 19, true},      {Target::Viewer, 880, 20, false},
      {Target::Viewer, 880, 30, false},     {Target::Viewer, 880, 31, true},
  };
  for (const Case& c : cases) {
    bar.setComResizeMinWidth(c.leastWidth);
    treePane->resize(300, 600);
    splitterButton->move(298, 20);
    const int before = layouts;
    EXPECT_EQ(bar.drop(c.target, c.newWidth - 300), c.moves)
        << static_cast<int>(c.target) << " " << c.newWidth;
    EXPECT_EQ(treePane->width(), c.moves ? c.newWidth : 300);
    EXPECT_EQ(splitterButton->x(), c.moves ? 298 + c.newWidth - 300 : 298);
    EXPECT_EQ(layouts, before + (c.moves ? 1 : 0));
  }
  // A half pixel rounds to the even one.
  bar.setComResizeMinWidth(100);
  treePane->resize(300, 600);
  EXPECT_TRUE(bar.drop(Target::List, 2.5));
  EXPECT_EQ(treePane->width(), 302);
}

TEST_F(SplitterBarTest, TheDragIsGrabbedWhereTheLeftButtonPressed) {
  bar.CommResize_MouseDown(2, 7, 40);
  EXPECT_EQ(toolkit::drag::draggedControl(), nullptr);
  bar.CommResize_MouseDown(1, 7, 40);
  EXPECT_EQ(toolkit::drag::draggedControl(), splitterButton);
  EXPECT_EQ(bar.grabPoint().x(), 7);
  // A drop at surface x 405 is 100 pixels from where the splitter was held.
  EXPECT_EQ(bar.dropDelta(405), 100);
  bar.grabAt(QPointF(3, 4));
  EXPECT_EQ(bar.grabPoint(), QPointF(3, 4));
}

// Near the centre line, below the tree's top, the sizing pointer; a list
// or the release gives the default one back.
TEST_F(SplitterBarTest, TheSizingPointerShowsNearTheSplittersCentreLine) {
  struct Case {
    QPoint at;
    bool sizing;
  };
  for (const Case& c : {Case{{303, 100}, true}, Case{{294, 100}, true}, Case{{293, 100}, false},
                        Case{{313, 100}, false}, Case{{303, 20}, false}}) {
    bar.Form_MouseMove(c.at.x(), c.at.y());
    EXPECT_EQ(sizingPointer(), c.sizing) << c.at.x() << "," << c.at.y();
  }
  bar.CommResize_MouseMove();
  EXPECT_TRUE(sizingPointer());
  bar.CommResize_MouseUp(2);
  EXPECT_TRUE(sizingPointer());
  bar.CommResize_MouseUp(1);
  EXPECT_FALSE(sizingPointer());
  bar.CommResize_MouseMove();
  bar.ListView_MouseMove();
  EXPECT_FALSE(sizingPointer());
}

}  // namespace

}  // namespace browser
