/*
 * Drives a vertical splitter bar with hand-made mouse, key and resize events and compares the
 * geometry of left pane, bar and right pane with computed rectangles. SetControls has to succeed
 * before anything is placed; the first layout then fixes the split, and later resizes scale it
 * with the form's width. A drag runs from press through moves to release, either moving the panes
 * at once or showing a rubber band until the release, and Esc or CancelSplit ends it early. The
 * fixture logs each formResize notification, so a test can also tell that no layout took place.
 */
#include "toolkit/c_v_splitter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QRubberBand>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/widgets/window_id.h"
#include "tests/support/scripted_prompter.h"

namespace {

using toolkit::cVSplitter;

// A form that records the keys that reach it.
class Form : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  // The base class is not called, so a key that gets here is accepted and recorded; an empty list
  // after a key press means the splitter consumed it.
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// A form with a left and a right pane and the bar between them, as the host
// windows make it: the bar stands at x = 120 of a 400 x 300 form, with 20
// pixels kept free below for a status bar.
class SplitterTest : public ::testing::Test {
 protected:
  SplitterTest() {
    form.resize(400, 300);
    left = new QWidget(&form);
    right = new QWidget(&form);
    bar = new QFrame(&form);
    bar->setGeometry(120, 0, 4, 280);
    placed = splitter.formResize.subscribe([this](std::int32_t& hwnd) {
      formResizes.push_back(hwnd);
      // Left is read during the notification itself, which shows whether the splitter already
      // holds its new place when receivers hear of it.
      seenLeft.push_back(splitter.Left());
    });
  }

  // The host windows' set-up: controls, top, free space below, tracking.
  void setUp(bool track = true) {
    ASSERT_TRUE(splitter.SetControls(form, left, right, *bar));
    // This call makes the first layout, which takes the bar's own x of 120 as the split; a setLeft
    // after it no longer moves the bar.
    splitter.setTop(0);
    splitter.setHeightOffset(20);
    splitter.setTrackSplit(track);
  }

