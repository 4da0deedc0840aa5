#pragma once

#include <QColor>
#include <cstdint>

namespace platform::ui {

// A colour as the settings and the store keep it: &H00BBGGRR (red in the low
// byte). A value with the top bit set is a system colour (see colorFromOle).
using ColorRef = std::int32_t;

// "Not set": a control given this colour keeps its own.
constexpr ColorRef kColorNotSet = -999;

// The colour of a COLORREF; kColorNotSet gives an invalid QColor, the mark for
// "leave as is". Only the low three bytes are read.
QColor colorFromColorRef(ColorRef ref);
// The COLORREF of a colour; an invalid QColor gives kColorNotSet. Alpha is
// dropped.
ColorRef colorRefFromColor(const QColor& color);

// Like colorFromColorRef, and a value with the top bit set names a system
// colour by its low byte (&H80000005 the window background, &H8000000F the
// button face), taken from the application's palette. An unknown system
// colour gives an invalid QColor.
QColor colorFromOle(ColorRef ole);

}  // namespace platform::ui
