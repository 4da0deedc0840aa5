/*
 * Drives the toolkit's drag-and-drop with mouse events sent straight to widgets, so no real
 * pointer is needed. A drag starts with beginDrag, follows moves through its outline and ends at a
 * release, at Esc or by cancelDrag. The drag state lives behind free functions and not in the
 * fixture, so it would outlast a test that did not end it. The site's handler records its drops in
 * the fixture, where the tests read them back.
 */
#include "toolkit/control_drag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <optional>

namespace {

namespace drag = toolkit::drag;

struct Drop {
  QWidget* source;
  QPoint point;
};

// A form with a bar on the left and, on the right, a site holding a part of
// its own and an inner site that takes drops and ignores them.
class ControlDragTest : public ::testing::Test {
 public:
  void SetUp() override {
    form.setGeometry(100, 100, 400, 300);
    bar.setGeometry(100, 0, 6, 300);
    site.setGeometry(200, 0, 200, 300);
    // The part sits at the site's origin, so a point in it has the same coordinates in the site.
    part.setGeometry(0, 0, 50, 50);
    deaf.setGeometry(100, 100, 50, 50);
    drag::setTag(bar, "splitter");
    drag::setDropHandler(site, [this](QWidget& source, const QPoint& point) {
      drops.push_back({&source, point});
      // Notes that the drag is still on while the handler runs; it is over once the release has
      // been handled.
      stillDragging = drag::draggedControl() == &source;
    });
    // An empty handler still claims the release: it must not pass on to the site around this
    // widget.
    drag::setDropHandler(deaf, {});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // Runs before the widgets are destroyed, so no drag is left pointing at one of them, even after
  // a failed assertion.
  void TearDown() override { drag::cancelDrag(); }

  QPoint global(QWidget& w, QPoint p) { return w.mapToGlobal(p); }
  void moveTo(QWidget& over, QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, global(over, p), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&over, &move);
  }
  void releaseOver(QWidget& over, QPoint p) {
    QMouseEvent release(QEvent::MouseButtonRelease, p, global(over, p), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&over, &release);
  }

  // Declared before its children so that it is destroyed after them; otherwise it would try to
  // delete members of this fixture.
  QWidget form;
  QWidget bar{&form};
  QWidget site{&form};
  QWidget part{&site};
  QWidget deaf{&site};
  std::vector<Drop> drops;
  bool stillDragging = false;
};

TEST_F(ControlDragTest, OutlineFollowsAndTheSiteUnderThePointerGetsTheDrop) {
  drag::beginDrag(bar, QPoint(3, 10));
  EXPECT_EQ(drag::draggedControl(), &bar);
  EXPECT_EQ(drag::outline(), QRect(100, 0, 6, 300));
  moveTo(form, QPoint(243, 40));
  // The grab point stays under the pointer: 243 - 3 = 240 and 40 - 10 = 30.
  EXPECT_EQ(drag::outline().topLeft(), QPoint(240, 30));

  // A release over a part of the site is the site's, in the site's pixels.
  releaseOver(part, QPoint(20, 30));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].source, &bar);
  EXPECT_EQ(drops[0].point, QPoint(20, 30));
  EXPECT_EQ(drag::tagOf(*drops[0].source), "splitter");
  EXPECT_TRUE(stillDragging);
  EXPECT_EQ(drag::draggedControl(), nullptr);
  EXPECT_EQ(drag::outline(), QRect());
}

TEST_F(ControlDragTest, DropsElsewhereOrCancelledEndTheDragWithoutADrop) {
  const struct {
    const char* name;
    std::function<void(ControlDragTest&)> end;
  } cases[] = {
      {"on a site that ignores drops",
       [](ControlDragTest& t) {
         t.releaseOver(t.deaf, {5, 5});
       }},
      {"on no site",
       [](ControlDragTest& t) {
         t.releaseOver(t.form, {20, 20});
       }},
      {"Esc", [](ControlDragTest& t) { QTest::keyClick(&t.form, Qt::Key_Escape); }},
      {"cancelled", [](ControlDragTest&) { drag::cancelDrag(); }},
  };
  // The drops are not cleared between cases, so a stray one fails the later cases too.
  for (const auto& c : cases) {
    drag::beginDrag(bar, QPoint(0, 0));
    c.end(*this);
    EXPECT_EQ(drag::draggedControl(), nullptr) << c.name;
    // Without a drag, a release goes where it always goes.
    releaseOver(site, QPoint(5, 5));
    EXPECT_TRUE(drops.empty()) << c.name;
  }
}

TEST_F(ControlDragTest, AHandlerMayEndTheDragOrBeginAnother) {
  drag::setDropHandler(site, [](QWidget&, const QPoint&) { drag::cancelDrag(); });
  drag::beginDrag(bar, QPoint(0, 0));
  releaseOver(site, QPoint(5, 5));
  EXPECT_EQ(drag::draggedControl(), nullptr);

  // The end of the first drag must not wipe out the one begun inside its handler.
  drag::setDropHandler(site, [this](QWidget&, const QPoint&) { drag::beginDrag(part, {}); });
  drag::beginDrag(bar, QPoint(0, 0));
  releaseOver(site, QPoint(5, 5));
  EXPECT_EQ(drag::draggedControl(), &part);
}

}  // namespace
