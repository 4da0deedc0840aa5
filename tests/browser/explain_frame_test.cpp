// The explanation frame driven alone on a window of its own.

#include "browser/explain_frame.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGroupBox>
#include <QPlainTextEdit>

#include "toolkit/rich_text_box.h"

namespace browser {

namespace {

// Members are built in declaration order, so the window, surface and text box exist before the
// frame that takes them, and the frame is destroyed first. The surface sits 40 pixels below the
// window's top: a place measured in the surface differs from one in the window, which is why
// placeInWindow maps through the window.
class ExplainFrameAloneTest : public ::testing::Test {
 protected:
  ExplainFrameAloneTest() {
    window.resize(900, 700);
    surface->setGeometry(0, 40, 900, 660);
    window.show();
  }
  QGroupBox& frame() const { return explain.frame(); }
  QFrame* outline() const { return window.findChild<QFrame*>(QStringLiteral("Frame3")); }
  QPoint placeInWindow() const { return frame().mapTo(&window, QPoint(0, 0)); }

  QWidget window;
  QWidget* surface = new QWidget(&window);
  toolkit::RichTextBox* text = new toolkit::RichTextBox(surface);
  ExplainFrame explain{*surface, *text};
};

TEST_F(ExplainFrameAloneTest, TheFrameGoesBelowThePointKeptInsideTheWindowAndRightOfTheLimit) {
  const int w = frame().width();
  const int h = frame().height();
  struct Case {
    const char* where;
    QPoint point;
    int leftLimit;
    QPoint place;
  };
  // The frame is centred 20 pixels below the point. From y 650 it would start at 670 and pass the
  // window's 700, so it goes above instead and ends at 630. With x 880 and limit 850 both bounds
  // cannot hold, and the right one, 900 - w - 20, is expected.
  for (const Case& c : {
           Case{"middle", {450, 200}, 0, {450 - w / 2, 220}},
           Case{"near the bottom", {450, 650}, 0, {450 - w / 2, 650 - h - 20}},
           Case{"left of the limit", {100, 200}, 300, {300, 220}},
           Case{"near the right edge", {880, 200}, 0, {900 - w - 20, 220}},
           Case{"the right edge wins", {880, 200}, 850, {900 - w - 20, 220}},
       }) {
    explain.show(QStringLiteral("word\r\nmeaning"), c.point, window, c.leftLimit);
    EXPECT_EQ(placeInWindow(), c.place) << c.where;
    EXPECT_FALSE(frame().isHidden()) << c.where;
  }
  EXPECT_EQ(frame().findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("word\nmeaning"));
  explain.show(QString(), QPoint(1, 1), window, 0);
  EXPECT_TRUE(frame().isHidden());
}

// The outline stands in for the frame while the left button drags it; other
// buttons do nothing.
TEST_F(ExplainFrameAloneTest, DraggingMovesTheOutlineAndTheFrameFollowsOnRelease) {
  explain.show(QStringLiteral("x"), QPoint(450, 200), window, 0);
  const QPoint start = frame().pos();
  explain.Frame1_MouseDown(2, 10, 10);
  EXPECT_TRUE(outline()->isHidden());
  explain.Frame1_MouseDown(1, 10, 10);
  EXPECT_TRUE(frame().isHidden());
  EXPECT_EQ(outline()->geometry(), frame().geometry());
  // Offsets count from the press at (10, 10), not from the previous move: the last left-button
  // move to (40, 0) gives (30, -10). The move with button 0 in between must leave no trace.
  explain.Frame1_MouseMove(1, 25, 5);
  explain.Frame1_MouseMove(0, 100, 100);
  explain.Frame1_MouseMove(1, 40, 0);
  EXPECT_EQ(explain.dragPoint(), QPoint(40, 0));
  EXPECT_EQ(outline()->pos(), start + QPoint(30, -10));
  // A release of another button must not end the drag.
  explain.Frame1_MouseUp(2);
  EXPECT_TRUE(frame().isHidden());
  explain.Frame1_MouseUp(1);
  EXPECT_TRUE(outline()->isHidden());
  EXPECT_FALSE(frame().isHidden());
  EXPECT_EQ(frame().pos(), start + QPoint(30, -10));

  explain.rt1_Click();
  EXPECT_TRUE(frame().isHidden());
  explain.show(QStringLiteral("x"), QPoint(450, 200), window, 0);
  explain.Label1_Click();
  EXPECT_TRUE(frame().isHidden());
}

}  // namespace

}  // namespace browser
