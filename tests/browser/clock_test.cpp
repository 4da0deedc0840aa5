#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <tuple>

#include "browser/form_browser.h"
#include "browser/form_browser_reader.h"
#include "foundation/mod_public.h"
#include "platform/window_services/clock.h"
#include "study/mod_rest_time.h"
#include "tests/browser/library_fixture.h"
#include "tests/study/rest_time_fixture.h"
#include "tests/study_ui/rest_window_driver.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/rich_text_box.h"
#include "viewers/text_back_picture.h"

namespace browser {

namespace {

using browsertest::BrowserLibraryTest;

// The browser on a clock the test moves, its local time starting at
// 2026-03-10 09:00:00; the window's timer stopped so that only the test's
// ticks run.
class BrowserClockTest : public BrowserLibraryTest {
 protected:
  void SetUp() override {
    BrowserLibraryTest::SetUp();
    platform::ui::setClock(&clock);
    testsupport::resetRestTime();
    m_saved = {ModPublic::textWinBackPicShowTime, ModPublic::textWinBackPicFile,
               Modtree3::backPicLoopOn};
  }
  void TearDown() override {
    BrowserLibraryTest::TearDown();
    platform::ui::setClock(nullptr);
    testsupport::resetRestTime();
    std::tie(ModPublic::textWinBackPicShowTime, ModPublic::textWinBackPicFile,
             Modtree3::backPicLoopOn) = m_saved;
  }
  void startWith(const QByteArray& settings) {
    startOn({}, settings);
    ASSERT_TRUE(form->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    EXPECT_EQ(form->findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 2000);
    form->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
  }
  // `seconds` pass, then one tick.
  void tickAfter(int seconds) {
    clock.advance(seconds * 1000);
    form->Timer1_Timer();
  }
  QString panel2() const { return form->statusRow().panelText(2); }
  QString stored(const char* key) const {
    return platform::profile::readString(path(browsertest::kSettingsFile), ModRestTime::kSection,
                                         QString::fromLatin1(key));
  }
  static QDateTime at(int seconds) {
    return QDateTime(QDate(2026, 3, 10), QTime(9, 0)).addSecs(seconds);
  }

  platform::ui::ManualClock clock{0, QDateTime(QDate(2026, 3, 10), QTime(9, 0))};

 private:
  std::tuple<std::int32_t, QString, bool> m_saved;
};

// Panel 2 shows the segment's and the day's reading time; opening a
// library (a settings save) changes neither.
TEST_F(BrowserClockTest, Panel2ShowsTheSegmentAndTheDay) {
  startWith("[prgControl]\r\ntheDay=10\r\nprgStartTime=2026-03-10 07:00:00\r\nprgTimeLen=5308\r\n");
  tickAfter(725);
  EXPECT_EQ(panel2(), "00:12:05/01:40:33");
  form->settings().saveSettings();
  EXPECT_EQ(stored("prgTimeLen"), "6033");
  form->Timer1_Timer();
  EXPECT_EQ(panel2(), "00:12:05/01:40:33");
  // A hidden window's tick still checks, but shows nothing.
  form->hide();
  tickAfter(10);
  EXPECT_EQ(panel2(), "00:12:05/01:40:33");
  form->show();
  form->Timer1_Timer();
  EXPECT_EQ(panel2(), "00:12:15/01:40:43");
}

// A segment of a few seconds: the tick after it opens the rest window, once
// however many ticks come meanwhile, and panel 2 rests meanwhile; after the
// rest a new segment counts from 0.
TEST_F(BrowserClockTest, ASegmentsEndOpensTheRestWindowOnce) {
  startWith("[prgControl]\r\nsegTimeLen=4\r\nrestTimeLen=90\r\n");
  tickAfter(2);
  EXPECT_EQ(panel2(), "00:00:02/00:00:02");
  int restWindows = 0;
  testsupport::whenRestWindow(clock, [&](study::FormtimeFix& rest) {
    ++restWindows;
    EXPECT_EQ(ModRestTime::restNeed, 90);
    for (int i = 0; i < 10; ++i) tickAfter(2);
    EXPECT_EQ(panel2(), "00:00:02/00:00:02");
    EXPECT_EQ(QApplication::activeModalWidget(), &rest);
    rest.Timer1_Timer();
    EXPECT_EQ(stored("restTimeNead"), "70");
  });
  tickAfter(4);
  EXPECT_EQ(restWindows, 1);
  EXPECT_EQ(stored("illegalEndFlag"), "0");
  EXPECT_EQ(panel2().left(8), "00:00:00");
  tickAfter(2);
  EXPECT_EQ(panel2().left(8), "00:00:02");
}

// The clock keeps checking inside another modal window of the program: the
// rest opens over it; panel 2 waits while the main window is behind it.
TEST_F(BrowserClockTest, TheCheckRunsBehindAModalDialog) {
  startWith("[prgControl]\r\nsegTimeLen=4\r\n");
  tickAfter(2);
  const QString before = panel2();
  bool rested = false;
  QDialog dialog(form.get());
  QTimer::singleShot(0, &dialog, [&] {
    tickAfter(2);
    EXPECT_EQ(panel2(), before);
    testsupport::whenRestWindow(clock, [&](study::FormtimeFix&) { rested = true; });
    tickAfter(2);
    EXPECT_EQ(panel2(), before);
    dialog.accept();
  });
  dialog.exec();
  EXPECT_TRUE(rested);
}

// With a "rand" background and 10 seconds, the picture changes on the first
// tick more than 10 whole seconds after the last change; never with 0, and
// not while the reader is open.
TEST_F(BrowserClockTest, TheBackgroundPictureChangesAfterItsInterval) {
  startWith("TextWinBackPicFile=rand\r\nTextWinBackPicSHowTime=10\r\n");
  Modtree3::backPicLoopOn = true;
  form->Timer1_Timer();
  EXPECT_EQ(form->bookView().lastBackPicChange(), at(0));
  for (int tick = 1; tick <= 5; ++tick) tickAfter(2);
  EXPECT_EQ(form->bookView().lastBackPicChange(), at(0));
  tickAfter(2);
  EXPECT_EQ(form->bookView().lastBackPicChange(), at(12));
  // Exactly 10 seconds is not more than 10.
  tickAfter(10);
  EXPECT_EQ(form->bookView().lastBackPicChange(), at(12));
  tickAfter(1);
  EXPECT_EQ(form->bookView().lastBackPicChange(), at(23));

  ModPublic::textWinBackPicShowTime = 0;
  tickAfter(60);
  EXPECT_EQ(form->bookView().lastBackPicChange(), at(23));
  ModPublic::textWinBackPicShowTime = 10;
  Modtree3::backPicLoopOn = false;
  tickAfter(60);
  EXPECT_EQ(form->bookView().lastBackPicChange(), at(23));
}

TEST_F(BrowserClockTest, TheReaderHoldsThePictureButNotTheTimes) {
  startOn({makeLibrary()}, "TextWinBackPicFile=rand\r\nTextWinBackPicSHowTime=10\r\n");
  form->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
  Modtree3::backPicLoopOn = true;
  click(browsertest::kClassA);
  click(browsertest::kUtf8Book);
  form->fullShow().openReader();
  ASSERT_TRUE(form->fullShow().reader() && form->fullShow().reader()->isVisible());
  tickAfter(30);
  EXPECT_FALSE(form->bookView().lastBackPicChange().isValid());
  EXPECT_EQ(panel2(), "00:00:30/00:00:30");
  form->fullShow().reader()->close();
  tickAfter(2);
  EXPECT_EQ(form->bookView().lastBackPicChange(), at(32));
}

}  // namespace

}  // namespace browser
