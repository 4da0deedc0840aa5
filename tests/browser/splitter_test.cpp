#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "foundation/mod_ui_log.h"
#include "platform/widgets/window_id.h"
#include "tests/browser/library_fixture.h"
#include "toolkit/control_drag.h"
#include "toolkit/picture_box.h"
#include "viewers/c_media_show.h"

namespace browser {

namespace {

using browsertest::BrowserLibraryTest;
namespace drag = toolkit::drag;

// Where the splitter is grabbed in the drags below, its own pixels.
constexpr int kGrab = 4;

// The browser on Books.ebl, shown, with the splitter driven through the
// window as the platform sends the mouse.
class SplitterTest : public BrowserLibraryTest {
 protected:
  void SetUp() override {
    BrowserLibraryTest::SetUp();
    startOn({makeLibrary()});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    platform::ui::pumpMessages();
  }
  void TearDown() override {
    drag::cancelDrag();
    BrowserLibraryTest::TearDown();
  }

  QWidget* splitter() const { return child(QStringLiteral("CommResize")); }
  QWidget* pane() const { return child(QStringLiteral("Pictvw1")); }
  QWidget* surface() const { return form->centralWidget(); }
  QWidget* picture() const {
    return form->bookView().viewer()->getControl(QStringLiteral("picture1"));
  }
  int treeWidth() const { return pane()->width(); }
  // The window's point of `p` in `w`.
  QPoint at(QWidget* w, QPoint p) const { return w->mapTo(form.get(), p); }
  // The limit right of the tree pane for a drop on a list or the background.
  double rightLimit() const {
    return surface()->width() - pane()->x() - form->splitter().comResizeMinWidth();
  }
  // The window x at which a drop gives the tree pane `width`.
  int dropXFor(int width) const { return splitter()->x() + kGrab + width - treeWidth(); }

  void press(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(form->windowHandle(), button, {}, at(w, p));
  }
  // Grabs the splitter at kGrab, moves over `over` and releases at `p`.
  void dragSplitterTo(QWidget* over, QPoint p) {
    press(splitter(), QPoint(kGrab, 20));
    QTest::mouseMove(form->windowHandle(), at(over, p));
    QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, at(over, p));
    platform::ui::pumpMessages();
  }
  // Drags the splitter to window x `x` over `over`, at half its height.
  void dragSplitterToWindowX(QWidget* over, int x) {
    const QPoint inOver = over->mapFrom(form.get(), QPoint(x, 0));
    dragSplitterTo(over, QPoint(inOver.x(), over->height() / 2));
  }
  bool sizingPointer() const {
    return form->testAttribute(Qt::WA_SetCursor) && form->cursor().shape() == Qt::SizeHorCursor;
  }
};

TEST_F(SplitterTest, ALeftPressBeginsTheDragAndItsReleaseGivesThePointerBack) {
  press(splitter(), QPoint(3, 30), Qt::RightButton);
  EXPECT_EQ(drag::draggedControl(), nullptr);
  QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, at(splitter(), QPoint(3, 30)));

  QTest::mouseMove(form->windowHandle(), at(splitter(), QPoint(6, 30)));
  EXPECT_TRUE(sizingPointer());
  press(splitter(), QPoint(6, 30));
  EXPECT_EQ(drag::draggedControl(), splitter());
  EXPECT_EQ(form->splitter().grabPoint().x(), 6.0);
  EXPECT_EQ(form->bookView().viewer()->oldxx(), 6.0f);
  // Released over the status bar, which handles no mouse of its own.
  QWidget* bar = child(QStringLiteral("StatusBar1"));
  QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, at(bar, QPoint(20, 5)));
  EXPECT_EQ(drag::draggedControl(), nullptr);
  EXPECT_FALSE(sizingPointer());
}

// Each drop at the limit of its target and one pixel inside it; a refused
// drop leaves the splitter where it was and ends the drag all the same.
TEST_F(SplitterTest, EachPaneTakesTheDropOnlyWithinItsLimit) {
  const int start = treeWidth();
  // The drops lay the window out with the status texts they bring: the
  // status row keeps its place and height.
  QWidget* fullScreen = child(QStringLiteral("Command4"));
  const QRect fullScreenAt = fullScreen->geometry();
  const int minWidth = qRound(form->splitter().comResizeMinWidth());
  // On the tree: wider than comResizeMinWidth.
  dragSplitterToWindowX(form->treePane().tree(), dropXFor(minWidth));
  EXPECT_EQ(treeWidth(), start);
  EXPECT_EQ(drag::draggedControl(), nullptr);
  dragSplitterToWindowX(form->treePane().tree(), dropXFor(minWidth + 1));
  EXPECT_EQ(treeWidth(), minWidth + 1);
  EXPECT_EQ(splitter()->x(), pane()->width() - 2);

  // The background, with no pane shown, and a list: below the right limit.
  ASSERT_FALSE(bookList()->isVisible());
  const int limit = qRound(rightLimit());
  dragSplitterToWindowX(surface(), dropXFor(limit));
  EXPECT_EQ(treeWidth(), minWidth + 1);
  dragSplitterToWindowX(surface(), dropXFor(limit - 1));
  EXPECT_EQ(treeWidth(), limit - 1);

  dragSplitterToWindowX(form->treePane().tree(), dropXFor(200));
  ASSERT_EQ(treeWidth(), 200);
  click(browsertest::kClassA);
  ASSERT_TRUE(bookList()->isVisible());
  dragSplitterToWindowX(bookList(), dropXFor(limit));
  EXPECT_EQ(treeWidth(), 200);
  dragSplitterToWindowX(bookList(), dropXFor(limit - 1));
  EXPECT_EQ(treeWidth(), limit - 1);
  EXPECT_EQ(bookList()->x(), splitter()->x() + splitter()->width() - 1);
  EXPECT_EQ(fullScreen->geometry(), fullScreenAt);
}

