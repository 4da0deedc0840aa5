/*
 * These tests build a status bar in a bare window in the order its helpers expect: first the
 * panels, then optionally the run controls, then the runner. The StatusPanels value is handed from
 * step to step and collects the widgets and the runner. Commands are run as lambdas, and the
 * runner's texts come back through a painter callback that records them. The second test leaves
 * the controls out and also checks the window's clock.
 */
#include "toolkit/status_panels.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "toolkit/core/command_run.h"

namespace {

// The bar's panels in order with their share of it, the run's widgets
// hidden until a command shows progress, Stop reaching the running command,
// and the runner's texts going to the window's painter.
TEST(StatusPanelsTest, PanelsRunControlsAndTheRunnerOfAWindow) {
  QWidget window;
  toolkit::StatusPanels status = toolkit::makeStatusPanels(
      window, 3, QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred), {3, 1, 1});
  ASSERT_EQ(status.panels.size(), 3);
  EXPECT_EQ(status.bar->objectName(), QStringLiteral("StatusBar1"));
  EXPECT_FALSE(status.bar->isSizeGripEnabled());
  for (int i = 0; i < 3; ++i) {
    // Object names count from 1 while the list counts from 0, so panels[0] is "Panel1".
    EXPECT_EQ(status.panels[i]->objectName(), QStringLiteral("Panel%1").arg(i + 1));
    EXPECT_EQ(status.panels[i]->parentWidget(), status.bar);
    EXPECT_EQ(status.panels[i]->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
  }
  window.resize(500, 40);
  // The fixed width gives the shares something to divide: 500 pixels at 3:1:1 are roughly 300, 100
  // and 100. The check below asks only for more than twice the second panel, which leaves room for
  // margins and spacing.
  status.bar->setGeometry(0, 0, 500, 30);
  window.show();
  // Stretches 3:1:1 give the first panel about three times the others.
  EXPECT_GT(status.panels[0]->width(), 2 * status.panels[1]->width());

  toolkit::addRunControls(status, *status.bar);
  EXPECT_EQ(status.progress->objectName(), QStringLiteral("ProgressBar1"));
  EXPECT_EQ(status.stop->objectName(), QStringLiteral("CommandStop"));
  EXPECT_EQ(status.stop->text(), QStringLiteral("Stop"));
  // isHidden() asks about the widget's own state, so it does not depend on whether the window is
  // on screen.
  EXPECT_TRUE(status.progress->isHidden());
  EXPECT_TRUE(status.stop->isHidden());

  QStringList painted;
  // Each entry is the panel number followed by the text, so showText("done", 2) is recorded as
  // "2done".
  toolkit::addRun(status, window, [&](int panel, const QString& text) {
    painted << QString::number(panel) + text;
  });
  bool stopped = false;
  status.run->run([&] {
    status.run->showProgress(10);
    EXPECT_TRUE(status.stop->isVisible());
    // click() calls its handlers before it returns, so the request can be read on the next line.
    // It is copied to a local because it is asked for while the command is still running.
    status.stop->click();
    stopped = status.run->stopRequested();
  });
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(status.stop->isHidden());
  status.run->showText(QStringLiteral("done"), 2);
  EXPECT_EQ(painted, QStringList{QStringLiteral("2done")});
}

// A window without run controls still has a runner for its texts.
TEST(StatusPanelsTest, ARunnerWithoutControlsAndTheClock) {
  QWidget window;
  toolkit::StatusPanels status = toolkit::makeStatusPanels(window, 2);
  EXPECT_EQ(status.panels.size(), 2);
  QStringList painted;
  toolkit::addRun(status, window, [&](int panel, const QString& text) {
    painted << QString::number(panel) + text;
  });
  EXPECT_EQ(status.progress, nullptr);
  // No controls were added, so progress is null; the command must still run to its end when it
  // reports progress.
  status.run->run([&] { status.run->showProgress(3); });
  status.run->showText(QStringLiteral("x"), 1);
  EXPECT_EQ(painted, QStringList{QStringLiteral("1x")});

  int ticks = 0;
  QTimer* clock = toolkit::makeClock(window, 5, [&] { ++ticks; });
  EXPECT_EQ(clock->objectName(), QStringLiteral("Timer1"));
  EXPECT_EQ(clock->parent(), &window);
  EXPECT_FALSE(clock->isActive());
  clock->start();
  // The clock stops itself after 50 ms, which ends the loop below. At an interval of 5 ms about
  // ten ticks fit, but a loaded machine may deliver fewer, so only one is required.
  QTimer::singleShot(50, [&] { clock->stop(); });
  while (clock->isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_GT(ticks, 0);
}

}  // namespace
