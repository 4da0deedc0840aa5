/*
 * Checks the form helpers on real widgets: twip sizes, label colours, window flags, the first
 * painting and the activation signal. The painting and activation tests show windows and depend on
 * their becoming exposed or active, so they need a platform that grants this. The main form
 * pointer is shared by the whole program, so the last test expects null before it registers a
 * window and null again once that window is destroyed.
 */
#include "toolkit/form_basics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QTest>
#include <QThreadPool>
#include <QWindow>

#include "toolkit/activation.h"
#include "toolkit/main_window.h"

namespace {

TEST(FormBasicsTest, ControlsArePlacedInTwipsAndNamed) {
  QWidget form;
  // Fifteen twips make one pixel: 7455 / 15 = 497 and 2505 / 15 = 167. The label's 180, 210, 6975,
  // 1455 become 12, 14, 465, 97 in the same way.
  toolkit::form::setFixedSizeTwips(form, 7455, 2505);
  auto* label =
      toolkit::form::addControl<QLabel>(form, QStringLiteral("Label1"), 180, 210, 6975, 1455);
  EXPECT_EQ(form.size(), QSize(497, 167));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label1")), label);
  EXPECT_EQ(label->geometry(), QRect(12, 14, 465, 97));
}

TEST(FormBasicsTest, LabelsShowAmpersandsAndTakeTheirColours) {
  QLabel label;
  // The colour numbers hold blue in the high byte and red in the low one, so 0x00FFC0C0 is red C0,
  // green C0, blue FF, and 0x000000FF is pure red.
  toolkit::form::dressLabel(label, {.font = toolkit::form::font(QStringLiteral("Tahoma"), 10.5),
                                    .backColor = 0x00FFC0C0,
                                    .foreColor = 0x000000FF,
                                    .singleBorder = true});
  label.setText(QStringLiteral("&OK"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 10.5);
  EXPECT_EQ(label.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
  EXPECT_TRUE(label.autoFillBackground());
  EXPECT_NE(label.frameStyle(), 0);
}

TEST(FormBasicsTest, WindowKinds) {
  QWidget tool;
  toolkit::form::makeToolWindow(tool);
  // Window types share bits (Qt::Tool includes those of Qt::Dialog), so the type is masked out and
  // compared whole rather than tested as a flag.
  EXPECT_EQ(tool.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  QWidget noBox;
  toolkit::form::removeControlBox(noBox);
  EXPECT_FALSE(noBox.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(noBox.windowFlags().testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(noBox.windowFlags().testFlag(Qt::WindowTitleHint));
  QWidget dialog;
  toolkit::form::makeFixedDialog(dialog);
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void activate(QWidget& window) {
  window.activateWindow();
  // A failed ASSERT leaves only this helper; the calling test goes on, and its count of
  // activations then fails too.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Counts its paintings.
class CountedPaints : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

TEST(FormBasicsTest, ShowPaintedPaintsTheWindowOnceBeforeItReturns) {
  CountedPaints form;
  form.resize(200, 120);
  toolkit::form::showPainted(form);
  // No event loop runs between the show and these checks, so the exposure and the painting must
  // both have happened inside showPainted. A count of 0 would mean it returned too early, 2 that
  // it painted twice.
  ASSERT_TRUE(form.windowHandle() && form.windowHandle()->isExposed());
  EXPECT_EQ(form.paints, 1);
}

TEST(FormBasicsTest, APaintBufferMappedAheadIsPaintedWhole) {
  // Mapped ahead at one size and shown at the same size, or at another size
  // it takes on before the show.
  for (const QSize shown : {QSize(300, 200), QSize(420, 260)}) {
    SCOPED_TRACE(testing::Message() << shown.width() << "x" << shown.height());
    QWidget form;
    form.setAutoFillBackground(true);
    form.setPalette(QPalette(QColor(10, 200, 30)));
    form.resize(300, 200);
    toolkit::form::mapPaintBufferAhead(form);
    ASSERT_NE(form.backingStore(), nullptr);
    EXPECT_EQ(form.backingStore()->size(), QSize(300, 200));
    form.resize(shown);
    toolkit::form::showPainted(form);
    // Jobs on the global pool are finished before the pixels are read.
    QThreadPool::globalInstance()->waitForDone();
    // The cast gives null where the backing store does not paint into a QImage, and the test then
    // stops.
    const auto* buffer = dynamic_cast<const QImage*>(form.backingStore()->paintDevice());
    ASSERT_NE(buffer, nullptr);
    // The buffer may be larger than the window, so just the window's area is compared. Were it
    // smaller, copy would fill the rest with zero pixels and the comparison would fail.
    QImage painted = buffer->copy(QRect(QPoint(), shown));
    QImage green(shown, painted.format());
    green.fill(QColor(10, 200, 30));
    EXPECT_EQ(painted, green);
  }
}

TEST(ActivationTest, OnFirstShowingAndOnReturnFromAnotherWindowOfTheProgramOnly) {
  QWidget form;
  int activations = 0;
  toolkit::Activation watch(form);
  const auto counting = watch.activated.subscribe([&] { ++activations; });
  form.show();
  activate(form);
  EXPECT_EQ(activations, 1);

  QWidget other;
  other.show();
  // The form must lose the activation to another widget first, or activating it again would be no
  // return.
  activate(other);
  activate(form);
  EXPECT_EQ(activations, 2);

  // A window that is none of the program's widgets stands for another
  // program taking the focus and giving it back.
  QWindow elsewhere;
  elsewhere.show();
  elsewhere.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
  activate(form);
  EXPECT_EQ(activations, 2);
}

// A main window that offers nothing.
class BareMainWindow : public toolkit::MainWindow {};

TEST(MainWindowTest, MembersNotOfferedAnswerSoAndTheGlobalGoesWithTheWindow) {
  EXPECT_EQ(toolkit::mainForm(), nullptr);
  {
    BareMainWindow main;
    toolkit::setMainForm(&main);
    toolkit::MainWindow* m = toolkit::mainForm();
    ASSERT_EQ(m, &main);
    EXPECT_FALSE(m->icon());
    EXPECT_EQ(m->windowId(), 0);
    EXPECT_FALSE(m->gotoBookID(5, true));
    EXPECT_FALSE(m->goNextNR(1));
    EXPECT_FALSE(m->showExplain1(QStringLiteral("x"), 1, 2));
    // The chain stops at the first true answer, so a false result proves that all four calls were
    // made and refused.
    EXPECT_FALSE(m->setAllFont() || m->setAllBackColor() || m->setAllBackWallPaper() ||
                 m->clearBackPic());
    EXPECT_EQ(m->rt1(), nullptr);
    EXPECT_EQ(m->Picture3(), nullptr);
    EXPECT_EQ(m->cbooks(), nullptr);
    EXPECT_FALSE(m->drawFont());
    EXPECT_FALSE(m->drawWidth());
  }
  // Nobody reset the pointer by hand: the window's destruction at the end of the block cleared it.
  EXPECT_EQ(toolkit::mainForm(), nullptr);
}

}  // namespace