  // A mouse event on the bar with the pointer at x of the form.
  void mouse(QEvent::Type type, int formX, Qt::MouseButton button = Qt::LeftButton) {
    // Worked out from where the bar is now, since a tracking drag moves the bar between events
    // while formX stays relative to the form.
    const QPointF local(formX - bar->x(), 10);
    // Qt reports the buttons still held after the event, so a release carries none.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, bar->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  }

  void resizeForm(int width, int height) {
    const QSize old = form.size();
    form.resize(width, height);
    // The form is never shown, and Qt holds back resize events for hidden widgets, so the event is
    // sent by hand.
    QResizeEvent event(form.size(), old);
    QApplication::sendEvent(&form, &event);
  }

  void key(QWidget& target, int qtKey) {
    QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
  }

  // Left pane, bar and right pane, left to right.
  std::vector<QRect> panes() const {
    return {left->geometry(), bar->geometry(), right->geometry()};
  }
  // The expected layout for a bar 4 pixels wide. The border widens each pane under the bar: at
  // position 120, width 400 and border 1 the left pane is 121 wide and the right one starts at 123
  // and is 277 wide. The default bottom is the form height of 300 less the 20 kept free.
  std::vector<QRect> panesAt(int position, int width = 400, int bottom = 280, int top = 0,
                             int border = 0) const {
    return {QRect(0, top, position + border, bottom - top), QRect(position, top, 4, bottom - top),
            QRect(position + 4 - border, top, width + border - position - 4, bottom - top)};
  }

  // Members are destroyed in reverse order: the subscription goes before the lists its receiver
  // writes to and before the splitter, and the splitter before the form, which deletes the panes
  // and the bar as its children.
  Form form;
  QWidget* left;
  QWidget* right;
  QFrame* bar;
  cVSplitter splitter;
  std::vector<std::int32_t> formResizes;
  std::vector<std::int32_t> seenLeft;
  platform::Subscription placed;
};

TEST_F(SplitterTest, SetUpTakesTheBarsPlaceAndLaysOutThePanes) {
  setUp();
  EXPECT_EQ(splitter.Width(), 4);
  EXPECT_EQ(splitter.Left(), 120);
  EXPECT_EQ(bar->cursor().shape(), Qt::SizeHorCursor);
  EXPECT_EQ(panes(), panesAt(120));
  ASSERT_FALSE(formResizes.empty());
  EXPECT_EQ(formResizes.back(), platform::ui::windowId(&form));
  // The receiver reads the splitter: it is placed already.
  EXPECT_EQ(seenLeft.back(), 120);
}

TEST_F(SplitterTest, ASunkenPanelOnTheLeftOverlapsTheBarByItsBorder) {
  auto* tree = new QFrame(&form);
  tree->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // The panel has to be in place before setUp, which hands the left pane to SetControls. Its frame
  // alone makes both panes overlap the bar.
  left = tree;
  setUp();
  EXPECT_EQ(panes(), panesAt(120, 400, 280, 0, 1));
}

TEST_F(SplitterTest, DraggingIsClampedToTheMinimumPaneWidthTheUpperBoundWinning) {
  setUp();
  struct Case {
    int formWidth;
    int pointerX;
    int expected;
  };
  // A pane is at least (112 - (2 * 5 + 4)) / 2 = 49 pixels wide.
  const Case cases[] = {
      {400, -300, 49}, {400, 30, 49},    {400, 200, 200}, {400, 347, 347},
      {400, 390, 347}, {400, 5000, 347}, {100, 10, 47},   {100, 90, 47},
  };
  // The upper bound is the form width less the bar and one minimum pane: 400 - 4 - 49 = 347. At
  // width 100 it is 47, below the minimum of 49, and 47 is used. Each case starts from the split
  // the previous one left.
  for (const Case& c : cases) {
    resizeForm(c.formWidth, 300);
    mouse(QEvent::MouseButtonPress, bar->x() + 1);
    mouse(QEvent::MouseMove, c.pointerX);
    EXPECT_EQ(splitter.Left(), c.expected) << c.formWidth << " " << c.pointerX;
    EXPECT_EQ(bar->x(), c.expected) << c.formWidth << " " << c.pointerX;
    mouse(QEvent::MouseButtonRelease, c.pointerX);
    EXPECT_FALSE(splitter.Splitting());
    EXPECT_EQ(panes(), panesAt(c.expected, c.formWidth)) << c.formWidth << " " << c.pointerX;
  }
}

TEST_F(SplitterTest, ANarrowFormPutsTheBarAtItsUpperBound) {
  setUp();
  resizeForm(100, 300);
  // The share of 120 in 400 would put the bar at 30, under the minimum of 49, but the upper bound
  // of 47 is lower still.
  EXPECT_EQ(splitter.Left(), 100 - 4 - 49);
  EXPECT_EQ(panes(), panesAt(47, 100));
}

TEST_F(SplitterTest, AFormShorterThanTopAndOffsetGetsNoLayout) {
  setUp();
  splitter.setTop(50);
  const auto before = panes();
  const std::size_t raised = formResizes.size();
  // Top 50 and offset 20 need a height of 70, so 69 is one pixel short.
  resizeForm(600, 69);
  EXPECT_EQ(panes(), before);
  EXPECT_EQ(formResizes.size(), raised);
  // Exactly tall enough: panes of no height, laid out.
  resizeForm(600, 70);
  EXPECT_EQ(panes(), panesAt(180, 600, 50, 50));
}

TEST_F(SplitterTest, AResizeKeepsTheSplitsShareOfTheWidth) {
  setUp();
  // The split is 120 of 400, or 0.3 of the width: 240 at 800 and 60 at 200.
  resizeForm(800, 500);
  EXPECT_EQ(panes(), panesAt(240, 800, 480));
  resizeForm(200, 300);
  EXPECT_EQ(panes(), panesAt(60, 200));
  // After a drag the new split is the share, against the width at the drag.
  resizeForm(400, 300);
  mouse(QEvent::MouseButtonPress, 121);
  mouse(QEvent::MouseMove, 200);
  mouse(QEvent::MouseButtonRelease, 200);
  resizeForm(800, 300);
  // The drag ended at 200 of 400, so the share is now one half.
  EXPECT_EQ(splitter.Left(), 400);
}

TEST_F(SplitterTest, EscDuringATrackingDragPutsTheBarBackAndReachesNoFurther) {
  setUp();
  mouse(QEvent::MouseButtonPress, 122);
  EXPECT_TRUE(splitter.Splitting());
  mouse(QEvent::MouseMove, 250);
  EXPECT_EQ(panes(), panesAt(250));
  const std::size_t raised = formResizes.size();
  // Sent to a pane, which does not take it: it reaches the form's key preview.
  key(*left, Qt::Key_Escape);
  EXPECT_FALSE(splitter.Splitting());
  // The bar returns to 122 and not to 120: with tracking on, the press itself already put it under
  // the pointer.
  EXPECT_EQ(panes(), panesAt(122));
  EXPECT_EQ(formResizes.size(), raised + 1);
  EXPECT_TRUE(form.keys.empty());
  // The rest of the drag moves nothing.
  mouse(QEvent::MouseMove, 300);
  mouse(QEvent::MouseButtonRelease, 300);
  EXPECT_EQ(panes(), panesAt(122));
}

TEST_F(SplitterTest, EscWithoutADragReachesTheForm) {
  setUp();
  key(form, Qt::Key_Escape);
  key(form, Qt::Key_A);
  EXPECT_EQ(form.keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_A}));
  splitter.CancelSplit();
  EXPECT_EQ(panes(), panesAt(120));
}

