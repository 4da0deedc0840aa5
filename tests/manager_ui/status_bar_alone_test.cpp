#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QWidget>

#include "manager/ui/status_bar.h"
#include "platform/widgets/window_id.h"
#include "tests/support/library_writer.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"

namespace manager {

namespace {

// A window stand-in: its handle is fixed and its store is set by the test.
class StubStatusHost final : public StatusBarHost {
 public:
  qint32 hwnd() const override { return kHandle; }
  store::Library* cbook() const override { return book; }

  static constexpr qint32 kHandle = 4711;
  store::Library* book = nullptr;
};

// The status bar alone on a window of its own.
class StatusBarAloneTest : public testsupport::TempDirTest {
 protected:
  // What panel `panel` (1 to 3) shows, as assistive tools read it.
  QString panel(int panel) {
    return bar.bar()
        .findChildren<QLabel*>(Qt::FindDirectChildrenOnly)
        .at(panel - 1)
        ->accessibleName();
  }

  StubStatusHost host;
  QWidget window;
  QWidget surface{&window};
  ManagerStatusBar bar{host, window, surface};
};

TEST_F(StatusBarAloneTest, TextsGoToTheirPanelsAndOtherPanelsShowNothing) {
  struct Case {
    int asked;
    int shownIn;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.asked);
    for (int i = 1; i <= 3; ++i) bar.showmsg(QString(), i);
    bar.showmsg(QStringLiteral("text"), c.asked);
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(panel(i), i == c.shownIn ? QStringLiteral("text") : QString()) << i;
  }
  bar.clearStatusPanel();
  EXPECT_EQ(panel(1), QString());
}

TEST_F(StatusBarAloneTest, PanelNinetyNineIsAMessageBoxOverTheWindow) {
  testsupport::ScriptedPrompter prompter;
  prompter.answer(1);
  bar.showmsg(QStringLiteral("Look"), 99);
  ASSERT_EQ(prompter.ownBoxes().size(), 1u);
  EXPECT_EQ(prompter.ownBoxes()[0].message, QStringLiteral("Look"));
  EXPECT_EQ(prompter.ownBoxes()[0].title, QStringLiteral("Information"));
  EXPECT_EQ(prompter.ownBoxes()[0].ownerId, platform::ui::windowId(&window));
  EXPECT_EQ(panel(1), QString());
}

// The store and the viewer object raise texts for every window; only those
// of this window's handle are shown, and only they are marked handled.
TEST_F(StatusBarAloneTest, RaisedTextsShowOnlyWithTheWindowsHandle) {
  bool handled = false;
  bar.showRaisedText(StubStatusHost::kHandle + 1, QStringLiteral("other"), handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(panel(1), QString());
  bar.showRaisedText(StubStatusHost::kHandle, QStringLiteral("mine"), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(panel(1), QStringLiteral("mine"));
}

// Stop reaches the store, whose walk ends at its next step; without a store
// the request stays with the runner.
TEST_F(StatusBarAloneTest, StopAsksTheWindowsStoreToStop) {
  bar.commandRun().requestStop();
  testsupport::LibraryWriter library(path(QStringLiteral("Stop.ebl")));
  host.book = &library.store();
  EXPECT_FALSE(library.store().stopRequested());
  bar.commandRun().run([&] { bar.commandRun().requestStop(); });
  EXPECT_TRUE(library.store().stopRequested());
}

TEST_F(StatusBarAloneTest, PanelsShareTheWindowsWidth) {
  bar.fitPanels(1000);
  const auto labels = bar.bar().findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  EXPECT_EQ(labels.at(0)->width(), 700);
  EXPECT_EQ(labels.at(1)->width(), 200);
  EXPECT_EQ(labels.at(2)->width(), 100);
}

}  // namespace

}  // namespace manager
