/*
 * Drives the tooltips of Modtooltip with hand-made mouse events and a clock under the test's
 * control. createToolTip makes a ToolTipWindow and returns its id, addToolTip then registers a
 * control with the window made last, and destroyToolTips removes the windows. From there enter,
 * mouse and leave play the pointer, while pass moves the time and lets the tip act on it. The
 * order matters: a tool added before a window exists is dropped.
 */
#include "toolkit/modtooltip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimerEvent>
#include <QWidget>
#include <memory>

#include "platform/widgets/window_id.h"
#include "platform/window_services/clock.h"
#include "tests/support/scripted_prompter.h"
#include "toolkit/tool_tip_window.h"

namespace {

using toolkit::ToolTipWindow;

// The red byte is the lowest: 0xEEFFFF is red FF, green FF, blue EE, which the colour test reads
// back as QColor(0xFF, 0xFF, 0xEE).
constexpr platform::ui::ColorRef kPaleYellow = 0xEEFFFF;  // &HEEFFFF
constexpr platform::ui::ColorRef kBlack = 0;

// Null when the id belongs to no living widget or to one that is not a tooltip; the destroy test
// relies on this.
ToolTipWindow* tipOf(std::int32_t id) {
  return dynamic_cast<ToolTipWindow*>(platform::ui::widgetOfWindowId(id));
}

// A form with two controls, and a clock that moves only when told.
class ToolTipTest : public ::testing::Test {
 protected:
  ToolTipTest() {
    platform::ui::setClock(&clock);
    form.setGeometry(100, 100, 400, 300);
    edit = new QWidget(&form);
    edit->setGeometry(20, 40, 200, 30);
    other = new QWidget(&form);
    other->setGeometry(20, 100, 200, 30);
  }
  // The body runs before the members go, so the tips are destroyed while the form and the clock
  // still exist, and the global clock pointer is cleared before it could dangle.
  ~ToolTipTest() override {
    Modtooltip::destroyToolTips();
    platform::ui::setClock(nullptr);
  }

  void enter(QWidget& control, QPoint global) {
    QEnterEvent event(control.mapFromGlobal(global), control.mapFromGlobal(global), global);
    QApplication::sendEvent(&control, &event);
  }
  // The left button counts as held only during a press; a move or a release reports no button
  // down.
  void mouse(QWidget& control, QEvent::Type type, QPoint global) {
    const QPointF local = control.mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&control, &event);
  }
  void leave(QWidget& control) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&control, &event);
  }
  // Time passes; the tip looks at the clock as its timer would make it.
  void pass(ToolTipWindow& tip, int ms) {
    // The clock moves first, because the tip compares times when the timer event arrives. The
    // event is sent directly, so no event loop has to run and no real time passes.
    clock.advance(ms);
    QTimerEvent event(0);
    QApplication::sendEvent(&tip, &event);
  }

  // Declared before form and so destroyed after it.
  platform::ui::ManualClock clock{1000};
  QWidget form;
  // Both controls are children of form, which deletes them; a test may delete one earlier, since a
  // dying child leaves its parent.
  QWidget* edit;
  QWidget* other;
};

TEST_F(ToolTipTest, ATipShowsAfterTheInitialRestAndGoesAfterTheAutoPop) {
  ToolTipWindow* tip = tipOf(Modtooltip::createToolTip(&form, true));
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->isBalloon());
  // The numbers are the maximum width of 600 pixels, the rest of 500 ms before the tip shows and
  // the 7,000 ms it then stays. The last argument asks for a centred tip.
  Modtooltip::addToolTip(*edit, QStringLiteral("A&B explained"), kPaleYellow, kBlack, 600, 500,
                         7000, false);
  const QPoint pointer = edit->mapToGlobal(QPoint(50, 10));
  enter(*edit, pointer);
  pass(*tip, 300);
  // Moving restarts the rest.
  mouse(*edit, QEvent::MouseMove, pointer + QPoint(3, 0));
  // 700 ms after entering but only 400 after the move, so nothing shows yet; the next 100 ms
  // complete the rest of 500.
  pass(*tip, 400);
  EXPECT_EQ(tip->shownText(), QString());
  pass(*tip, 100);
  EXPECT_EQ(tip->shownText(), QStringLiteral("A&B explained"));
  EXPECT_EQ(tip->anchor(), pointer + QPoint(3, 0));
  // Shown below the pointer, with the balloon's pointer at it.
  EXPECT_EQ(tip->y(), pointer.y());
  EXPECT_LT(tip->x(), pointer.x() + 3);
  // A move within the tool leaves the tip as it is.
  mouse(*edit, QEvent::MouseMove, pointer + QPoint(30, 0));
  EXPECT_EQ(tip->anchor(), pointer + QPoint(3, 0));
  // One millisecond short of the 7,000 the tip may stay. The move just before has not prolonged
  // that time, or the tip would outlive the next step.
  pass(*tip, 6999);
  EXPECT_TRUE(tip->isVisible());
  pass(*tip, 1);
  EXPECT_FALSE(tip->isVisible());

  // Leaving or pressing hides it at once.
  enter(*edit, pointer);
  pass(*tip, 500);
  ASSERT_TRUE(tip->isVisible());
  leave(*edit);
  EXPECT_FALSE(tip->isVisible());
  // Far longer than the rest of 500 ms: leaving also ends the waiting, so the tip does not come
  // back by itself.
  pass(*tip, 5000);
  EXPECT_FALSE(tip->isVisible());
  enter(*edit, pointer);
  pass(*tip, 500);
  mouse(*edit, QEvent::MouseButtonPress, pointer);
  EXPECT_FALSE(tip->isVisible());
}