// The picture and the viewers take any drop that leaves the tree pane
// wider than 30 pixels, past the lists' limit too; below that, the right
// limit (less 100 for a viewer) decides.
TEST_F(SplitterTest, ThePictureAndTheViewersTakeWhatLeavesTheTreeWiderThan30) {
  click(browsertest::kPicture);
  ASSERT_TRUE(picture()->isVisible());
  const int limit = qRound(rightLimit());
  dragSplitterToWindowX(picture(), dropXFor(limit + 5));
  EXPECT_EQ(treeWidth(), limit + 5);

  dragSplitterToWindowX(form->treePane().tree(), dropXFor(200));
  click(browsertest::kClassA);
  click(browsertest::kUtf8Book);
  ASSERT_TRUE(text()->isVisible());
  dragSplitterToWindowX(text(), dropXFor(300));
  EXPECT_EQ(treeWidth(), 300);
  EXPECT_EQ(drag::draggedControl(), nullptr);

  // Right limits of 20 (the picture) and 120 (a viewer, less 100): new
  // widths of 20 to 30 refused, one pixel either side taken.
  const int width = treeWidth();
  struct Case {
    bool viewer;
    int newWidth;
    bool moves;
  };
  const Case cases[] = {
      {false, 19, true}, {false, 20, false}, {false, 30, false}, {false, 31, true},
      {true, 19, true},  {true, 20, false},  {true, 30, false},  {true, 31, true},
  };
  for (const Case& c : cases) {
    const int limit = c.viewer ? 120 : 20;
    form->splitter().setComResizeMinWidth(
        static_cast<float>(surface()->width() - pane()->x() - limit));
    pane()->resize(width, pane()->height());
    splitter()->move(width - 2, splitter()->y());
    form->CommResize_MouseDown(1, 0, kGrab, 5);
    drag::cancelDrag();
    const int xx = c.newWidth - width;
    if (c.viewer) {
      bool handled = false;
      form->cmedia_resize(platform::ui::windowId(surface()), xx, handled);
      EXPECT_TRUE(handled);
    } else {
      const QPoint dropped = picture()->mapFrom(surface(), QPoint(splitter()->x() + kGrab + xx, 5));
      form->Picture1_DragDrop(*splitter(), dropped.x(), dropped.y());
    }
    EXPECT_EQ(treeWidth(), c.moves ? c.newWidth : width)
        << c.newWidth << (c.viewer ? " on a viewer" : " on the picture");
  }
}

TEST_F(SplitterTest, TheViewerEventsOfAnotherWindowAreLeftAlone) {
  const int start = treeWidth();
  const qint32 own = platform::ui::windowId(surface());
  bool handled = false;
  form->bookView().viewer()->resize.raise(own + 1000, 50, handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(treeWidth(), start);
  form->bookView().viewer()->resize.raise(own, 50, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(treeWidth(), start + 50);

  handled = false;
  form->bookView().viewer()->showMsg.raise(own + 1000, QStringLiteral("not ours"), handled);
  EXPECT_FALSE(handled);
  EXPECT_NE(form->statusRow().panelText(1), QStringLiteral("not ours"));
  form->bookView().viewer()->showMsg.raise(own, QStringLiteral("ours"), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("ours"));
}

TEST_F(SplitterTest, AReleaseOverABarMovesNothing) {
  auto* toolbar = child<QToolBar>(QStringLiteral("Toolbar1"));
  toolbar->show();
  form->Form_Resize();
  platform::ui::pumpMessages();
  const int start = treeWidth();
  QWidget* bars[] = {toolbar, child(QStringLiteral("StatusBar1")), child(QStringLiteral("PicBar")),
                     child(QStringLiteral("Combo4"))};
  for (QWidget* bar : bars) {
    dragSplitterTo(bar, QPoint(bar->width() - 30, bar->height() / 2));
    EXPECT_EQ(treeWidth(), start) << bar->objectName().toStdString();
    EXPECT_EQ(drag::draggedControl(), nullptr);
  }
}

TEST_F(SplitterTest, TheBackgroundShowsTheSizingPointerNearTheSplitterAndTheListsDoNot) {
  const int centre = splitter()->x() + splitter()->width() / 2;
  const int y = pane()->y() + 40;
  const QPoint near(centre + 9, y);
  ASSERT_EQ(surface()->childAt(near), nullptr);
  form->Form_MouseMove(near.x(), near.y());
  EXPECT_TRUE(sizingPointer());
  form->Form_MouseMove(centre + 10, y);
  EXPECT_FALSE(sizingPointer());
  form->Form_MouseMove(near.x(), pane()->y());
  EXPECT_FALSE(sizingPointer());

  QTest::mouseMove(form->windowHandle(), at(surface(), near));
  EXPECT_TRUE(sizingPointer());
  click(browsertest::kClassA);
  QTest::mouseMove(form->windowHandle(), at(bookList(), QPoint(100, 100)));
  EXPECT_FALSE(sizingPointer());
}

}  // namespace

}  // namespace browser
