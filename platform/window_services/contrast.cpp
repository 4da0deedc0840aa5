/*
 * Reduces each colour to a luminance from 0 to 1 and two luminances to a ratio; readableOn steps
 * HSL lightness by one until that ratio reaches the threshold.
 */
#include "platform/window_services/contrast.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {

constexpr double kReadableContrast = 4.5;

double linearChannel(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * linearChannel(rgb.red()) + 0.7152 * linearChannel(rgb.green()) +
         0.0722 * linearChannel(rgb.blue());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double first = relativeLuminance(a);
  const double second = relativeLuminance(b);
  // The added 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor readableOn(const QColor& fore, const QColor& back) {
  if (contrastRatio(fore, back) >= kReadableContrast) return fore;
  // On mid grey 128 black reaches about 5.3 and white about 3.9, so the text is darkened there.
  const bool darker = contrastRatio(Qt::black, back) >= contrastRatio(Qt::white, back);
  const QColor hsl = fore.toHsl();
  for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255;
       lightness += darker ? -1 : 1) {
    const QColor tried = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
    if (contrastRatio(tried, back) >= kReadableContrast) return tried;
  }
  return darker ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace platform::ui
