// The picture browser's shows: the slide show, the blinds and the fade, and
// the eight animated shows. Each runs as a loop inside the command that
// started it, letting window messages run between frames, so commands (a
// stop, another show) run inside it; it ends when it finds showRunning clear.
// Frames are paced by the clock, and no frame is drawn while the window is
// hidden or minimised.
#include <QPointer>
#include <QScrollBar>
#include <QSlider>
#include <exception>

#include "foundation/mod_public_random.h"
#include "platform/window_services/clock.h"
#include "platform/window_services/pump.h"
#include "store/library.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/picture_box.h"
#include "viewers/picture_browser.h"

namespace viewers {

namespace {

constexpr int kFullOpacity = 255;
// Handed to showWait after a whole fade cycle, where a single blend hands over 1.
constexpr std::int32_t kFadeRestPasses = 300;
// Kinds 6 and 7 let messages run after this many frames.
constexpr int kStripFramesPerRun = 11;
// The strip keeps this many pictures: whenever the first is dropped, one is appended.
constexpr int kStripPictures = 3;
constexpr int kFirstZoomSize = 5;
constexpr int kMoveStart = 10;  // kinds 3 and 5 start with this much in view
constexpr std::int64_t kFramesPerSecond = 60;
// Rounded up: (1000 + 59) / 60 gives 17 ms, where plain division would give 16 and run slightly
// faster than 60 frames a second.
constexpr std::int64_t kFrameMs = (1000 + kFramesPerSecond - 1) / kFramesPerSecond;
// How long a hidden show rests between two looks at its messages and its
// window: long enough to cost next to nothing, short enough that the
// program's other windows still answer at once.
constexpr std::int64_t kHiddenRestMs = 50;

void logShowError(const char* show, const std::exception& error) {
  qWarning("%s: %s", show, error.what());
}

}  // namespace

// Shows can nest, because a command may arrive through the messages a running show lets in. The
// depth counts the commands still on the stack, and a pending release waits until it is back at
// zero.
Formtree图像浏览::ShowScope::ShowScope(Formtree图像浏览& form) : m_form(form) {
  ++m_form.m_showDepth;
}

Formtree图像浏览::ShowScope::~ShowScope() {
  // A release asked for during the show takes effect once the outermost
  // command has returned.
  if (--m_form.m_showDepth == 0 && m_form.m_releasePending) m_form.deleteLater();
}

// Lets waiting messages run and reports whether the window outlived them. After false the caller
// must return without touching a member.
bool Formtree图像浏览::pumpShow() {
  const QPointer<Formtree图像浏览> self(this);
  platform::ui::pumpMessages();
  return !self.isNull();
}

// Returns at once when the window can be seen or no show is running. True means only that the
// window still exists: a stop also ends the wait, and the caller's loop has to test m_showRunning
// itself.
bool Formtree图像浏览::restWhileHidden() {
  const QPointer<Formtree图像浏览> self(this);
  const auto watched = [this] { return isVisible() && !isMinimized(); };
  // The order of the tests matters: the pointer comes first because the other two read the window.
  while (self && m_showRunning && !watched()) {
    platform::ui::clock().idle(kHiddenRestMs);
    platform::ui::pumpMessages();
  }
  return !self.isNull();
}

// A frame late by more than one frame's time is not made up with a burst of
// frames: the pace starts again from now.
bool Formtree图像浏览::paceFrame() {
  const QPointer<Formtree图像浏览> self(this);
  platform::ui::Clock& clock = platform::ui::clock();
  // The clamp limits how far the deadline can lag. With a deadline of 1000 and the clock at 1005
  // the next is 1017, a wait of 12 ms; with the clock at 1100 it is 1083 + 17 = 1100, so the frame
  // is due now and the lost ones are dropped.
  m_nextFrameMs = std::max(m_nextFrameMs, clock.nowMs() - kFrameMs) + kFrameMs;
  // The wait is cut short when the window goes or the show is stopped, so a stop need not sit out
  // the frame.
  platform::ui::waitPumping(m_nextFrameMs - clock.nowMs(), [&] { return !self || !m_showRunning; });
  if (!self || !restWhileHidden()) return false;
  // Time spent hidden is not owed: a deadline of 1017 becomes 5000 if the window is seen again at
  // 5000, and the next frame is due about 5017.
  m_nextFrameMs = std::max(m_nextFrameMs, clock.nowMs());
  return true;
}

// Reports a finished frame to the hook if one is set. The value differs by show: a picture number,
// a row, an opacity or an offset.
void Formtree图像浏览::frameDone(std::int32_t value) {
  if (m_frameHook) m_frameHook(value);
}

void Formtree图像浏览::setCaptionOfShow(std::int32_t position) {
  // In full view the title is left alone. Otherwise it reads like "图库浏览    3/120", the total being
  // the scroll bar's maximum.
  if (!m_fullView)
    setWindowTitle(QStringLiteral("图库浏览    ") + QString::number(position) + QLatin1Char('/') +
                   QString::number(m_HScroll1->maximum()));
}

// Reads the picture at a position counted from 1; slot 0 of m_picIDs is never used, so the last
// valid position is size - 1. No library, a position out of range and a failed read all give 0 and
// empty bytes.
std::int32_t Formtree图像浏览::loadPictureBytes(std::int32_t position, QByteArray& bytes) {
  bytes.clear();
  if (!m_cbook || position < 1 || static_cast<size_t>(position) >= m_picIDs.size()) return 0;
  // The current book moves along with the show, so export and wallpaper act on the picture last
  // asked for, even when its data could not be read.
  m_currBookID = m_picIDs[static_cast<size_t>(position)];
  // A failed read may have left something in the buffer; clearing it keeps the returned size and
  // the bytes in step.
  if (m_cbook->getNR(m_currBookID, bytes) <= 0) bytes.clear();
  return static_cast<std::int32_t>(bytes.size());
}

// ---- Slide show ----

void Formtree图像浏览::slideShowCommand(bool random) {
  const ShowScope scope(*this);
  m_randomOrder = random;
  // A second call while a show runs only clears the flag. The show's loop lies further down the
  // stack and ends once this call has returned to it.
  if (m_showRunning) {
    m_showRunning = false;
  } else {
    m_showRunning = true;
    // The order is fixed here for the whole slide show; a later change of m_randomOrder counts
    // from the next start.
    runSlideShow(random ? 2 : 1);
  }
  showPictureAt(m_currIndex);
  focusMenuButton();
}

void Formtree图像浏览::runSlideShow(int direction) {
  while (m_showRunning) {
    m_HScroll1->setValue(stepPosition(direction));
    // The value is read back because a scroll bar clamps what it is given to its range.
    frameDone(m_HScroll1->value());
    const QPointer<Formtree图像浏览> self(this);
    showPause();
    if (!self || !restWhileHidden()) return;
  }
}

// ---- Blinds ----

void Formtree图像浏览::blindsCommand() {
  const ShowScope scope(*this);
  // There is no toggle here: the call starts a show even if one is already running.
  runBlindsShow(m_randomOrder ? 2 : 1);
}

void Formtree图像浏览::runBlindsShow(int direction) {
  m_showRunning = true;
  try {
    while (m_showRunning) {
      const std::int32_t position =
          ModPublic::stepIndex(static_cast<std::int16_t>(direction), m_currIndex,
                               m_HScroll1->minimum(), m_HScroll1->maximum());
      QByteArray bytes;
      loadPictureBytes(position, bytes);
      std::int32_t width = 0;
      std::int32_t height = 0;
      getShowArea(width, height);
      const QImage next =
          modGDIPlusResize::picDataToPicture(bytes, width, height, m_picBackColor, true);
      m_Picture2->setPicture(next);
      // From here on the size is the scaled picture's own, so the rows drawn follow the picture
      // and not the area around it.
      width = next.width();
      height = next.height();
      // Four passes fill in the picture row by row. With a height of 9 the first draws rows 0, 4
      // and 8, the second 1, 5 and 9, the third 2 and 6, the fourth 3 and 7.
      for (int pass = 0; pass < 4 && m_showRunning; ++pass) {
        for (int row = pass; row <= height && m_showRunning; row += 4) {
          QPainter* dc = m_Picture1->hDC();
          if (dc == nullptr) return;
          // The painter is the view's and outlives this frame, so its state is saved and put back
          // around the change of mode.
          dc->save();
          // Source mode replaces the old pixels outright; the default would let the old picture
          // show through transparent parts of the new one.
          dc->setCompositionMode(QPainter::CompositionMode_Source);
          dc->drawImage(QPoint(0, row), next, QRect(0, row, width, 1));
          dc->restore();
          // Just the one changed row is marked for repainting.
          m_Picture1->update(0, row, width, 1);
          frameDone(row);
          if (!paceFrame()) return;
        }
      }
      const QPointer<Formtree图像浏览> self(this);
      showPause();
      if (!self) return;
    }
  } catch (const std::exception& error) {
    logShowError("runBlindsShow", error);
  }
}

// ---- Fade ----

void Formtree图像浏览::fadeCommand() {
  const ShowScope scope(*this);
  // As with the slide show, a second call only clears the flag; the fade running further down the
  // stack then ends and hides its buffer.
  if (m_showRunning) {
    m_showRunning = false;
    return;
  }
  runFadeShow();
}

void Formtree图像浏览::runFadeShow() {
  m_showRunning = true;
  const QPointer<Formtree图像浏览> self(this);
  // The new picture is blended into the view: the second buffer lies under it.
  m_Picture2->show();
  m_Picture2->stackUnder(m_Picture1);
  m_Picture1->setGeometry(0, 0, m_picScrollBox->width(), m_picScrollBox->height());
  m_Picture2->setGeometry(m_Picture1->geometry());
  m_Picture2->setAutoSize(false);
  // The lambda holds this by reference, so the order chosen at the start of each cycle reaches it.
  int direction = 1;
  const auto nextPicture = [this, &direction] {
    const std::int32_t position =
        ModPublic::stepIndex(static_cast<std::int16_t>(direction), m_currIndex,
                             m_HScroll1->minimum(), m_HScroll1->maximum());
    QByteArray bytes;
    loadPictureBytes(position, bytes);
    setCaptionOfShow(position);
    std::int32_t width = m_picScrollBox->width();
    std::int32_t height = m_picScrollBox->height();
    return modGDIPlusResize::picDataToPicture(bytes, width, height, m_picBackColor, true);
  };
  // One blend of the second buffer over the view, then messages.
  const auto blend = [this, &self](int opacity) {
    // The cast loses nothing, since both loops below keep the opacity between 0 and 255.
    modGDIPlus::alphaBlendPic(*m_Picture2, *m_Picture1, static_cast<std::uint8_t>(opacity));
    frameDone(opacity);
    // False ends the whole show without another member being touched, since it means the window is
    // gone.
    if (!paceFrame()) return false;
    showWait(1);
    return !self.isNull();
  };
  try {
    while (m_showRunning) {
      // Both pictures of a cycle go by the order read at its start.
      direction = m_randomOrder ? 2 : 1;
      // The added 1 keeps the step from being zero at slider value 0, which would hold the loops
      // at one opacity for ever. At 9 the step is 10 and the fade in runs 0, 10 and so on to 250.
      const int step = m_Slider1->value() + 1;
      m_Picture2->setPicture(nextPicture());
      for (int alpha = 0; alpha <= kFullOpacity && m_showRunning; alpha += step)
        if (!blend(alpha)) return;
      // The view gets its next picture at the turn, when the buffer has just been blended in
      // strongly. The way back starts at 255 and falls, so the new picture comes through
      // gradually.
      m_Picture1->setPicture(nextPicture());
      for (int alpha = kFullOpacity; alpha >= 0 && m_showRunning; alpha -= step)
        if (!blend(alpha)) return;
      if (!pumpShow()) return;
      showWait(kFadeRestPasses);
      if (!self) return;
    }
  } catch (const std::exception& error) {
    logShowError("runFadeShow", error);
  }
  // Reached after a stop or an error; when the window is gone the returns above skip it.
  m_Picture2->hide();
}

// ---- Animated shows ----

void Formtree图像浏览::toggleAnimation(int kind) {
  const ShowScope scope(*this);
  // Any animated show is stopped by a call for any kind, so changing from one kind to another
  // takes two calls.
  if (m_showRunning) {
    m_showRunning = false;
  } else {
    m_showRunning = true;
    runAnimation(m_randomOrder ? 2 : 1, kind);
    setFocus();
  }
  // Puts a still picture in place of the last animation frame.
  showPictureAt(m_currIndex);
}

// Loads the picture the step leads to and scales it. Width and height go to the scaler by
// reference, so a caller that still needs the area's size passes copies.
QImage Formtree图像浏览::loadNextImage(int direction, std::int32_t& width, std::int32_t& height,
                                       bool byHeight) {
  const std::int32_t position =
      ModPublic::stepIndex(static_cast<std::int16_t>(direction), m_currIndex, m_HScroll1->minimum(),
                           m_HScroll1->maximum());
  setCaptionOfShow(position);
  QByteArray bytes;
  loadPictureBytes(position, bytes);
  const QImage image = modGDIPlus::dataToImage(bytes);
  // Unreadable data gives a null image and leaves width and height as they came; the callers draw
  // plain background instead.
  if (image.isNull()) return image;
  return modGDIPlusResize::scaleImageToPicture(image, width, height, m_picBackColor, !byHeight);
}

QList<QImage> Formtree图像浏览::loadNextImages(int direction, std::int32_t& width,
                                               std::int32_t& height, int count, bool byHeight) {
  QList<QImage> images;
  // Null images are appended too, so the list has exactly count entries and its first can be used
  // without a test.
  for (int i = 0; i < count; ++i) images.append(loadNextImage(direction, width, height, byHeight));
  return images;
}

void Formtree图像浏览::showFrame(const QImage& frame, std::int32_t value) {
  m_Picture1->setPicture(frame);
  frameDone(value);
}

void Formtree图像浏览::runAnimation(int direction, int kind) {
  // Esc sets this flag even when no show is running; a request left over like that would otherwise
  // count against the new show.
  m_stopRequested = false;
  const QPointer<Formtree图像浏览> self(this);
  try {
    while (m_showRunning) {
      // The strip kinds have an endless loop of their own, so their return with the window alive
      // means a stop and leads straight to the clean-up.
      if (kind == 6 || kind == 7) {
        animateStrip(direction, kind == 6);
        if (!self) return;
        break;
      }
      std::int32_t width = 0;
      std::int32_t height = 0;
      getShowArea(width, height);
      // Copies go to the loader, which may change them; width and height keep the size of the area
      // for the frames.
      std::int32_t scaledW = width;
      std::int32_t imageH = height;
      QImage image = loadNextImage(direction, scaledW, imageH, true);
      animateHalf(kind, false, image, scaledW, width, height);
      if (!self) return;
      if (kind == 5) {
        // The way back brings a further picture, scaled to the area width.
        image = loadNextImage(direction, width, height, false);
      }
      // The second half plays the values backwards, with the same image for each kind but 5.
      animateHalf(kind, true, image, scaledW, width, height);
      if (!self) return;
      image = QImage();
      if (animationStopped()) break;
      if (!pumpShow()) return;
    }
  } catch (const std::exception& error) {
    logShowError("runAnimation", error);
  }
  // Reached after a stop or an error, so the next toggle starts a show instead of stopping one.
  m_stopRequested = false;
  m_showRunning = false;
}

// Draws one half of a cycle by running a single value from start to end: a width for kinds 0 and
// 1, a height for 2, a horizontal offset for 3, a vertical one for 4 and both offsets at once
// otherwise.
void Formtree图像浏览::animateHalf(int kind, bool second, const QImage& image, std::int32_t scaledW,
                                   std::int32_t width, std::int32_t height) {
  const QPointer<Formtree图像浏览> self(this);
  // A null image has no height, so the area's height stands in and the loop still has a sensible
  // end.
  const std::int32_t imageH = image.isNull() ? height : image.height();
  const std::int32_t centreLeft = modGDIPlusResize::getCenterLeft(image, width);
  const std::int32_t centreTop = modGDIPlusResize::getCenterTop(image, height);
  // The speed is read once per half, so a move of the slider shows at the next turn.
  m_stepSize = static_cast<std::int16_t>(m_Slider1->value() + 1);
  const int step = m_stepSize;
  // The loop's first and last values; the second half runs them backwards.
  int from = 0;
  int to = 0;
  switch (kind) {
    case 0:
    case 1:
      from = kFirstZoomSize, to = scaledW;
      break;
    case 2:
      from = kFirstZoomSize, to = imageH;
      break;
    case 3:
      // With an area 800 wide the picture slides from -790, where 10 pixels are in view, to 800,
      // just past the right edge.
      from = kMoveStart - width, to = width;
      break;
    case 4:
      from = -height, to = height;
      break;
    default:
      from = kMoveStart - width, to = width;
      // On the way back this becomes the end after the swap: 800 down to -799 at a width of 800.
      if (second) from = 1 - width;
      break;
  }
  if (second) std::swap(from, to);
  const int sign = second ? -1 : 1;
  const platform::ui::ColorRef black = 0;
  // The end need not be hit exactly. From 5 to 100 in steps of 10 the last value is 95, while the
  // way back starts at 100 and stops at 10.
  for (int value = from; second ? value >= to : value <= to; value += sign * step) {
    std::int32_t frameW = width;
    std::int32_t frameH = height;
    QImage frame;
    switch (kind) {
      case 0:
      case 1: {
        // The zoom takes its sizes by reference; a copy keeps it from disturbing the loop's own
        // counter.
        std::int32_t target = value;
        std::int32_t targetH = height;
        frame = modGDIPlus::zoomImageToPicture(image, width, height, target, targetH,
                                               m_picBackColor, kind);
        break;
      }
      case 2: {
        std::int32_t targetW = width;
        std::int32_t target = value;
        frame = modGDIPlus::zoomImageToPicture(image, width, height, targetW, target,
                                               m_picBackColor, 2);
        break;
      }
      case 3:
        frame =
            modGDIPlusResize::shiftImageToPicture(image, value, centreTop, frameW, frameH, black);
        break;
      case 4:
        frame =
            modGDIPlusResize::shiftImageToPicture(image, centreLeft, value, frameW, frameH, black);
        break;
      default:
        // The same value serves as left and top, which moves the picture along a diagonal.
        frame = modGDIPlusResize::shiftImageToPicture(image, value, value, frameW, frameH, black);
        break;
    }
    // A picture that cannot be read leaves frames of background only.
    if (frame.isNull())
      frame =
          modGDIPlusResize::createPlainCanvas(width, height, kind <= 2 ? m_picBackColor : black);
    showFrame(frame, value);
    // The window must be known to exist before animationStopped is asked, as that is a member
    // call.
    if (!paceFrame() || !self) return;
    if (animationStopped()) return;
  }
}

// Runs an endless strip of joined pictures through the area, to the left when across is true and
// upwards otherwise. It returns on a stop or when the window is gone; the caller tells the two
// apart.
void Formtree图像浏览::animateStrip(int direction, bool across) {
  const QPointer<Formtree图像浏览> self(this);
  const platform::ui::ColorRef black = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  getShowArea(width, height);
  // The picture of the cycle's first step is read and let go unseen.
  (void)loadNextImage(direction, width, height, across);
  // The load above was given these two variables by reference, so the area is measured afresh.
  getShowArea(width, height);
  QList<QImage> strip = loadNextImages(direction, width, height, kStripPictures, across);
  QImage image;
  std::int32_t centre = 0;
  std::int32_t first = 0;
  // Must run after each change of the list: it rebuilds the joined image, the centring and the
  // length of the first picture along the direction of travel.
  const auto join = [&] {
    image = across ? modGDIPlusResize::joinImagesAcross(strip, kStripPictures, width, height)
                   : modGDIPlusResize::joinImagesDown(strip, kStripPictures, width, height);
    centre = across ? modGDIPlusResize::getCenterTop(image, height)
                    : modGDIPlusResize::getCenterLeft(image, width);
    first = across ? modGDIPlusResize::getImageWidth(strip[0])
                   : modGDIPlusResize::getImageHeight(strip[0]);
  };
  join();
  // The strip starts just outside the right or lower edge and moves in from there.
  std::int32_t offset = across ? width : height;
  // One frame of the strip at `at`: as wide (across) or high as the strip.
  const auto frameAt = [&](std::int32_t at) {
    std::int32_t frameW = across ? modGDIPlusResize::getImageWidth(image) : width;
    std::int32_t frameH = across ? height : modGDIPlusResize::getImageHeight(image);
    // If nothing could be read the joined size may be zero, and a canvas needs at least one pixel
    // each way.
    frameW = std::max(frameW, 1);
    frameH = std::max(frameH, 1);
    QImage frame =
        across ? modGDIPlusResize::shiftImageToPicture(image, at, centre, frameW, frameH, black)
               : modGDIPlusResize::shiftImageToPicture(image, centre, at, frameW, frameH, black);
    if (frame.isNull()) frame = modGDIPlusResize::createPlainCanvas(frameW, frameH, black);
    showFrame(frame, at);
  };
  while (true) {
    // Messages run only after the whole batch, so a stop or a slider move takes effect between
    // batches.
    for (int i = 0; i < kStripFramesPerRun; ++i) {
      if (!m_showRunning) return;
      getShowArea(width, height);
      m_stepSize = static_cast<std::int16_t>(m_Slider1->value() + 1);
      const int step = m_stepSize;
      offset -= step;
      frameAt(offset);
      // The first picture has now left the view. With a length of 300 and a step of 4 this happens
      // at -304.
      if (offset < -first) {
        strip.removeFirst();
        // Copies again, so that scaling the new picture cannot alter the area's size.
        std::int32_t nextW = width;
        std::int32_t nextH = height;
        strip.append(loadNextImage(direction, nextW, nextH, across));
        // These two frames still use the old joined image, since join has not run yet. In the
        // example above they lie at -308 and -312.
        frameAt(offset - step);
        frameAt(offset - 2 * step);
        join();
        // The dropped picture no longer counts in the offset. With a step of 4 it becomes -8, and
        // the first frame of the new strip is drawn at -12.
        offset = -2 * step;
      }
    }
    if (!paceFrame() || !self) return;
    if (animationStopped()) return;
  }
}

}  // namespace viewers
