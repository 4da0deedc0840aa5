#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "tests/viewers/picture_browser_fixture.h"

namespace {

using viewers::Formtree图像浏览;
using viewertest::PictureBrowserTest;

// What the view state table of the window reads.
struct ViewState {
  bool fullView;
  bool framedView;
  bool fullWindowMark;
  bool fullScreenMark;
  bool toolBar;
  bool fullScreen;
  bool operator==(const ViewState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ViewState& s) {
  return out << "{fullView " << s.fullView << ", framed " << s.framedView << ", FW mark "
             << s.fullWindowMark << ", FS mark " << s.fullScreenMark << ", tool bar " << s.toolBar
             << ", full screen " << s.fullScreen << "}";
}

constexpr ViewState kFramed{false, true, false, false, true, false};
constexpr ViewState kFullWindow{true, false, true, false, false, false};
constexpr ViewState kFullScreenFromFramed{true, false, true, true, false, true};
constexpr ViewState kFullScreenFromFullWindow{true, true, false, true, false, true};

class PictureBrowserViewTest : public PictureBrowserTest {
 protected:
  static QAction& mark(const char* name) {
    return *form().popupMenu().findChild<QAction*>(QString::fromUtf8(name));
  }
  static ViewState state() {
    return {form().fullView(),
            form().framedView(),
            mark("menu_全窗口显示").isChecked(),
            mark("menu_全屏幕演示").isChecked(),
            form().findChild<QWidget*>(QStringLiteral("Picture3"))->isVisible(),
            form().isFullScreen()};
  }
  static void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  QWidget* target = nullptr) {
    QTest::keyClick(target ? target : &form(), static_cast<Qt::Key>(qtKey), modifiers);
  }
  static bool titleBarShown() { return !form().windowFlags().testFlag(Qt::FramelessWindowHint); }
};

TEST_F(PictureBrowserViewTest, TheViewStatesFollowTheirStepLists) {
  open(QStringLiteral("Animals"));
  ASSERT_EQ(state(), kFramed);
  key(Qt::Key_A);
  EXPECT_EQ(state(), kFullWindow);
  EXPECT_FALSE(titleBarShown());
  key(Qt::Key_F);  // full screen from the full window
  EXPECT_EQ(state(), kFullScreenFromFullWindow);
  key(Qt::Key_Escape);  // back to the framed window
  EXPECT_EQ(state(), kFramed);
  EXPECT_TRUE(titleBarShown());

  key(Qt::Key_F);
  EXPECT_EQ(state(), kFullScreenFromFramed);
  // Esc brings the title bar and tool bar back while full screen stays.
  key(Qt::Key_Escape);
  EXPECT_EQ(state(), (ViewState{false, true, false, true, true, true}));
  EXPECT_TRUE(titleBarShown());
  key(Qt::Key_F);  // leaves full screen
  EXPECT_EQ(state(), kFramed);
  EXPECT_TRUE(form().isVisible()) << "Esc and F never close";
}

TEST_F(PictureBrowserViewTest, QuitLeavesEachViewInTurnThenStopsAShowThenCloses) {
  open(QStringLiteral("Animals"));
  key(Qt::Key_A);
  ASSERT_EQ(state(), kFullWindow);
  auto* quit = form().findChild<QPushButton*>(QStringLiteral("Command3"));
  quit->click();  // hidden with the tool bar, but the command runs all the same
  EXPECT_EQ(state(), kFullScreenFromFullWindow);
  form().handleMenu(QStringLiteral("退出"));
  EXPECT_EQ(state(), kFramed);
  form().setShowRunning(true);
  quit->click();
  EXPECT_FALSE(form().showRunning());
  EXPECT_TRUE(form().stopRequested());
  EXPECT_TRUE(form().isVisible());
  key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(form().isVisible());
  EXPECT_EQ(main.gone.size(), 1u);

  // Full screen from framed: Quit leaves full screen keeping the Full Window
  // mark and framedView; the next Quit runs the Full Window command.
  open(QStringLiteral("Animals"));
  ASSERT_EQ(state(), kFramed) << "a new opening starts framed";
  key(Qt::Key_F);
  key(Qt::Key_Q, Qt::ShiftModifier);
  EXPECT_EQ(state(), (ViewState{false, false, true, false, true, false}));
  key(Qt::Key_Q, Qt::ShiftModifier);
  EXPECT_EQ(state(), kFramed);
  EXPECT_TRUE(titleBarShown());
}

TEST_F(PictureBrowserViewTest, EscAndPlainQStopAShowButNeverClose) {
  open(QStringLiteral("Animals"));
  for (int qtKey : {Qt::Key_Escape, Qt::Key_Q}) {
    form().setShowRunning(true);
    key(qtKey);
    EXPECT_FALSE(form().showRunning());
    EXPECT_TRUE(form().stopRequested());
    key(qtKey);
    EXPECT_TRUE(form().isVisible());
  }
}

TEST_F(PictureBrowserViewTest, ADoubleClickEntersFullScreenAndLeavesItKeepingFramedView) {
  open(QStringLiteral("Animals"));
  QWidget& picture = view();
  // Each double click ends with the release the mouse gives, which QTest
  // leaves out (a held button would reach the tests that follow).
  QTest::mouseDClick(&picture, Qt::LeftButton);
  QTest::mouseRelease(&picture, Qt::LeftButton);
  EXPECT_EQ(state(), kFullScreenFromFramed);
  QWidget* box = form().findChild<QWidget*>(QStringLiteral("picScrollBox"));
  QTest::mouseDClick(box, Qt::LeftButton);
  QTest::mouseRelease(box, Qt::LeftButton);
  // The Full Window mark was cleared first, so entering ran Full Window once
  // more; leaving keeps framedView as it was.
  EXPECT_FALSE(state().fullScreen);
  EXPECT_FALSE(state().fullView);
  EXPECT_EQ(state().framedView, false);
  key(Qt::Key_Q, Qt::AltModifier);  // not framed: Quit turns the full window on
  EXPECT_TRUE(form().fullView());
  EXPECT_FALSE(form().framedView());
}

TEST_F(PictureBrowserViewTest, TheKeyMapMovesTheBarOnlyWithinItsRange) {
  open(QStringLiteral("Animals"));  // three pictures
  struct Case {
    int start;
    int qtKey;
    int expected;
  };
  const Case cases[] = {
      {3, Qt::Key_Right, 3}, {3, Qt::Key_Down, 3},     {2, Qt::Key_Right, 3},  {1, Qt::Key_Left, 1},
      {2, Qt::Key_Up, 1},    {1, Qt::Key_PageDown, 1}, {3, Qt::Key_PageUp, 3}, {2, Qt::Key_Home, 1},
      {1, Qt::Key_End, 3},   {3, Qt::Key_Space, 1},    {1, Qt::Key_Space, 2},
  };
  for (const Case& c : cases) {
    bar().setValue(c.start);
    if (form().randomOrder()) key(Qt::Key_R);  // Space steps in order
    key(c.qtKey, Qt::NoModifier, &bar());
    EXPECT_EQ(bar().value(), c.expected) << "key " << c.qtKey << " from " << c.start;
    EXPECT_EQ(form().currIndex(), c.expected);
  }
}

TEST_F(PictureBrowserViewTest, KeysReachTheMapFromEveryControlThatHandsThemOn) {
  open(QStringLiteral("Animals"));
  auto& slider = *form().findChild<QSlider*>(QStringLiteral("Slider1"));
  slider.setValue(29);
  const char* controls[] = {"Picture1", "Picture2", "picScrollBox", "Command2", "HScroll1"};
  for (const char* name : controls) {
    const bool before = form().fitToWindow();
    key(Qt::Key_Z, Qt::NoModifier, form().findChild<QWidget*>(QLatin1String(name)));
    EXPECT_NE(form().fitToWindow(), before) << name;
  }
  key(Qt::Key_M);
  key(Qt::Key_M);  // 31 is out of range: nothing
  EXPECT_EQ(slider.value(), 30);
  slider.setValue(0);
  key(Qt::Key_N);
  EXPECT_EQ(slider.value(), 0);
  // Z flips the mode without drawing again.
  const QImage shown = view().picture();
  key(Qt::Key_Z);
  EXPECT_EQ(view().picture(), shown);
  // The digits of the keypad are not the main keyboard's.
  const bool random = form().randomOrder();
  key(Qt::Key_R, Qt::KeypadModifier);
  EXPECT_NE(form().randomOrder(), random);
}

TEST_F(PictureBrowserViewTest, TheEllipseFollowsUAndTheWindowStepsOnly) {
  open(QStringLiteral("Animals"));
  key(Qt::Key_U);
  ASSERT_FALSE(form().rectRegion());
  const QSize size = form().size();
  EXPECT_EQ(form().mask().boundingRect(), QRect(3, 3, size.width() - 6, size.height() - 6));
  form().resize(size + QSize(50, 40));  // a border drag keeps the old ellipse
  EXPECT_EQ(form().mask().boundingRect(), QRect(3, 3, size.width() - 6, size.height() - 6));
  key(Qt::Key_W);
  const QSize wider = form().size();
  EXPECT_EQ(wider, QSize(qRound(size.width() * 1.1), qRound(size.height() * 1.1)));
  EXPECT_EQ(form().mask().boundingRect(), QRect(3, 3, wider.width() - 6, wider.height() - 6));
  key(Qt::Key_E);
  EXPECT_EQ(form().mask().boundingRect().size(), form().size() - QSize(6, 6));
  key(Qt::Key_U);
  EXPECT_TRUE(form().rectRegion());
  EXPECT_TRUE(form().mask().isEmpty());
}

TEST_F(PictureBrowserViewTest, AClickGivesTheMenuButtonTheFocusUnlessFullViewIsFrameless) {
  open(QStringLiteral("Animals"));
  QApplication::setActiveWindow(&form());
  auto* menuButton = form().findChild<QPushButton*>(QStringLiteral("Command2"));
  view().setFocus();
  QTest::mouseClick(form().findChild<QWidget*>(QStringLiteral("picScrollBox")), Qt::LeftButton);
  EXPECT_TRUE(menuButton->hasFocus());
  key(Qt::Key_A);  // full window: fullView without the frame
  view().setFocus();
  QTest::mouseClick(&view(), Qt::LeftButton);
  EXPECT_FALSE(menuButton->hasFocus());
}

}  // namespace