TEST_F(ToolTipTest, TheTipIsDrawnInItsColours) {
  ToolTipWindow* tip = tipOf(Modtooltip::createToolTip(&form, false));
  Modtooltip::addToolTip(*edit, QStringLiteral("x"), kPaleYellow, kBlack, 600, 500, 7000, false);
  enter(*edit, edit->mapToGlobal(QPoint(5, 5)));
  pass(*tip, 500);
  const QImage shot = tip->grab().toImage();
  // Two pixels in lies the background; the corner belongs to the black edge.
  EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(0xFF, 0xFF, 0xEE));
  EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(Qt::black));
}

TEST_F(ToolTipTest, ACentredTipStandsInTheMiddleBelowTheControl) {
  ToolTipWindow* tip = tipOf(Modtooltip::createToolTip(&form, false));
  Modtooltip::addToolTip(*edit, QStringLiteral("centred"), kPaleYellow, kBlack, 600, 0, 7000, true);
  // The pointer is at x = 190 of a control 200 wide, far from its middle, so a tip placed by the
  // pointer would fail the check below.
  enter(*edit, edit->mapToGlobal(QPoint(190, 5)));
  pass(*tip, 0);
  ASSERT_TRUE(tip->isVisible());
  const QRect control(edit->mapToGlobal(QPoint(0, 0)), edit->size());
  // QRect::bottom() is the last row inside the rectangle, so the tip starts on the first row below
  // the control.
  EXPECT_EQ(tip->y(), control.bottom() + 1);
  // QRect::center() rounds to whole pixels, which can put the two middles one pixel apart.
  EXPECT_LE(std::abs(tip->geometry().center().x() - control.center().x()), 1);
}

TEST_F(ToolTipTest, AVeryLongTipIsWrappedAndCutAtTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    QString text;
    int maxWidth;
  };
  // In turn: text that can break between words, one word without a break, a maximum width of 0
  // meaning no limit, and many hard line breaks with a limit of 100,000 pixels.
  const Case cases[] = {
      {QStringLiteral("word ").repeated(20000), 600},
      {QString(100000, QLatin1Char('x')), 600},
      {QStringLiteral("no limit ").repeated(12000), 0},
      {QStringLiteral("line\r\n").repeated(20000), 100000},
  };
  for (const bool balloon : {false, true}) {
    for (const Case& c : cases) {
      ToolTipWindow* tip = tipOf(Modtooltip::createToolTip(&form, balloon));
      Modtooltip::addToolTip(*other, c.text, kPaleYellow, kBlack, c.maxWidth, 0, 7000, false);
      // Five pixels from the bottom right corner there is no room below or beside the pointer, so
      // the tip has to be moved as well as cut.
      enter(*other, screen.bottomRight() - QPoint(5, 5));
      pass(*tip, 0);
      ASSERT_TRUE(tip->isVisible());
      EXPECT_TRUE(screen.contains(tip->geometry()))
          << tip->geometry().width() << "x" << tip->geometry().height();
      if (c.maxWidth == 600) {
        // The limit holds for the text; 20 pixels are allowed for the space around it.
        EXPECT_LE(tip->width(), 600 + 20);
      }
      // Guards against cutting too much: the tip must still fill over half of the screen's height.
      EXPECT_GT(tip->height(), screen.height() / 2);
      leave(*other);
    }
  }
}

