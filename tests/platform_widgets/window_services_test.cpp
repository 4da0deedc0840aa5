/*
 * Tests three small window services: integer ids for widgets, the application-wide wait cursor,
 * and waiting while messages are handled. The cursor and the clock are global state, so their
 * fixtures put them back after each test. The waits run on a manual clock that starts at 1000,
 * which makes their length exact and costs no real time.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <set>

#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/clock.h"

namespace ui = platform::ui;

namespace {

TEST(WindowIdTest, StaysTheSameForTheLifeOfAWindow) {
  QWidget window;
  auto* child = new QWidget(&window);
  const int id = ui::windowId(&window);
  EXPECT_NE(id, 0);
  window.show();
  window.resize(300, 200);
  window.setWindowTitle(QStringLiteral("renamed"));
  child->setParent(nullptr);
  child->setParent(&window);
  EXPECT_EQ(ui::windowId(&window), id);
  EXPECT_NE(ui::windowId(child), id);
  EXPECT_EQ(ui::widgetOfWindowId(id), &window);
  EXPECT_EQ(ui::widgetOfWindowId(ui::windowId(child)), child);
  // QWidget::winId() would give the widget a native handle, so an id taken from there fails this
  // check.
  EXPECT_FALSE(window.testAttribute(Qt::WA_NativeWindow)) << "ids must not make native windows";
}

TEST(WindowIdTest, IdsOfEndedWindowsFindNothingAndAreNotGivenAgain) {
  std::set<int> seen;
  // A new widget may land at the address of the one just destroyed, so ids derived from addresses
  // could repeat here.
  for (int i = 0; i < 5; ++i) {
    auto w = std::make_unique<QWidget>();
    const int id = ui::windowId(w.get());
    EXPECT_TRUE(seen.insert(id).second) << "id " << id << " given twice";
    w.reset();
    EXPECT_EQ(ui::widgetOfWindowId(id), nullptr);
  }
  EXPECT_EQ(ui::windowId(nullptr), 0);
  EXPECT_EQ(ui::widgetOfWindowId(0), nullptr);
  EXPECT_EQ(ui::widgetOfWindowId(-7), nullptr);
}

class WaitCursorTest : public ::testing::Test {
 protected:
  void TearDown() override { ui::setWaitCursor(false); }
  static bool hourglassOnScreen() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
  }
};

TEST_F(WaitCursorTest, IsOneStateNotAStack) {
  ui::setWaitCursor(true);
  ui::setWaitCursor(true);
  EXPECT_TRUE(hourglassOnScreen());
  // One "off" must undo two "on" calls. Qt's override cursors form a stack, where two pushes would
  // need two pops.
  ui::setWaitCursor(false);
  EXPECT_FALSE(ui::waitCursorShown());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ui::setWaitCursor(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WaitCursorTest, ScopesPutBackTheStateTheyFound) {
  {
    ui::WaitCursorScope outer;
    {
      ui::WaitCursorScope inner;
      EXPECT_TRUE(hourglassOnScreen());
    }
    EXPECT_TRUE(hourglassOnScreen()) << "an inner command ended the outer hourglass";
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // A command that turns the pointer back to normal itself, inside a scope.
  {
    ui::WaitCursorScope scope;
    // The scope finds the cursor already normal when it ends and must leave it so.
    ui::setWaitCursor(false);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

class WaitTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::setClock(&m_clock); }
  // The clock in use is a member of this fixture, so it is withdrawn before that member is
  // destroyed.
  void TearDown() override { ui::setClock(nullptr); }
  ui::ManualClock m_clock{1000};
};

TEST_F(WaitTest, RunsForItsTimeWithoutSleeping) {
  int rounds = 0;
  // 95 ms pass as nine slices of 10 and a last one of 5, so the clock ends at exactly 1095.
  EXPECT_TRUE(ui::waitPumping(95, [&] {
    ++rounds;
    return false;
  }));
  EXPECT_EQ(m_clock.nowMs(), 1095);
  EXPECT_EQ(rounds, 11);  // ten slices and the check at the end

  rounds = 0;
  EXPECT_TRUE(ui::waitPumping(0, [&] {
    ++rounds;
    return false;
  }));
  EXPECT_EQ(rounds, 1) << "a zero wait still lets messages run once";
  EXPECT_TRUE(ui::waitPumping(-5));
  EXPECT_EQ(m_clock.nowMs(), 1095);
}

TEST_F(WaitTest, EndsEarlyWhenStopped) {
  int rounds = 0;
  // The stop test runs before each slice, at 1000, 1010 and 1020; the third one ends the wait.
  EXPECT_FALSE(ui::waitPumping(10'000, [&] { return ++rounds == 3; }));
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(m_clock.nowMs(), 1020);
}

TEST_F(WaitTest, LetsPendingMessagesRun) {
  bool stopPressed = false;
  // The timer can fire only if the wait runs the event loop.
  QTimer::singleShot(0, [&] { stopPressed = true; });
  EXPECT_FALSE(ui::waitPumping(60'000, [&] { return stopPressed; }));
  EXPECT_LT(m_clock.nowMs(), 1000 + 60'000);
}

}  // namespace
