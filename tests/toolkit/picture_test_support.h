#pragma once

#include <QBuffer>
#include <QImage>
#include <QRect>
#include <algorithm>

// Pictures for the picture procedure tests: a red picture inside a 2-pixel
// green frame, drawn on a blue background, so that where a picture went and
// whether its frame was left out can be read from the pixels.
namespace picturetest {

inline constexpr QRgb kInside = 0xffff0000;
inline constexpr QRgb kFrame = 0xff00ff00;
inline constexpr QRgb kBack = 0xff0000ff;
// kBack as a COLORREF (&H00BBGGRR).
inline constexpr int kBackRef = 0x00ff0000;

inline QImage framedPicture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kFrame);
  for (int y = 2; y < h - 2; ++y) {
    for (int x = 2; x < w - 2; ++x) image.setPixel(x, y, kInside);
  }
  return image;
}

inline QImage filledPicture(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

inline QByteArray encoded(const QImage& image, const char* format = "PNG") {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The smallest rectangle holding every pixel that differs from `background`.
inline QRect drawnArea(const QImage& canvas, QRgb background = kBack) {
  QRect area;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (canvas.pixel(x, y) != background) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

inline bool holds(const QImage& canvas, QRgb colour) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (canvas.pixel(x, y) == colour) return true;
    }
  }
  return false;
}

// The block of `factor` x `factor` pixels at (bx, by) averaged as `image`
// holds them (premultiplied pixels for a premultiplied picture), cut at the
// edges.
inline QRgb blockAverage(const QImage& image, int bx, int by, int factor) {
  int sum[4] = {0, 0, 0, 0};
  int count = 0;
  for (int y = by * factor; y < std::min(image.height(), (by + 1) * factor); ++y) {
    for (int x = bx * factor; x < std::min(image.width(), (bx + 1) * factor); ++x) {
      const QRgb p = image.pixel(x, y);
      sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
      ++count;
    }
  }
  return qRgba((sum[0] + count / 2) / count, (sum[1] + count / 2) / count,
               (sum[2] + count / 2) / count, (sum[3] + count / 2) / count);
}

}  // namespace picturetest
