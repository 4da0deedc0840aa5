#include "study/ui/form_time_fix.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "tests/study/rest_time_fixture.h"
#include "tests/study_ui/rest_window_driver.h"
#include "tests/support/print_qstring.h"

namespace {

using namespace ModRestTime;

class FormtimeFixTest : public testsupport::RestTimeTest {
 protected:
  static QString label(const study::FormtimeFix& rest, const char* name) {
    return rest.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
  // Reads until the segment is over and runs the check of a clock tick.
  void readSegmentOut() {
    advanceSeconds(segmentLength() + 1);
    checkRestTime();
  }
  // A 360-second rest with `left` seconds to go: open at its last second
  // with the whole rest done, closed by the tick a second later.
  void expectRestEndsAfter(study::FormtimeFix& rest, double left) {
    advanceSeconds(left);
    rest.Timer1_Timer();
    EXPECT_TRUE(rest.isVisible());
    EXPECT_EQ(label(rest, "Label2"), "00:06:00");
    advanceSeconds(1);
    rest.Timer1_Timer();
    EXPECT_FALSE(rest.isVisible());
  }
  static int restWindowsShown() {
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (dynamic_cast<study::FormtimeFix*>(window) && window->isVisible()) ++shown;
    }
    return shown;
  }
};

// The window as the limit opens it: its caption, size, kind and fixed
// texts; labels set at each tick, the rest refused until it is over.
TEST_F(FormtimeFixTest, ARestCannotBeEndedBeforeItsTime) {
  initRestTime();
  bool acted = false;
  testsupport::whenRestWindow(clock(), [&](study::FormtimeFix& rest) {
    acted = true;
    EXPECT_EQ(rest.windowTitle(), "Note");
    EXPECT_EQ(rest.size(), QSize(581, 295));
    EXPECT_EQ(rest.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(rest.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(rest.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(rest.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(rest.isModal());
    EXPECT_TRUE(rest.timer1()->isActive());
    EXPECT_EQ(rest.timer1()->interval(), 100);
    EXPECT_EQ(label(rest, "Label4"), "You Have Readed Too Long");
    EXPECT_EQ(rest.restEnd(), rest.restStart() + 360 * 1000);

    rest.Timer1_Timer();
    EXPECT_EQ(label(rest, "Label1"), "Tired? Take a rest, Please!\n(Need 6 Minutes)");
    EXPECT_EQ(label(rest, "Label2"), "00:00:00");
    EXPECT_EQ(label(rest, "Label3"), "00:40:01");
    EXPECT_EQ(stored("restTimeNead"), "360");
    EXPECT_EQ(stored("illegalEndFlag"), "1");

    advanceSeconds(100);
    rest.Timer1_Timer();
    EXPECT_EQ(label(rest, "Label2"), "00:01:40");
    EXPECT_EQ(label(rest, "Label3"), "00:41:41");
    EXPECT_EQ(stored("restTimeNead"), "260");
    EXPECT_EQ(stored("prgTimeLen"), "2501");

    // Close requests, Esc and Alt+F4 are refused.
    rest.close();
    QTest::keyClick(&rest, Qt::Key_Escape);
    QTest::keyClick(&rest, Qt::Key_F4, Qt::AltModifier);
    QMetaObject::invokeMethod(&rest, "reject");
    QCloseEvent byWindowManager;
    QApplication::sendEvent(&rest, &byWindowManager);
    EXPECT_FALSE(byWindowManager.isAccepted());
    EXPECT_TRUE(rest.isVisible());

    // Further checks while it is open open nothing more.
    for (int i = 0; i < 20; ++i) {
      advanceSeconds(2);
      checkRestTime();
    }
    EXPECT_EQ(restWindowsShown(), 1);

    expectRestEndsAfter(rest, 360 - 140);
  });
  readSegmentOut();
  EXPECT_TRUE(acted);
  EXPECT_EQ(restWindowsShown(), 0);
  EXPECT_FALSE(resting());
  EXPECT_EQ(stored("illegalEndFlag"), "0");
  EXPECT_EQ(stored("restTimeNead"), "0");
  EXPECT_EQ(getSessionTime(), "00:00:00");
}

// The rest length in whole minutes, halves to the even number.
TEST_F(FormtimeFixTest, TheRestLengthShowsInWholeMinutes) {
  struct Case {
    double length;
    const char* minutes;
  };
  const Case cases[] = {{360, "6"}, {90, "2"}, {150, "2"}, {29, "0"}, {210, "4"}, {0, "6"}};
  for (const Case& c : cases) {
    resetState();
    initRestTime();
    restTimeLen = c.length;
    testsupport::whenRestWindow(clock(), [&](study::FormtimeFix& rest) {
      rest.Timer1_Timer();
      EXPECT_EQ(label(rest, "Label1"),
                QStringLiteral("Tired? Take a rest, Please!\n(Need %1 Minutes)")
                    .arg(QString::fromLatin1(c.minutes)))
          << c.length;
    });
    readSegmentOut();
  }
}

// A run killed 100 seconds into its 360-second rest leaves the file owing
// 260 seconds: the next run's first tick opens the rest window for them,
// its Label2 starting at 00:01:40.
TEST_F(FormtimeFixTest, ARestCutShortIsOwedAtTheNextStart) {
  initRestTime();
  const QString leftByKilledRun = path(QStringLiteral("killed.ini"));
  testsupport::whenRestWindow(clock(), [&](study::FormtimeFix& rest) {
    advanceSeconds(100);
    rest.Timer1_Timer();
    QFile::copy(file(), leftByKilledRun);
  });
  readSegmentOut();

  QFile::remove(file());
  QFile::copy(leftByKilledRun, file());
  resetState();
  initRestTime();
  advanceSeconds(2);
  bool acted = false;
  testsupport::whenRestWindow(clock(), [&](study::FormtimeFix& rest) {
    acted = true;
    EXPECT_EQ(rest.restEnd(), rest.restStart() + 260 * 1000);
    rest.Timer1_Timer();
    EXPECT_EQ(label(rest, "Label2"), "00:01:40");
    EXPECT_EQ(label(rest, "Label1"), "Tired? Take a rest, Please!\n(Need 6 Minutes)");
    advanceSeconds(260);
    rest.Timer1_Timer();
    EXPECT_EQ(label(rest, "Label2"), "00:06:00");
    EXPECT_TRUE(rest.isVisible());
  });
  checkRestTime();
  EXPECT_TRUE(acted);
  EXPECT_EQ(stored("restTimeNead"), "0");
  EXPECT_EQ(stored("illegalEndFlag"), "0");
}

// The system's time set back or forward an hour during a rest: the rest
// ends after its 360 seconds all the same, and what it writes should the
// run be ended then owes what is left of it.
TEST_F(FormtimeFixTest, ARestKeepsItsLengthWhenTheClockIsSet) {
  for (const qint64 shift : {-3600LL, 3600LL}) {
    SCOPED_TRACE(shift);
    QFile::remove(file());
    resetState();
    restartClock();
    initRestTime();
    bool acted = false;
    testsupport::whenRestWindow(clock(), [&](study::FormtimeFix& rest) {
      acted = true;
      advanceSeconds(100);
      clock().setLocalTime(now().addSecs(shift));
      rest.Timer1_Timer();
      EXPECT_TRUE(rest.isVisible());
      EXPECT_EQ(label(rest, "Label2"), "00:01:40");
      EXPECT_EQ(label(rest, "Label3"), "00:41:41");
      EXPECT_EQ(stored("restTimeNead"), "260");
      expectRestEndsAfter(rest, 260);
    });
    readSegmentOut();
    EXPECT_TRUE(acted);
    EXPECT_EQ(stored("restTimeNead"), "0");
  }
}

// The timer closes the window by itself once the rest is over.
TEST_F(FormtimeFixTest, TheTimerClosesTheWindow) {
  initRestTime();
  restTimeLen = 1;
  testsupport::whenRestWindow(clock(), [&](study::FormtimeFix& rest) {
    advanceSeconds(2);
    // The window's own 100 ms timer, not the test, ends the rest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rest.isVisible(); }, 5000));
  });
  readSegmentOut();
  EXPECT_EQ(stored("illegalEndFlag"), "0");
}

}  // namespace
