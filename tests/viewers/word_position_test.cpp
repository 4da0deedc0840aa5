#include "viewers/word_position.h"

#include <gtest/gtest.h>

#include <QPdfDocument>
#include <QScrollBar>

#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"
#include "tests/docview/docview_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::docview::OfficeFrame;

constexpr std::int32_t kPage = 65536;
constexpr int kPages = 6;

// Frames showing a document of six pages, as the Office frame shows a
// converted one.
class WordPositionTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_pdf = path(QStringLiteral("pages.pdf"));
    docviewtest::writePdf(m_pdf, kPages);
  }
  void show(OfficeFrame& frame) const {
    frame.resize(500, 400);
    frame.show();
    frame.pdfView()->loadFile(m_pdf);
  }
  static QScrollBar* scroll(OfficeFrame& frame) {
    return docviewtest::verticalScrollBar(*frame.pdfView());
  }
  // Where the top of `page` lies below the top of the view, in pixels.
  static int pageTopBelowView(OfficeFrame& frame, int page) {
    return frame.pdfView()->viewportPointOf(page, QPointF(0, 0)).y();
  }

  QString m_pdf;
};

TEST_F(WordPositionTest, APositionGivenIsThePlaceAtTheTopAndComesBackInAnotherFrame) {
  OfficeFrame frame;
  show(frame);
  EXPECT_EQ(Modtree3::getWordPos(frame), 0) << "a document opens at its start";
  ASSERT_GT(scroll(frame)->maximum(), 0);

  // Scrolled by the user to 100 pixels below the top of page 3.
  docviewtest::scrollBelowPageTop(*frame.pdfView(), 2, 100);
  ASSERT_EQ(pageTopBelowView(frame, 2), -100);
  const std::int32_t pos = Modtree3::getWordPos(frame);
  EXPECT_EQ(pos / kPage, 2);
  const double perPoint =
      (frame.pdfView()->viewportPointOf(2, QPointF(0, 200)).y() - pageTopBelowView(frame, 2)) /
      200.0;
  EXPECT_NEAR(pos % kPage, 100 / perPoint, 1);

  // The book opened again, in a new frame.
  OfficeFrame reopened;
  show(reopened);
  Modtree3::gotoWordPos(reopened, pos);
  EXPECT_NEAR(scroll(reopened)->value(), scroll(frame)->value(), 1);
  EXPECT_NEAR(pageTopBelowView(reopened, 2), -100, 1);
  EXPECT_EQ(Modtree3::getWordPos(reopened), pos);
}

TEST_F(WordPositionTest, PositionsGoToTheirPageAndPlaceOrTheNearestThereIs) {
  OfficeFrame frame;
  show(frame);
  const auto pageHeight =
      static_cast<std::int32_t>(frame.pdfView()->document()->pagePointSize(2).height());
  struct Case {
    const char* what;
    std::int32_t given;
    std::int32_t reached;
  };
  const Case cases[] = {
      {"the top of page 2", 1 * kPage, 1 * kPage},
      {"120 points down page 4", 3 * kPage + 120, 3 * kPage + 120},
      {"the last page", 5 * kPage + 40, 5 * kPage + 40},
      {"back to the start", 0, 0},
      {"a page beyond the last", 40 * kPage + 40, 5 * kPage + 40},
      {"a negative position", -5, 0},
      {"a height beyond the page's", 2 * kPage + 65535, 2 * kPage + pageHeight},
  };
  for (const Case& c : cases) {
    Modtree3::gotoWordPos(frame, c.given);
    EXPECT_NEAR(Modtree3::getWordPos(frame), c.reached, 1) << c.what;
  }
}

TEST_F(WordPositionTest, AViewScrolledIntoTheGapBetweenPagesIsAtTheNextPagesTop) {
  OfficeFrame frame;
  show(frame);
  const double firstHeight = frame.pdfView()->document()->pagePointSize(0).height();
  ASSERT_GT(pageTopBelowView(frame, 1),
            frame.pdfView()->viewportPointOf(0, QPointF(0, firstHeight)).y());
  docviewtest::scrollBelowPageTop(*frame.pdfView(), 1, -1);
  EXPECT_EQ(Modtree3::getWordPos(frame), 1 * kPage);
}

// A place given before the frame is laid out, as a window restores it
// while it loads, is where the view stands once shown; a new width scales
// the pages and keeps the place at the top.
TEST_F(WordPositionTest, ThePlaceHoldsWhileTheFrameIsLaidOutAndResized) {
  OfficeFrame frame;
  frame.resize(100, 60);
  frame.pdfView()->loadFile(m_pdf);
  Modtree3::gotoWordPos(frame, 4 * kPage + 200);
  EXPECT_EQ(Modtree3::getWordPos(frame), 4 * kPage + 200);
  frame.resize(500, 400);
  frame.show();
  EXPECT_EQ(Modtree3::getWordPos(frame), 4 * kPage + 200);
  const auto topOfPlace = [&] { return frame.pdfView()->viewportPointOf(4, QPointF(0, 200)).y(); };
  EXPECT_NEAR(topOfPlace(), 0, 1);

  frame.resize(800, 400);
  EXPECT_NEAR(topOfPlace(), 0, 1);
  frame.resize(300, 400);
  EXPECT_NEAR(topOfPlace(), 0, 1);
  EXPECT_EQ(Modtree3::getWordPos(frame), 4 * kPage + 200);
}

// Without a document there is no place to go to or to read.
TEST_F(WordPositionTest, AFrameShowingNothingStaysAtZero) {
  OfficeFrame frame;
  frame.resize(500, 400);
  frame.show();
  Modtree3::gotoWordPos(frame, 3 * kPage + 10);
  EXPECT_EQ(Modtree3::getWordPos(frame), 0);
  EXPECT_EQ(scroll(frame)->value(), 0);
}

}  // namespace
