/*
 * Checks the picture box and the memory image cMemDC by reading single pixels back. A box is
 * tested as three layers: back colour, picture, and whatever is painted through hDC(). The tests
 * follow which layers survive a hide, a resize, Cls() or a new picture, comparing the widget on
 * the screen with image(). The cMemDC tests follow when its image is kept, replaced, handed over
 * or cannot be made.
 */
#include "toolkit/picture_box.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "tests/toolkit/picture_test_support.h"
#include "toolkit/c_mem_dc.h"
#include "toolkit/core/mod_gdiplus.h"

namespace {

using namespace picturetest;

// Opaque yellow. It has to differ from the back, inside and frame colours of the test pictures, or
// a drawn pixel could not be told from the layers beneath.
constexpr QRgb kDrawn = 0xffffff00;

// What the widget shows inside its frame.
QImage shown(toolkit::PictureBox& box) {
  // Grabbing only the contents rectangle puts (0, 0) at the first pixel inside the frame, and the
  // fixed format lets the result be compared directly with image().
  return box.grab(box.contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PictureBoxTest, ShowsBackColourPictureAndDrawingThatOutlastHideAndShow) {
  toolkit::PictureBox box;
  box.setFrameStyle(QFrame::Panel | QFrame::Sunken);
  box.setLineWidth(2);
  // The frame takes 2 pixels on each side, so 104 x 84 leaves 100 x 80 inside.
  box.resize(104, 84);
  box.setBackColor(kBackRef);
  box.setPicture(filledPicture(30, 20, kInside));
  box.show();
  EXPECT_EQ(box.innerWidth(), 100);
  EXPECT_EQ(box.innerHeight(), 80);

  QPainter* dc = box.hDC();
  ASSERT_NE(dc, nullptr);
  dc->fillRect(50, 40, 10, 10, QColor::fromRgb(kDrawn));
  box.Refresh();
  box.hide();
  box.show();
  // The picture covers 30 x 20 from the top left corner: (5, 5) lies on it, (40, 5) just beside it
  // on the back colour, and (55, 45) within the drawn square.
  QImage now = shown(box);
  ASSERT_EQ(now.size(), QSize(100, 80));
  EXPECT_EQ(now.pixel(5, 5), kInside);
  EXPECT_EQ(now.pixel(40, 5), kBack);
  EXPECT_EQ(now.pixel(55, 45), kDrawn);
  EXPECT_EQ(box.image(), now);

  box.resize(124, 84);  // a larger box keeps what was drawn
  EXPECT_EQ(shown(box).pixel(55, 45), kDrawn);
  EXPECT_EQ(shown(box).pixel(110, 5), kBack);

  // Cls() takes away the drawing only; picture and back colour are there again beneath it.
  box.Cls();
  now = shown(box);
  EXPECT_EQ(now.pixel(55, 45), kBack);
  EXPECT_EQ(now.pixel(5, 5), kInside);
}

TEST(PictureBoxTest, DrawingOnAPictureThatFillsTheBoxLeavesThePictureAsItWas) {
  toolkit::PictureBox box;
  box.setFrameStyle(QFrame::NoFrame);
  box.resize(40, 30);
  const QImage picture = filledPicture(40, 30, kInside);
  box.setPicture(picture);
  EXPECT_EQ(box.image(), picture);
  // The picture has exactly the size of the box, the case in which the box could share its pixels
  // with the drawing surface. Painting must not reach the stored picture.
  box.hDC()->fillRect(0, 0, 10, 10, QColor::fromRgb(kDrawn));
  EXPECT_EQ(box.picture(), picture);
  EXPECT_EQ(box.image().pixel(5, 5), kDrawn);
  // The drawing outlasts a resize; a new picture clears it.
  box.resize(50, 30);
  EXPECT_EQ(box.image().pixel(5, 5), kDrawn);
  box.setPicture(picture);
  EXPECT_EQ(box.image().pixel(5, 5), kInside);
}

TEST(PictureBoxTest, AutoSizeTakesThePictureSizeAndANewPictureClearsTheDrawing) {
  toolkit::PictureBox box;
  box.setFrameStyle(QFrame::Box | QFrame::Plain);
  box.resize(50, 50);
  box.show();
  box.hDC()->fillRect(0, 0, 50, 50, QColor::fromRgb(kDrawn));
  box.setAutoSize(true);
  EXPECT_EQ(box.size(), QSize(50, 50));  // no picture yet
  box.setPicture(filledPicture(70, 30, kInside));
  // This frame is one pixel wide, so a 70 x 30 picture makes the box 72 x 32.
  EXPECT_EQ(box.size(), QSize(72, 32));
  EXPECT_EQ(box.innerWidth(), 70);
  EXPECT_FALSE(holds(box.image(), kDrawn));
  box.setAutoSize(false);
  box.setPicture(filledPicture(200, 10, kInside));
  EXPECT_EQ(box.size(), QSize(72, 32));
}

// A box nothing was drawn on paints its back colour and picture as they
// are now, through any number of resizes and pictures, a half-transparent
// picture over the back colour.
TEST(PictureBoxTest, ABoxNeverDrawnOnShowsItsLatestPictureAndBackColourAtItsLatestSize) {
  toolkit::PictureBox box;
  box.setFrameStyle(QFrame::NoFrame);
  box.setBackColor(kBackRef);
  box.resize(60, 40);
  box.show();
  box.setPicture(filledPicture(60, 40, kInside));
  box.resize(90, 50);
  box.setPicture(QImage());
  QImage half(30, 20, QImage::Format_ARGB32);
  // White with no opacity: code that ignored the alpha channel would show white where the back
  // colour is expected.
  half.fill(qRgba(255, 255, 255, 0));
  box.setPicture(half);
  box.resize(80, 60);
  const QImage now = shown(box);
  ASSERT_EQ(now.size(), QSize(80, 60));
  EXPECT_EQ(now.pixel(5, 5), kBack) << "a transparent picture shows the back colour";
  EXPECT_EQ(now.pixel(70, 50), kBack);
  EXPECT_EQ(box.image(), now);

  box.setPicture(filledPicture(80, 60, kFrame));
  EXPECT_EQ(shown(box), filledPicture(80, 60, kFrame));
  box.hDC()->fillRect(0, 0, 4, 4, QColor::fromRgb(kDrawn));
  box.resize(90, 60);
  EXPECT_EQ(shown(box).pixel(2, 2), kDrawn) << "what is drawn outlasts the resize";
  // Column 85 lies in the strip added by growing from 80 to 90, which no picture covers.
  EXPECT_EQ(shown(box).pixel(85, 5), kBack);
}

TEST(PictureBoxTest, AlphaBlendFadesTheSourceOverTheDestinationsPicture) {
  toolkit::PictureBox source;
  toolkit::PictureBox destination;
  for (toolkit::PictureBox* box : {&source, &destination}) box->resize(40, 30);
  source.setPicture(filledPicture(40, 30, kInside));
  destination.setPicture(filledPicture(40, 30, kFrame));
  destination.hDC()->fillRect(0, 0, 5, 5, QColor::fromRgb(kDrawn));

  modGDIPlus::alphaBlendPic(source, destination, 0);
  // The yellow square is gone even at 0: the blend starts from the destination's picture and not
  // from what was drawn on it. For the same reason the step at 128 still mixes in the frame colour
  // after 255 had covered it.
  EXPECT_EQ(destination.image(), filledPicture(40, 30, kFrame));
  modGDIPlus::alphaBlendPic(source, destination, 255);
  EXPECT_EQ(destination.image(), filledPicture(40, 30, kInside));
  modGDIPlus::alphaBlendPic(source, destination, 128);
  const QColor half = QColor::fromRgb(destination.image().pixel(10, 10));
  // The tolerance leaves room for rounding, as 128 of 255 is not exactly half.
  EXPECT_NEAR(half.red(), 128, 2);
  EXPECT_NEAR(half.green(), 127, 2);
  EXPECT_EQ(destination.picture(), filledPicture(40, 30, kFrame));
}

TEST(MemDCTest, GrowsOnlyWhenAskedForMore) {
  cMemDC dc;
  EXPECT_EQ(dc.hDC(), nullptr);
  dc.setWidth(100);
  dc.setHeight(50);
  QImage* first = dc.hDC();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size(), QSize(100, 50));
  first->setPixel(90, 40, kDrawn);
  // Width() reports 60, yet the wider image stays, so the pixel at column 90 can still be read.
  // Pointers from hDC() hold only until growth replaces the image, which also loses its contents.
  dc.setWidth(60);  // smaller: the same image stays
  EXPECT_EQ(dc.Width(), 60);
  EXPECT_EQ(dc.hDC(), first);
  EXPECT_EQ(dc.hDC()->pixel(90, 40), kDrawn);
  dc.setWidth(120);
  EXPECT_EQ(dc.hDC()->size(), QSize(120, 50));
  EXPECT_NE(dc.hDC()->pixel(90, 40), kDrawn);

  dc.setMono(true);
  EXPECT_EQ(dc.hDC()->format(), QImage::Format_Mono);
  dc.setMono(false);
  EXPECT_EQ(dc.hDC()->format(), QImage::Format_RGB32);
}

TEST(MemDCTest, ExtractHandsTheImageOverAndInjectTakesOne) {
  cMemDC dc;
  dc.setWidth(20);
  dc.setHeight(10);
  dc.hDC()->fill(kDrawn);
  const QImage taken = dc.ExtractBitmap();
  EXPECT_EQ(taken.pixel(3, 3), kDrawn);
  // After the image is handed over, the next hDC() makes a fresh one instead of returning null.
  QImage* remade = dc.hDC();
  ASSERT_NE(remade, nullptr);
  EXPECT_NE(remade->pixel(3, 3), kDrawn);

  dc.InjectBitmap(filledPicture(300, 200, kInside));
  EXPECT_EQ(dc.Width(), 300);
  EXPECT_EQ(dc.Height(), 200);
  EXPECT_EQ(dc.hDC()->pixel(299, 199), kInside);
}

TEST(MemDCTest, AnImageThatCannotBeHadRaisesOutOfMemory) {
  cMemDC dc;
  // At four bytes a pixel this would take 40,000,000,000 bytes.
  dc.setWidth(100000);
  dc.setHeight(100000);
  try {
    dc.hDC();
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.code(), 7);
    EXPECT_EQ(e.description(), "Out of memory");
  }
  // The failure is raised once; asking again gives null. Injecting an image makes the object
  // usable again.
  EXPECT_EQ(dc.hDC(), nullptr);
  dc.setMono(true);
  dc.InjectBitmap(filledPicture(8, 8, kInside));
  EXPECT_EQ(dc.hDC()->size(), QSize(8, 8));
}

}  // namespace
