#pragma once

#include <QColor>

namespace platform::ui {

// The contrast ratio of two colours by their relative luminance, from 1 to
// 21, as the WCAG rules measure it.
double contrastRatio(const QColor& a, const QColor& b);
// `fore` when text in it is readable on `back` (a contrast of at least
// 4.5:1, the WCAG rule for text); otherwise the colour of the same hue and
// saturation made darker on a light background, or lighter on a dark one,
// just as far as it takes.
QColor readableOn(const QColor& fore, const QColor& back);

}  // namespace platform::ui