TEST_F(SplitterTest, WithoutTrackingABandFollowsThePointerAndTheReleasePlaces) {
  setUp(false);
  mouse(QEvent::MouseButtonPress, 121);
  mouse(QEvent::MouseMove, 210);
  const auto* band = form.findChild<QRubberBand*>();
  ASSERT_NE(band, nullptr);
  // isVisibleTo asks whether the band would show along with the form; isVisible would be false, as
  // the form itself is hidden.
  EXPECT_TRUE(band->isVisibleTo(&form));
  EXPECT_EQ(band->geometry(), QRect(210, 0, 4, 280));
  EXPECT_EQ(panes(), panesAt(120));
  mouse(QEvent::MouseButtonRelease, 230);
  EXPECT_EQ(form.findChild<QRubberBand*>(), nullptr);
  // The place of the release counts, not the band's last place at 210.
  EXPECT_EQ(panes(), panesAt(230));
}

TEST_F(SplitterTest, ACancelledDragWithoutTrackingLeavesTheSplitWhereThePanesAre) {
  setUp(false);
  mouse(QEvent::MouseButtonPress, 121);
  mouse(QEvent::MouseMove, 300);
  splitter.CancelSplit();
  EXPECT_FALSE(splitter.Splitting());
  EXPECT_EQ(form.findChild<QRubberBand*>(), nullptr);
  EXPECT_EQ(splitter.Left(), 120);
  EXPECT_EQ(panes(), panesAt(120));
  // 240 is still 0.3 of 800, so neither the press at 121 nor the move to 300 left a trace in the
  // stored share.
  resizeForm(800, 300);
  EXPECT_EQ(panes(), panesAt(240, 800));
}

TEST_F(SplitterTest, OnlyTheLeftButtonDrags) {
  setUp();
  mouse(QEvent::MouseButtonPress, 121, Qt::RightButton);
  mouse(QEvent::MouseMove, 250, Qt::RightButton);
  EXPECT_FALSE(splitter.Splitting());
  EXPECT_EQ(panes(), panesAt(120));
}

