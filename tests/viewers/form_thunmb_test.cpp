/*
 * Builds a small picture library, shows the thumbnail window on one of its classes and compares
 * cell geometry, selection, scrolling and messages with worked pixel values. The fixture fixes the
 * cell size at 60 and the canvas width, so positions follow from arithmetic alone. Layout happens
 * when the window is shown, while the pictures arrive later; tests that look at pixmaps must first
 * call fillAllPictures() or run the event loop. The cell size is a global that the slider changes,
 * so it is saved and restored around each test.
 */
#include "viewers/form_thunmb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <memory>

#include "foundation/mod_ini.h"
#include "platform/widgets/window_id.h"
#include "tests/viewers/picture_library.h"

namespace {

using viewers::FormThunmb;
using viewers::ThumbImage;
using viewertest::wheel;

// Delivered synchronously, so the handlers have run when this returns. A release still names its
// button but reports none as held down, as Qt does for a real one.
void sendMouse(QWidget& target, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
  const QPointF at(5, 5);
  QMouseEvent event(type, at, target.mapToGlobal(at), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
  QApplication::sendEvent(&target, &event);
}

void click(QWidget& target) {
  sendMouse(target, QEvent::MouseButtonPress);
  sendMouse(target, QEvent::MouseButtonRelease);
}

// Follows the order in which Qt reports a real double click: the first click is complete before
// the double-click event, so the window's single-click handling runs first.
void doubleClick(QWidget& target) {
  click(target);
  sendMouse(target, QEvent::MouseButtonDblClick);
  sendMouse(target, QEvent::MouseButtonRelease);
}

class FormThunmbTest : public viewertest::PictureLibraryTest {
 protected:
  void SetUp() override {
    PictureLibraryTest::SetUp();
    m_savedWidth = Modini::thumbWidth;
    Modini::thumbWidth = 60;
    cls = addClass(1, QStringLiteral("Photos"));
  }
  void TearDown() override {
    // The window holds a pointer to the base fixture's store, so it has to go before the base
    // tears that down.
    form.reset();
    Modini::thumbWidth = m_savedWidth;
    PictureLibraryTest::TearDown();
  }

  // Titles count from p1, so after one call ids[k] belongs to the title p(k+1). A second call
  // starts at p1 again and appends to ids.
  void addPictures(int n) {
    for (int i = 1; i <= n; ++i) ids.push_back(addPicture(cls, QStringLiteral("p%1").arg(i)));
  }

  // The window shown on class `id` with a canvas `canvasWidth` pixels wide.
  FormThunmb& open(qint32 id, int canvasWidth = 400, int height = 300, qint32 nrid = 0) {
    form = std::make_unique<FormThunmb>();
    // Library, class, chosen picture and owner are set before show(), because showing the window
    // lays out the cells from them.
    form->setPicLib(&store);
    form->setInitID(id);
    form->setNRID(nrid);
    form->setOwnerID(77);
    const int bar = bar_width();
    // The scroll bar's width depends on the style, so it is measured and added; with the 2 extra
    // pixels the canvas comes out at exactly canvasWidth, which the first test checks.
    form->resize(canvasWidth + bar + 2, height);
    form->show();
    return *form;
  }
  int bar_width() const { return QScrollBar(Qt::Vertical).sizeHint().width(); }

  QWidget& canvas() { return *form->findChild<QWidget*>(QStringLiteral("Picture1")); }
  // Cells are found by object name, counted from 0. The result is null past the last cell, which
  // tests use to find the end.
  ThumbImage* image(int k) {
    return form->findChild<ThumbImage*>(QStringLiteral("Image1(%1)").arg(k));
  }
  QWidget& ring() { return *form->findChild<QWidget*>(QStringLiteral("Shape1")); }
  QScrollBar& bar() { return *form->findChild<QScrollBar*>(QStringLiteral("vscScroll")); }
  QSlider& slider() { return *form->findChild<QSlider*>(QStringLiteral("Slider2")); }

  qint32 cls = 0;
  std::vector<qint32> ids;
  std::unique_ptr<FormThunmb> form;

 private:
  std::int32_t m_savedWidth = 0;
};

// Six cells of 60 take 360 of the 400 pixels and a seventh would need 420, so picture 6 starts the
// second row at (2, 62). Each image is 58 wide, leaving 2 pixels between neighbours: image 1
// starts at 2 + 60 = 62.
TEST_F(FormThunmbTest, SevenPicturesInSixColumnsOfSixtyPixels) {
  addPictures(7);
  open(cls);
  EXPECT_EQ(canvas().width(), 400);
  EXPECT_EQ(canvas().height(), 134);
  // The pictures are decoded off the window thread: the layout returns
  // before any has come, and each is placed as it arrives.
  EXPECT_EQ(form->pendingPictures(), 7);
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(image(k)->pixmap().isNull()) << k;
  form->fillAllPictures();
  for (int k = 0; k < 7; ++k) {
    ThumbImage* thumb = image(k);
    ASSERT_NE(thumb, nullptr) << k;
    const QRect expected = k < 6 ? QRect(2 + 60 * k, 2, 58, 58) : QRect(2, 62, 58, 58);
    EXPECT_EQ(thumb->geometry(), expected) << k;
    EXPECT_EQ(thumb->toolTip(), QStringLiteral("p%1").arg(k + 1));
    EXPECT_EQ(thumb->tag(), QString::number(ids[k]));
    EXPECT_TRUE(thumb->isVisible());
    EXPECT_EQ(thumb->pixmap().size(), QSize(58, 58)) << k;
  }
  EXPECT_EQ(image(7), nullptr);
  EXPECT_EQ(form->pendingPictures(), 0);
  EXPECT_FALSE(ring().isVisible());
  EXPECT_EQ(form->selectID(), 0);
}

// Six pictures fill the first row exactly, yet the canvas is as high as with seven.
TEST_F(FormThunmbTest, SixPicturesKeepTheHeightOfASecondRow) {
  addPictures(6);
  open(cls);
  EXPECT_EQ(canvas().height(), 134);
}

TEST_F(FormThunmbTest, TheOpenersPictureIsRingedAndIsTheResultWithoutAClick) {
  addPictures(7);
  open(cls, 400, 300, 0);
  EXPECT_FALSE(ring().isVisible());
  form.reset();
  open(cls, 400, 300, ids[2]);
  EXPECT_TRUE(ring().isVisible());
  // Centred on the image at (122, 2): (58 - 57) / 2 and (58 - 45) / 2 round to even.
  EXPECT_EQ(ring().pos(), QPoint(122, 8));
  // Closing without any click must leave the picture passed to setNRID as the result.
  form->close();
  EXPECT_EQ(form->selectID(), ids[2]);
}

TEST_F(FormThunmbTest, ClickShowsTheTitleAndDoubleClickRaisesShowBookIDWithTheWindowOpen) {
  addPictures(7);
  open(cls);
  click(*image(4));
  EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("p5"));
  EXPECT_EQ(form->selectID(), ids[4]);
  // Image 4 starts at 2 + 60 * 4 = 242; the ring is centred on it with the same rounding, 0 across
  // and 6 down.
  EXPECT_EQ(ring().pos(), QPoint(242, 8));

  std::vector<std::pair<qint32, qint32>> raised;
  auto sub = form->showBookID.subscribe([&](qint32 hwnd, qint32 id, bool& handled) {
    raised.emplace_back(hwnd, id);
    handled = true;
  });
  doubleClick(*image(6));
  // One event for the whole double click: the single click inside it selects but does not raise
  // showBookID. The 77 is the owner id given in open().
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0], std::make_pair(77, ids[6]));
  EXPECT_EQ(form->selectID(), ids[6]);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(FormThunmbTest, SliderActsOnAReleaseAtAnotherSizeOnly) {
  addPictures(30);
  open(cls, 400, 200, 0);
  click(*image(3));
  const QPoint ringAt = ring().pos();
  // A scroll position other than 0 makes a new layout visible, since laying out again returns the
  // bar to 0.
  bar().setValue(20);

  slider().setValue(60);
  sendMouse(slider(), QEvent::MouseButtonRelease);
  EXPECT_EQ(bar().value(), 20) << "the same size lays nothing out";

  slider().setValue(80);  // a key move: no layout yet
  EXPECT_EQ(image(0)->width(), 58);
  sendMouse(slider(), QEvent::MouseButtonRelease);
  EXPECT_EQ(Modini::thumbWidth, 80);
  EXPECT_EQ(bar().value(), 0);
  EXPECT_EQ(image(1)->geometry(), QRect(82, 2, 78, 78));
  // The new layout does not move the ring, although the images have shifted: image 1 went from x =
  // 62 to x = 82.
  EXPECT_EQ(ring().pos(), ringAt);
  form->fillAllPictures();
  for (int k = 0; k < 30; ++k) EXPECT_EQ(image(k)->pixmap().size(), QSize(78, 78)) << k;
}

