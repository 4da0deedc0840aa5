#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform::ui {

// Form lengths are kept in twips (1440 to the inch). Qt works in
// device-independent pixels of 96 to the inch, so a pixel is always 15 twips.
constexpr int kTwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel (halves away from zero).
int twipsToPixels(double twips);
constexpr int pixelsToTwips(int pixels) {
  return pixels * kTwipsPerPixel;
}

QPoint twipsToPixels(const QPoint& twips);
QSize twipsToPixels(const QSize& twips);
QRect twipsToPixels(const QRect& twips);
QPoint pixelsToTwips(const QPoint& pixels);
QSize pixelsToTwips(const QSize& pixels);
QRect pixelsToTwips(const QRect& pixels);

}  // namespace platform::ui
