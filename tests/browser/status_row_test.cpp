// The browser's bottom row driven alone in a window of its own.

#include "browser/status_row.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "toolkit/status_panels.h"

namespace browser {

namespace {

class StatusRowTest : public ::testing::Test {
 protected:
  StatusRowTest() {
    status = toolkit::makeStatusPanels(
        window, 3, QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored), {3, 1, 1});
    toolkit::addRunControls(status, window);
    window.setStatusBar(status.bar);
    history = new QComboBox(&window);
    fullScreen = new QPushButton(QStringLiteral("Full Screen"), &window);
    fullScreen->resize(80, 24);
    status.progress->resize(160, 22);
    status.stop->resize(50, 22);
    window.resize(1000, 600);
    row = std::make_unique<StatusRow>(StatusRow::Controls{
        *status.bar, status.panels, *history, *fullScreen, *status.progress, *status.stop});
  }

  QMainWindow window;
  toolkit::StatusPanels status;
  QComboBox* history = nullptr;
  QPushButton* fullScreen = nullptr;
  std::unique_ptr<StatusRow> row;
};

// Each panel keeps its own text; numbers of no panel change nothing.
TEST_F(StatusRowTest, EachPanelShowsItsTextAndOtherNumbersChangeNothing) {
  for (int panel : {1, 2, 3}) row->paint(panel, QStringLiteral("text %1").arg(panel));
  row->paint(0, QStringLiteral("none"));
  row->paint(4, QStringLiteral("none"));
  for (int panel : {1, 2, 3})
    EXPECT_EQ(row->panelText(panel), QStringLiteral("text %1").arg(panel));
  EXPECT_EQ(row->panelText(0), QString());
  EXPECT_EQ(row->panelText(4), QString());

  row->clearUnpainted();
  EXPECT_EQ(row->panelText(1), QString());
  EXPECT_EQ(row->panelText(2), QStringLiteral("text 2"));
  row->paintCleared();
  row->paint(1, QStringLiteral("after"));
  row->paintCleared();
  EXPECT_EQ(row->panelText(1), QStringLiteral("after"));
}

// The panels take 3/5, 1/5 and 1/5 at most; the full-screen button ends at
// the window's right edge, the history box fills panel 3 up to it, Stop and
// the progress bar stand left of the box on its line.
TEST_F(StatusRowTest, TheLayoutSharesTheWidthAndLinesUpTheControlsFromTheRight) {
  row->layout(QSize(1000, 600));
  EXPECT_EQ(status.panels[0]->maximumWidth(), 600);
  EXPECT_EQ(status.panels[1]->maximumWidth(), 200);
  EXPECT_EQ(status.panels[2]->maximumWidth(), 200);
  EXPECT_EQ(fullScreen->geometry().right(), 999);
  EXPECT_EQ(history->x(), 800);
  EXPECT_EQ(history->geometry().right() + 1, fullScreen->x());
  EXPECT_EQ(status.stop->geometry().right() + 1, history->x());
  EXPECT_EQ(status.progress->geometry().right() + 1, status.stop->x());
  EXPECT_EQ(status.stop->y(), history->y());

  // A window too narrow for panel 3 keeps the box 40 pixels wide.
  row->layout(QSize(150, 600));
  EXPECT_EQ(history->width(), 40);
  EXPECT_EQ(history->geometry().right() + 1, fullScreen->x());
}

}  // namespace

}  // namespace browser