TEST_F(FormThunmbTest, WheelMovesALargeChangeAndIsRefusedPastTheEnds) {
  addPictures(60);
  open(cls, 400, 200);
  // The steps below need room: two moves of 30 must fit before the end is reached.
  ASSERT_GT(bar().maximum(), 60);
  EXPECT_EQ(bar().pageStep(), 30);
  EXPECT_EQ(bar().singleStep(), 13);
  wheel(*form, 120);
  EXPECT_EQ(bar().value(), 0);
  wheel(*form, -120);
  EXPECT_EQ(bar().value(), 30);
  const int top = canvas().y();
  wheel(*form, 120);
  EXPECT_EQ(bar().value(), 0);
  // Scrolling down moves the canvas up, so going back from 30 to 0 raises its y by 30.
  EXPECT_EQ(canvas().y(), top + 30);
  // From 29 before the end a step of 30 would overshoot by 1. It is refused whole, not shortened
  // to the end.
  bar().setValue(bar().maximum() - 29);
  wheel(*form, -120);
  EXPECT_EQ(bar().value(), bar().maximum() - 29);
}

TEST_F(FormThunmbTest, CellsOutOfViewFillFromTheEventLoopAndOnScrolling) {
  addPictures(60);
  open(cls, 400, 200);
  ASSERT_GT(form->pendingPictures(), 0);
  // Scrolled to the end, the last cells are decoded before those between.
  bar().setValue(bar().maximum());
  while (image(59)->pixmap().isNull()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // The last cell was filled while others still waited, which shows that the cells in view go
  // first.
  EXPECT_GT(form->pendingPictures(), 0);
  form->fillAllPictures();
  EXPECT_EQ(form->pendingPictures(), 0);
  for (int k = 0; k < 60; ++k) EXPECT_EQ(image(k)->pixmap().size(), QSize(58, 58)) << k;
}

TEST_F(FormThunmbTest, ADamagedPictureLeavesItsCellEmptyWithItsTitle) {
  addPictures(1);
  // The bytes begin like a JPEG but cannot be decoded. The length 12 is the two marker bytes plus
  // ten characters of text.
  ids.push_back(addBytes(cls, QStringLiteral("broken"), QByteArray("\xff\xd8not a jpeg", 12)));
  addPictures(1);
  open(cls);
  form->fillAllPictures();
  EXPECT_TRUE(image(1)->pixmap().isNull());
  EXPECT_EQ(image(1)->toolTip(), QStringLiteral("broken"));
  EXPECT_EQ(image(1)->tag(), QString::number(ids[1]));
  EXPECT_EQ(image(2)->pixmap().size(), QSize(58, 58));
}

// Read off the window thread, a book whose bytes no longer match their
// checksum is said to be damaged once, and its cell stays empty.
TEST_F(FormThunmbTest, APictureFailingItsChecksumIsReportedOnce) {
  addPictures(3);
  // The random blob keeps the old length, so the book differs from its checksum in content and not
  // in size. ids[1] is the book titled p2.
  store.myDB().execute("UPDATE nr SET nr = randomblob(length(nr)), zed = 0 WHERE id = ?", {ids[1]});
  std::vector<QString> messages;
  auto subscription = store.showMsg.subscribe(
      [&](qint32, const QString& text, bool&) { messages.push_back(text); });
  open(cls);
  form->fillAllPictures();
  EXPECT_EQ(image(0)->pixmap().size(), QSize(58, 58));
  EXPECT_TRUE(image(1)->pixmap().isNull());
  EXPECT_EQ(image(2)->pixmap().size(), QSize(58, 58));
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("p2 is damaged (checksum mismatch).")});
}

TEST_F(FormThunmbTest, PicturesUnderALockedSubClassAreLeftOutAndReported) {
  addPictures(2);
  const qint32 sub = addClass(cls, QStringLiteral("Private"));
  addPicture(sub, QStringLiteral("secret"));
  addPicture(sub, QStringLiteral("secret2"));
  const qint32 open_ = addClass(cls, QStringLiteral("Open"));
  addPicture(open_, QStringLiteral("shown"));
  lock(sub, QStringLiteral("pw"));
  std::vector<QString> messages;
  // Subscribed before open(), because the report is raised while the window lays out its cells.
  auto sub1 = store.showMsg.subscribe(
      [&](qint32, const QString& text, bool&) { messages.push_back(text); });
  open(0);
  std::vector<QString> titles;
  // Ends at the first cell that is missing or hidden, so a gap before a visible cell would shorten
  // the list and fail the comparison.
  for (int k = 0; image(k) && image(k)->isVisible(); ++k) titles.push_back(image(k)->toolTip());
  EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("p1"), QStringLiteral("p2"),
                                          QStringLiteral("shown")}));
  EXPECT_EQ(messages,
            std::vector<QString>{QStringLiteral("2 pictures under a locked class were left out.")});
}

}  // namespace