TEST_F(SplitterTest, MinimisingLaysOutNothingAndRestoringLaysOut) {
  setUp();
  const std::size_t raised = formResizes.size();
  form.setWindowState(Qt::WindowMinimized);
  resizeForm(800, 300);
  EXPECT_EQ(formResizes.size(), raised);
  EXPECT_EQ(panes(), panesAt(120));
  form.setWindowState(Qt::WindowNoState);
  // No resize event is sent here: the change of window state alone brings the layout, at the width
  // set while minimised.
  EXPECT_GT(formResizes.size(), raised);
  EXPECT_EQ(panes(), panesAt(240, 800));
}

TEST_F(SplitterTest, LeftMovesTheSplitOnlyBeforeTheFirstLayout) {
  // The host windows write Top first: the bar's own place is the split.
  setUp();
  splitter.setLeft(300);
  EXPECT_EQ(panes(), panesAt(120));

  cVSplitter fresh;
  ASSERT_TRUE(fresh.SetControls(form, left, right, *bar));
  fresh.setLeft(200);
  EXPECT_EQ(fresh.Left(), 200);
  // No height offset was set on this splitter, so the bar takes the form's full height of 300.
  EXPECT_EQ(bar->geometry(), QRect(200, 0, 4, 300));
}

TEST_F(SplitterTest, WidthZeroAndNegativeValuesChangeNothing) {
  setUp();
  const auto before = panes();
  const std::size_t raised = formResizes.size();
  splitter.setWidth(0);
  splitter.setTop(-1);
  splitter.setHeightOffset(-20);
  splitter.setLeft(-5);
  EXPECT_EQ(panes(), before);
  EXPECT_EQ(formResizes.size(), raised);
  EXPECT_EQ(splitter.Width(), 4);
  EXPECT_EQ(splitter.Top(), 0);
  EXPECT_EQ(splitter.HeightOffset(), 20);
  // A wider bar keeps the minimum found at set-up.
  splitter.setWidth(10);
  EXPECT_EQ(bar->geometry(), QRect(120, 0, 10, 280));
  // The right pane starts after the wider bar, at 120 + 10, and keeps the remaining 270 of 400.
  EXPECT_EQ(right->geometry(), QRect(130, 0, 270, 280));
}

TEST_F(SplitterTest, AMissingControlIsNamedAndNothingIsKept) {
  testsupport::ScriptedPrompter prompter;
  // One answer is queued for each of the two refusals below.
  prompter.answer(platform::ui::vbOK).answer(platform::ui::vbOK);
  QObject notAWindow;
  notAWindow.setObjectName(QStringLiteral("picList"));
  EXPECT_FALSE(splitter.SetControls(form, left, &notAWindow, *bar));
  EXPECT_FALSE(splitter.SetControls(form, nullptr, right, *bar));
  // The message starts with the control's object name; a null control has none, so its text begins
  // with the space.
  EXPECT_EQ(prompter.prompts(),
            (QStringList{QStringLiteral("picList must be a window (have a window handle)."),
                         QStringLiteral(" must be a window (have a window handle).")}));
  // With no controls kept, setting the top, resizing and pressing the bar must all have no effect.
  splitter.setTop(0);
  resizeForm(800, 300);
  mouse(QEvent::MouseButtonPress, 121);
  EXPECT_FALSE(splitter.Splitting());
  EXPECT_TRUE(formResizes.empty());
}

TEST_F(SplitterTest, AControlDestroyedStopsThePlacementButNotTheForm) {
  setUp();
  delete right;
  resizeForm(800, 300);
  // 241 is where the bar would be had the resize moved it; neither the resize nor the drag may
  // touch the deleted pane, and the left one keeps its old place.
  mouse(QEvent::MouseButtonPress, 241);
  mouse(QEvent::MouseMove, 300);
  mouse(QEvent::MouseButtonRelease, 300);
  EXPECT_EQ(left->geometry(), panesAt(120)[0]);
}

}  // namespace