namespace {

// Presses the left button on `on` at `at`, then releases it over `over` at `to`.
void dragFromTo(QWidget& on, QPoint at, QWidget& over, QPoint to) {
  QMouseEvent press(QEvent::MouseButtonPress, at, on.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&on, &press);
  QMouseEvent move(QEvent::MouseMove, to, over.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&over, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, over.mapToGlobal(to), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&over, &release);
}

TEST_F(PictureBrowserViewTest, DraggingThePictureMovesItByWhereItIsDropped) {
  open(QStringLiteral("Animals"));  // a1, 300 x 200, at its own size in the box
  command("menu_图像保持不变");
  QWidget& box = *form().findChild<QWidget*>(QStringLiteral("picScrollBox"));
  const QPoint start = view().pos();
  const int hBar = bar("hscScroll").value();
  dragFromTo(view(), {10, 10}, view(), {30, 25});
  EXPECT_EQ(view().pos(), start + QPoint(20, 15)) << "dropped on itself";
  const QPoint moved = view().pos();
  dragFromTo(view(), {10, 10}, box, {2, 2});
  EXPECT_EQ(view().pos(), moved) << "dropped on the box outside the view";
  QWidget& label = *form().findChild<QWidget*>(QStringLiteral("Label2"));
  dragFromTo(view(), {10, 10}, label, {5, 5});
  const QPoint onWindow = label.mapTo(&form(), QPoint(5, 5));
  EXPECT_EQ(view().pos(), onWindow - QPoint(10, 10)) << "dropped on the window";
  EXPECT_EQ(bar("hscScroll").value(), hBar);
}

}  // namespace