TEST_F(ToolTipTest, ToolsGoToTheLastWindowAndOneDestroyTakesThemAll) {
  QWidget secondForm;
  auto* control = new QWidget(&secondForm);
  const std::int32_t first = Modtooltip::createToolTip(&form, true);
  const std::int32_t second = Modtooltip::createToolTip(&secondForm, false);
  ASSERT_NE(first, second);
  Modtooltip::addToolTip(*edit, QStringLiteral("to the last"), kPaleYellow, kBlack, 300, 0, 100,
                         false);
  Modtooltip::addToolTip(*control, QStringLiteral("mine"), kPaleYellow, kBlack, 300, 0, 100, false);
  // The first window stays empty although edit lies on its parent form: the order of creation
  // decides, not the parent.
  EXPECT_EQ(tipOf(first)->toolCount(), 0);
  EXPECT_EQ(tipOf(second)->toolCount(), 2);

  Modtooltip::destroyToolTips();
  EXPECT_EQ(tipOf(first), nullptr);
  EXPECT_EQ(tipOf(second), nullptr);
  // Tools go nowhere until a new tooltip window is made; a second destroy
  // does no harm.
  Modtooltip::addToolTip(*edit, QStringLiteral("nowhere"), kPaleYellow, kBlack, 300, 0, 100, false);
  Modtooltip::destroyToolTips();
  // With no tooltip window left, entering the control must pass without effect.
  enter(*edit, edit->mapToGlobal(QPoint(5, 5)));
  ToolTipWindow* third = tipOf(Modtooltip::createToolTip(&form, false));
  Modtooltip::addToolTip(*edit, QStringLiteral("again"), kPaleYellow, kBlack, 300, 0, 100, false);
  enter(*edit, edit->mapToGlobal(QPoint(5, 5)));
  pass(*third, 0);
  EXPECT_EQ(third->shownText(), QStringLiteral("again"));
}

TEST_F(ToolTipTest, AControlAddedAgainKeepsOneToolWithTheNewText) {
  ToolTipWindow* tip = tipOf(Modtooltip::createToolTip(&form, false));
  Modtooltip::addToolTip(*edit, QStringLiteral("first"), kPaleYellow, kBlack, 600, 500, 7000,
                         false);
  Modtooltip::addToolTip(*edit, QStringLiteral("second"), kPaleYellow, kBlack, 600, 500, 7000,
                         false);
  EXPECT_EQ(tip->toolCount(), 1);
  // As the word lookup does: the tip is added at the mouse release and shows
  // after the rest that follows it.
  mouse(*edit, QEvent::MouseButtonRelease, edit->mapToGlobal(QPoint(5, 5)));
  pass(*tip, 500);
  EXPECT_EQ(tip->shownText(), QStringLiteral("second"));
}

TEST_F(ToolTipTest, AControlDestroyedLeavesTheTipWorkingForTheOthers) {
  ToolTipWindow* tip = tipOf(Modtooltip::createToolTip(&form, true));
  Modtooltip::addToolTip(*edit, QStringLiteral("edit"), kPaleYellow, kBlack, 600, 0, 7000, false);
  Modtooltip::addToolTip(*other, QStringLiteral("other"), kPaleYellow, kBlack, 600, 0, 7000, false);
  enter(*edit, edit->mapToGlobal(QPoint(5, 5)));
  pass(*tip, 0);
  ASSERT_TRUE(tip->isVisible());
  // The tip is showing for this control, so it has to hide and drop the tool by itself. edit
  // dangles from here on and is not used again.
  delete edit;
  EXPECT_FALSE(tip->isVisible());
  EXPECT_EQ(tip->toolCount(), 1);
  // A timer event with no control under the pointer must find nothing left of the deleted one.
  pass(*tip, 10);
  enter(*other, other->mapToGlobal(QPoint(5, 5)));
  pass(*tip, 0);
  EXPECT_EQ(tip->shownText(), QStringLiteral("other"));
}

TEST_F(ToolTipTest, WithoutAParentAnErrorIsShownAndToolsGoNowhere) {
  testsupport::ScriptedPrompter prompter;
  // Queued beforehand, because the message box is answered while createToolTip is still running.
  prompter.answer(platform::ui::vbOK);
  EXPECT_EQ(Modtooltip::createToolTip(nullptr, true), 0);
  ASSERT_EQ(prompter.boxes().size(), 1u);
  EXPECT_EQ(prompter.boxes()[0].prompt, QStringLiteral("错误！无法建立工具提示窗口！"));
  EXPECT_EQ(prompter.boxes()[0].title, QStringLiteral("错误"));
  EXPECT_EQ(prompter.boxes()[0].style, platform::ui::vbCritical);
  Modtooltip::addToolTip(*edit, QStringLiteral("nowhere"), kPaleYellow, kBlack, 600, 0, 7000,
                         false);
  EXPECT_TRUE(edit->findChildren<ToolTipWindow*>().isEmpty());
}

}  // namespace
