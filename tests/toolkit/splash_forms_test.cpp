/*
 * These tests show the two splash forms, FormShowMsg and FormLoad, and read back their labels,
 * timer, geometry and drawn image. The drawing tests rest on the shared random generator: seeding
 * it with the same number must give the same picture, so a drawing made by splashDrawing serves as
 * the reference for later ones. The last test leaves the forms' own interface and drives notices
 * through a WindowPrompter and then through the global prompter, which a ScriptedPrompter records.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include "platform/window_services/random.h"
#include "tests/support/scripted_prompter.h"
#include "toolkit/form_load.h"
#include "toolkit/form_show_msg.h"
#include "toolkit/window_prompter.h"

namespace {

// Finds a child label by its object name; the result is null when the form has no such label, and
// callers dereference it without checking.
QLabel* label(QWidget& form, const char* name) {
  return form.findChild<QLabel*>(QString::fromLatin1(name));
}

bool showsTimeOfDay(const QLabel& clock) {
  // The anchors demand two digits in each group, so "07:05:09" matches and "7:05:09" does not.
  // Ranges are not checked: "99:99:99" would match too.
  static const QRegularExpression hhmmss(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
  return hhmmss.match(clock.text()).hasMatch();
}

// The pixel colours found in `rect` of `image`.
int distinctColours(const QImage& image, const QRect& rect) {
  QSet<QRgb> colours;
  // Sampling every third pixel is enough to tell a drawn area from a flat one. The bounds are
  // inclusive because QRect's right() is left + width - 1: a rectangle at x 0 of width 12 is read
  // at 0, 3, 6 and 9. The rectangle must lie inside the image.
  for (int y = rect.top(); y <= rect.bottom(); y += 3) {
    for (int x = rect.left(); x <= rect.right(); x += 3) colours.insert(image.pixel(x, y));
  }
  return colours.size();
}

TEST(SplashFormsTest, BothAreFramelessToolWindowsCentredOnTheScreenWithARunningClock) {
  toolkit::FormShowMsg notice;
  toolkit::FormLoad splash;
  for (toolkit::SplashForm* form :
       {static_cast<toolkit::SplashForm*>(&notice), static_cast<toolkit::SplashForm*>(&splash)}) {
    form->show();
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // The window type is a value within a mask, not a single bit, so it is masked out and compared
    // whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(form->frameGeometry().center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());
    auto* timer = form->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_TRUE(showsTimeOfDay(*label(*form, "Label2")));
    form->close();
    // The timer belongs to a form that is closed but still alive, so the pointer can still be read
    // here.
    EXPECT_FALSE(timer->isActive());
  }
  EXPECT_EQ(notice.size(), QSize(463, 275));
  EXPECT_EQ(splash.size(), QSize(467, 271));
}

TEST(SplashFormsTest, NoticeShowsItsMessageOnceAndShowmsgReplacesItAtOnce) {
  toolkit::FormShowMsg notice;
  notice.setMessage(QStringLiteral("Compacting library  /x.ebl, waiting ......"));
  notice.show();
  EXPECT_EQ(label(notice, "Label1")->text(),
            QStringLiteral("Compacting library  /x.ebl, waiting ......"));
  // Showing the form moved the message into the label and left the property empty.
  EXPECT_EQ(notice.Message(), QString());
  // This goes straight to the label of the visible form, with no second show. The ampersand must
  // come back from text() unchanged.
  notice.showmsg(QStringLiteral("&second"));
  EXPECT_EQ(label(notice, "Label1")->text(), QStringLiteral("&second"));
  EXPECT_EQ(label(notice, "Label1")->geometry(), QRect(38, 90, 373, 119));
}

// What a splash draws when it loads with `message`, from a fixed seed.
QImage splashDrawing(const QString& message) {
  // The seed is set before the form exists, so each random number used in building or showing it
  // comes from the same sequence.
  platform::ui::Random::seed(7);
  toolkit::FormLoad splash;
  splash.setMessage(message);
  splash.show();
  return splash.image();
}

TEST(SplashFormsTest, LoadDrawsWallpaperPicturesFrameAndTheMessageOnASurfaceThatOutlastsACover) {
  const QImage plain = splashDrawing(QString());
  // The sampled rectangles below are given in the coordinates of this size, so a wrong size ends
  // the test here.
  ASSERT_EQ(plain.size(), QSize(467, 271));
  // The frame along the edges, the wallpaper, and picture 221 at the lower
  // right are drawn over the black back colour.
  EXPECT_GT(distinctColours(plain, QRect(0, 20, 12, 200)), 1);
  EXPECT_GT(distinctColours(plain, QRect(200, 150, 60, 40)), 1);
  EXPECT_GT(distinctColours(plain, QRect(467 - 100, 271 - 100, 70, 70)), 1);

  // The message changes only its own rectangle; with none, nothing is drawn
  // there either.
  const QImage withText = splashDrawing(QStringLiteral("Data Loading ......"));
  // The rectangle reaches past the right edge, as 112 + 403 = 515 while the image is 467 wide. The
  // loops stay within the image, so the part compared is columns 112 to 466 and rows 88 to 150.
  const QRect textArea(112, 88, 403, 63);
  bool differsInside = false;
  bool differsOutside = false;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      // Both images were drawn from seed 7, so a pixel that differs can only come from the
      // message.
      if (plain.pixel(x, y) == withText.pixel(x, y)) continue;
      (textArea.contains(x, y) ? differsInside : differsOutside) = true;
    }
  }
  EXPECT_TRUE(differsInside);
  EXPECT_FALSE(differsOutside);

  // The form is seeded like the reference and then hidden and shown again. Its image must still
  // equal the reference, so the second show may not leave a drawing made from later random
  // numbers.
  platform::ui::Random::seed(7);
  toolkit::FormLoad splash;
  splash.show();
  splash.hide();
  splash.show();
  EXPECT_EQ(splash.image(), plain);
}

TEST(SplashFormsTest, AClosedSplashIsDrawnAfreshWhenShownAgain) {
  const QImage plain = splashDrawing(QString());
  toolkit::FormLoad splash;
  // The first show uses another seed and a message, so that anything kept from it would make the
  // final comparison fail.
  platform::ui::Random::seed(3);
  splash.setMessage(QStringLiteral("Data Loading ......"));
  splash.show();
  splash.close();
  // Seeding between the close and the second show makes the new drawing start where the reference
  // did. No message is set again: the first show used it up, so the text area must be bare as in
  // the reference.
  platform::ui::Random::seed(7);
  splash.show();
  EXPECT_EQ(splash.image(), plain);
  // Drawing on it after the second show draws on what is shown.
  splash.hDC()->fillRect(QRect(0, 0, 4, 4), Qt::white);
  EXPECT_EQ(splash.image().pixelColor(1, 1), QColor(Qt::white));
}

TEST(SplashFormsTest, TheSplashDrawnAheadIsTheOneDrawnWhenShown) {
  const QImage plain = splashDrawing(QString());
  platform::ui::Random::seed(7);
  toolkit::FormLoad splash;
  // The random numbers are used here, before the form is shown. If show() drew the decorations
  // again, it would continue the sequence from a later point instead of from seed 7.
  splash.drawDecorationsAhead();
  splash.show();
  EXPECT_EQ(splash.image(), plain);
}

TEST(SplashFormsTest, SplashTakesItsMessageIntoTheHiddenLabelAndEmptiesIt) {
  toolkit::FormLoad splash;
  splash.setMessage(QStringLiteral("Data Loading ......"));
  splash.show();
  EXPECT_EQ(label(splash, "Label1")->text(), QStringLiteral("Data Loading ......"));
  // The form itself is on screen at this point, so the label is invisible because it is hidden,
  // not because its parent is.
  EXPECT_FALSE(label(splash, "Label1")->isVisible());
  EXPECT_EQ(splash.Message(), QString());
  splash.close();

  toolkit::FormLoad empty;
  empty.show();
  EXPECT_EQ(label(empty, "Label1")->text(), QString());
  EXPECT_TRUE(showsTimeOfDay(*label(empty, "Label2")));
}

TEST(SplashFormsTest, ThePromptersNoticeIsShownReplacedAndClosed) {
  toolkit::WindowPrompter windows;
  windows.showNotice(QStringLiteral("one"));
  ASSERT_NE(windows.notice(), nullptr);
  EXPECT_TRUE(windows.notice()->isVisible());
  EXPECT_EQ(label(*windows.notice(), "Label1")->text(), QStringLiteral("one"));
  windows.replaceNotice(QStringLiteral("two"));
  EXPECT_EQ(label(*windows.notice(), "Label1")->text(), QStringLiteral("two"));
  windows.closeNotice();
  EXPECT_EQ(windows.notice(), nullptr);
  // With no notice open there is nothing to replace; the call only has to return.
  windows.replaceNotice(QStringLiteral("none shown"));

  // While this object exists, the calls made through the global prompter are recorded in it as
  // steps instead of being checked on a window.
  testsupport::ScriptedPrompter script;
  platform::ui::prompter().showNotice(QStringLiteral("a"));
  platform::ui::prompter().replaceNotice(QStringLiteral("b"));
  platform::ui::prompter().closeNotice();
  using Step = testsupport::ScriptedPrompter::NoticeStep;
  // The entries are indexed below, so the count has to be right before going on.
  ASSERT_EQ(script.notices().size(), 3u);
  EXPECT_EQ(script.notices()[0].step, Step::Shown);
  EXPECT_EQ(script.notices()[1].message, QStringLiteral("b"));
  EXPECT_EQ(script.notices()[2].step, Step::Closed);
}

}  // namespace
