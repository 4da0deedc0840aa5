#include "toolkit/core/command_run.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <stdexcept>
#include <vector>

#include "platform/error.h"
#include "platform/window_services/clock.h"
#include "platform/window_services/pump.h"
#include "toolkit/command_run_controls.h"

namespace {

using toolkit::CommandRun;

// What a window would have drawn, in order.
class RecordingView final : public toolkit::CommandRunView {
 public:
  void paintPanel(int panel, const QString& text) override {
    painted << QStringLiteral("%1:%2").arg(panel).arg(text);
  }
  void showProgress(int maximum) override {
    shownMaximum = maximum;
    values.clear();
    barShown = true;
  }
  void setProgressValue(int value) override { values << value; }
  void hideProgress() override { barShown = false; }

  QStringList painted;
  QList<int> values;
  int shownMaximum = 0;
  bool barShown = false;
};

class CommandRunTest : public ::testing::Test {
 protected:
  CommandRunTest() { platform::ui::setClock(&clock); }
  ~CommandRunTest() override { platform::ui::setClock(nullptr); }

  platform::ui::ManualClock clock{1000};
  RecordingView view;
  CommandRun run{view};
};

TEST_F(CommandRunTest, TextsArePaintedAtOnceWhenIdleAndAtMostEveryTurnWhileBusy) {
  run.showText(QStringLiteral("idle"), 0);
  EXPECT_EQ(view.painted, QStringList{QStringLiteral("1:idle")});
  view.painted.clear();

  QStringList paintedBeforeEnd;
  ASSERT_TRUE(run.run([&] {
    run.showText(QStringLiteral("first"), 1);  // the command's first text shows at once
    run.showText(QStringLiteral("second"), 1);
    run.showText(QStringLiteral("count"), 2);
    EXPECT_EQ(run.panelText(1), QStringLiteral("second"));
    EXPECT_TRUE(run.textHeld(2));
    clock.advance(CommandRun::kTurnEveryMs - 1);
    run.showText(QStringLiteral("third"), 1);
    EXPECT_EQ(view.painted, QStringList{QStringLiteral("1:first")});
    clock.advance(1);
    run.showText(QStringLiteral("fourth"), 1);
    paintedBeforeEnd = view.painted;
    run.holdText(QStringLiteral("last"), 3);
  }));
  EXPECT_EQ(paintedBeforeEnd, (QStringList{"1:first", "1:fourth", "2:count"}));
  EXPECT_EQ(view.painted.constLast(), QStringLiteral("3:last")) << "held texts show at the end";
  EXPECT_FALSE(run.textHeld(3));
}

TEST_F(CommandRunTest, TheBusyGuardRefusesOtherCommandsAndFailuresEndOnlyTheCommand) {
  QStringList failures;
  run.setFailureHandler([&](const std::exception& e) { failures << QString::fromUtf8(e.what()); });
  bool inner = true;
  bool nestedScopeEntered = true;
  EXPECT_TRUE(run.run([&] {
    EXPECT_TRUE(run.busy());
    inner = run.run([] {});
    const CommandRun::Scope nested(run);
    nestedScopeEntered = nested.entered();
    throw std::runtime_error("broken");
  }));
  EXPECT_FALSE(inner);
  EXPECT_FALSE(nestedScopeEntered);
  EXPECT_EQ(failures, QStringList{QStringLiteral("broken")});
  EXPECT_FALSE(run.busy()) << "a nested scope leaves the command running until the outer one ends";
  EXPECT_TRUE(run.run([] {}));
}

TEST_F(CommandRunTest, StopReachesItsReceiversAndIsClearedByTheNextCommand) {
  int heard = 0;
  const platform::Subscription receiver = run.stopRequests.subscribe([&] { ++heard; });
  run.run([&] {
    run.showProgress(10);
    EXPECT_FALSE(run.stopRequested());
    run.requestStop();
    EXPECT_TRUE(run.stopRequested());
  });
  EXPECT_EQ(heard, 1);
  run.run([&] { EXPECT_FALSE(run.stopRequested()); });
}

TEST_F(CommandRunTest, ACloseAskedMeanwhileStopsTheCommandAndRunsAfterIt) {
  EXPECT_FALSE(run.deferClose([] { FAIL() << "nothing ran: the window closes itself"; }));
  int closes = 0;
  bool stoppedBeforeClose = false;
  run.run([&] {
    EXPECT_TRUE(run.deferClose([&] {
      ++closes;
      EXPECT_FALSE(run.busy());
    }));
    stoppedBeforeClose = run.stopRequested();
    EXPECT_EQ(closes, 0);
  });
  EXPECT_TRUE(stoppedBeforeClose);
  EXPECT_EQ(closes, 1);
  run.run([] {});
  EXPECT_EQ(closes, 1) << "the close runs once";
}

// Telling the bar each value would cost more than the steps: a move of less
// than a thousandth of the range is left out, and on a bar of more than a
// hundred steps a value waits for the next turn. The ends show at once, and
// a value held is shown by the end of the command.
TEST_F(CommandRunTest, TheProgressBarIsThinnedButShowsTheLastValue) {
  struct Case {
    int total;
    QList<int> told;
    int advanceAfterFirst;
    QList<int> shownBeforeEnd;
  };
  const Case cases[] = {
      {50, {1, 2, 3}, 0, {1, 2, 3}},                  // few steps: every value
      {100000, {40, 99}, 100, {}},                    // under a thousandth: left out
      {100000, {40000, 60000, 100000}, 0, {100000}},  // waits; the end at once
      {100000, {40000, 60000, 70000}, 0, {}},         // held until the end
      {100000, {40000, 60000}, 100, {40000}},         // a turn shows the held value
      {100000, {0, 500, 0}, 0, {0, 0}},               // the start at once
  };
  for (const Case& c : cases) {
    QList<int> shownBeforeEnd;
    run.run([&] {
      run.showText(QStringLiteral("start"), 1);  // takes the command's first turn
      run.showProgress(c.total);
      EXPECT_EQ(view.shownMaximum, c.total);
      for (int i = 0; i < c.told.size(); ++i) {
        run.setProgress(c.told[i]);
        if (i == 0 && c.advanceAfterFirst > 0) {
          clock.advance(c.advanceAfterFirst);
          run.turn();
        }
      }
      shownBeforeEnd = view.values;
      run.paintHeld();
      EXPECT_EQ(run.progressValue(), c.told.constLast());
    });
    // Compared as vectors: QList's == hands an empty list's null data to memcmp.
    EXPECT_EQ(std::vector<int>(shownBeforeEnd.cbegin(), shownBeforeEnd.cend()),
              std::vector<int>(c.shownBeforeEnd.cbegin(), c.shownBeforeEnd.cend()))
        << c.total << " " << c.told.constLast();
    EXPECT_FALSE(view.barShown);
    clock.advance(CommandRun::kTurnEveryMs);
  }
}

// The window's widgets: the bar and Stop show only while progress does;
// Stop and Esc in the window reach a running command, Esc elsewhere does not.
TEST(CommandRunControlsTest, StopAndEscInTheWindowStopARunningCommand) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new QLineEdit(&window);
  auto* bar = new QProgressBar(&window);
  auto* stop = new QPushButton(QStringLiteral("Stop"), &window);
  layout->addWidget(edit);
  layout->addWidget(bar);
  layout->addWidget(stop);
  QWidget elsewhere;
  QStringList painted;
  toolkit::CommandRunControls controls(
      [&](int panel, const QString& text) { painted << QString::number(panel) + text; }, bar, stop);
  CommandRun run(controls);
  controls.connectStop(run, &window);
  window.show();

  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(edit, &esc);  // no command runs: nothing to stop
  EXPECT_FALSE(run.stopRequested());

  const auto stopsBy = [&](const std::function<void()>& press) {
    bool stopped = false;
    run.run([&] {
      run.showProgress(100);
      EXPECT_TRUE(bar->isVisible());
      EXPECT_TRUE(stop->isVisible());
      run.setProgress(7);
      EXPECT_EQ(bar->value(), 7);
      press();
      stopped = run.stopRequested();
    });
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(stop->isVisible());
    return stopped;
  };
  EXPECT_TRUE(stopsBy([&] { stop->click(); }));
  EXPECT_TRUE(stopsBy([&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &key);
  }));
  EXPECT_FALSE(stopsBy([&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&elsewhere, &key);
  }));
  run.showText(QStringLiteral("done"), 2);
  EXPECT_EQ(painted, QStringList{QStringLiteral("2done")});
}

}  // namespace
