// The store's long commands under a window's command run: the store's texts
// go to the run's panel at its turns, its step reports move the bar, and
// Stop reaches the store's walk.

#include "store/commands/store_progress.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/window_services/clock.h"
#include "tests/store/library_fixture.h"
#include "tests/support/step_watch.h"
#include "toolkit/core/command_run.h"

namespace {

using storetest::LibraryTest;

class RecordingView final : public toolkit::CommandRunView {
 public:
  void paintPanel(int panel, const QString& text) override { panels[panel - 1] = text; }
  void showProgress(int maximum) override {
    shownMaximum = maximum;
    barShown = true;
  }
  void setProgressValue(int value) override { values << value; }
  void hideProgress() override { barShown = false; }

  QString panels[3];
  QList<int> values;
  int shownMaximum = 0;
  bool barShown = false;
};

class StoreProgressTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    platform::ui::setClock(&clock);
    for (int i = 0; i < kFiles; ++i) {
      writeFile(QStringLiteral("in/f%1.txt").arg(i), QByteArray("book ") + QByteArray::number(i));
    }
  }
  void TearDown() override {
    platform::ui::setClock(nullptr);
    LibraryTest::TearDown();
  }
  // Imports the folder "in" under the root through withStoreProgress; the
  // books stored, and what the run heard in `summary`.
  qint32 importFolder() {
    qint32 imported = 0;
    run.run([&] {
      summary = store::withStoreProgress(run, book, kFiles, [&] {
        QString folder = path(QStringLiteral("in"));
        imported = book.insertOrUpdateDirs(folder, QStringLiteral("*"), 1, false);
      });
    });
    return imported;
  }

  static constexpr int kFiles = 200;
  platform::ui::ManualClock clock;
  RecordingView view;
  toolkit::CommandRun run{view};
  store::CommandSummary summary;
};

TEST_F(StoreProgressTest, TheStoresReportsMoveTheBarAndItsTextsGoToPanelOne) {
  // The store's texts reach the run, none the window that owns the store.
  const qint32 window = book.ihwnd();
  QStringList toTheWindow;
  const platform::Subscription others =
      book.showMsg.subscribe([&](qint32 hwnd, const QString& text, bool&) {
        if (hwnd == window) toTheWindow << text;
      });
  EXPECT_EQ(importFolder(), kFiles);
  EXPECT_EQ(summary.done, kFiles);
  EXPECT_EQ(summary.leftOut, 0);
  EXPECT_EQ(summary.failed, 0);
  EXPECT_FALSE(summary.stopped);
  EXPECT_EQ(view.shownMaximum, kFiles);
  ASSERT_FALSE(view.values.isEmpty());
  EXPECT_EQ(view.values.constLast(), kFiles);
  EXPECT_FALSE(view.barShown);
  EXPECT_FALSE(view.panels[0].isEmpty());
  EXPECT_TRUE(toTheWindow.isEmpty()) << toTheWindow.join(u'|').toStdString();
  EXPECT_EQ(book.ihwnd(), window);
}

TEST_F(StoreProgressTest, StopEndsTheStoresWalkAfterTheBookItIsAt) {
  int books = 0;
  const testsupport::StepWatch stopper(book, [&](int steps) {
    if ((books += steps) == 2) run.requestStop();
  });
  const qint32 imported = importFolder();
  EXPECT_GE(imported, 2);
  EXPECT_LT(imported, kFiles);
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.done, imported) << "the summary counts the books the walk stored";
  EXPECT_FALSE(view.barShown);
}

// A total counted once the command runs: the busy bar shows while the store
// counts, and the bar then counts to it; a Stop asked while it counts ends
// the command before its work.
TEST_F(StoreProgressTest, ATotalCountedInTheRunShowsABusyBarAndStopEndsTheCommand) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    bool worked = false;
    bool busyWhileCounting = false;
    run.run([&] {
      summary = store::withStoreProgress(
          run, book,
          [&] {
            busyWhileCounting = run.busy() && view.barShown && view.shownMaximum == 0;
            if (stop) run.requestStop();
            return book.treeRecCount() + 6;
          },
          [&] { worked = true; });
    });
    EXPECT_TRUE(busyWhileCounting);
    EXPECT_EQ(worked, !stop);
    EXPECT_EQ(view.shownMaximum, stop ? 0 : 7);
    EXPECT_EQ(book.stopRequested(), stop);
    EXPECT_EQ(summary.stopped, stop);
    EXPECT_FALSE(view.barShown);
  }
}

TEST_F(StoreProgressTest, TheLeftOutPanelNamesACountAndIsClearedOnce) {
  store::LeftOutPanel panel;
  run.showText(QStringLiteral("kept"), 2);
  panel.show(run, 0, QStringLiteral("books"));
  EXPECT_EQ(view.panels[1], QStringLiteral("kept")) << "nothing named earlier: left as it is";
  panel.show(run, 3, QStringLiteral("books"));
  EXPECT_EQ(view.panels[1], QStringLiteral("3 books under a locked class were left out."));
  panel.show(run, 0, QStringLiteral("books"));
  EXPECT_EQ(view.panels[1], QString());
}

// A count within a command of the run: the run turns between the store's
// slices of a large class (a text held before is painted meanwhile), the
// counts are the class's rows, and the same count outside a command lets
// nothing run; the store's sink is its own again after each.
TEST_F(StoreProgressTest, ACountWithTurnsTurnsTheRunOnlyWithinACommand) {
  constexpr int kRows = 4500;  // more than two of the store's slices of a class
  constexpr qint32 kLarge = 9000;
  addClass(kLarge, 1, QStringLiteral("Large"));
  book.myDB().execute(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
      "INSERT INTO \"tree\" (\"id\", \"pid\", \"bt\", \"path\", \"attr\") "
      "SELECT 10000 + i, ?, 'r' || i, 0, 32 FROM n",
      {kRows, kLarge});
  for (const bool command : {true, false}) {
    SCOPED_TRACE(command);
    view.panels[0].clear();
    bool paintedWhileCounting = false;
    store::Library::SubtreeTotals totals;
    qint32 rows = 0;
    const auto count = [&] {
      run.holdText(QStringLiteral("held"), 1);
      const testsupport::StepWatch watch(book, [&](int) {
        paintedWhileCounting = paintedWhileCounting || view.panels[0] == u"held";
        clock.advance(toolkit::CommandRun::kTurnEveryMs);
      });
      store::withStoreTurns(run, book, [&] {
        totals = book.subtreeTotals(kLarge);
        rows = book.rowsBelow(kLarge);
      });
      EXPECT_EQ(book.setProgress(nullptr), &watch);
    };
    if (command) {
      run.run(count);
    } else {
      count();
    }
    EXPECT_EQ(paintedWhileCounting, command);
    EXPECT_EQ(totals.count, kRows);
    EXPECT_EQ(rows, kRows);
  }
}

}  // namespace
