/*
 * Converts lengths between twips and pixels, the compound types field by field through the scalar
 * functions.
 */
#include "platform/window_services/twips.h"

#include <cmath>

namespace platform::ui {

int twipsToPixels(double twips) {
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QPoint twipsToPixels(const QPoint& twips) {
  return {twipsToPixels(twips.x()), twipsToPixels(twips.y())};
}

QSize twipsToPixels(const QSize& twips) {
  return {twipsToPixels(twips.width()), twipsToPixels(twips.height())};
}

// Corner and size are rounded separately: x 7 and width 7 become 0 and 0, though the edge at 14
// would itself round to 1.
QRect twipsToPixels(const QRect& twips) {
  return {twipsToPixels(twips.topLeft()), twipsToPixels(twips.size())};
}

QPoint pixelsToTwips(const QPoint& pixels) {
  return {pixelsToTwips(pixels.x()), pixelsToTwips(pixels.y())};
}

QSize pixelsToTwips(const QSize& pixels) {
  return {pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height())};
}

QRect pixelsToTwips(const QRect& pixels) {
  return {pixelsToTwips(pixels.topLeft()), pixelsToTwips(pixels.size())};
}

}  // namespace platform::ui
