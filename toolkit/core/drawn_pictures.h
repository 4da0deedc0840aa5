#pragma once

#include <QImage>

// The built-in pictures, drawn from their number alone: the same number
// gives the same picture in every run, whatever the program's random
// generator does. Backgrounds and textures repeat without a seam when laid
// side by side (every pattern is periodic in the picture's width and height).
namespace toolkit::pictures {

// Background `index` (0 to kBackgroundCount - 1): a calm pattern in light
// colours, fit to lie behind text. Most are at most 256 by 256; the
// kLargeBackgroundCount larger ones are at most 584 by 360.
constexpr int kBackgroundCount = 342;
constexpr int kLargeBackgroundCount = 15;
QImage background(int index);

// Texture `index` (0 to kTextureCount - 1): a small, livelier pattern for
// frames and textured pens; 50 by 50 but for a few, never above 128 by 128.
// Texture kFlatTextureIndex uses few flat colours, so that a palette of 256
// colours holds it exactly.
constexpr int kTextureCount = 59;
constexpr int kFlatTextureIndex = kTextureCount - 1;
QImage texture(int index);

// Window picture `index` (0 to kWindowPictureCount - 1): a soft landscape
// of colour bands, blurred lights, ribbons, a quilt or wide arcs. The first
// two are 1024 by 768 and the others at most that.
constexpr int kWindowPictureCount = 11;
QImage windowPicture(int index);
// Its own size; an empty size for an index out of range.
QSize windowPictureSize(int index);
// Window picture `index` stretched to `size`, drawn at that size rather than
// scaled from its own, so that it is as sharp at every size.
QImage windowPicture(int index, QSize size);

// The round ornament on a transparent ground, `side` pixels square.
QImage rosette(int side);
// The small square emblem: a star in a ring on a soft ground.
QImage emblem(int side);

}  // namespace toolkit::pictures
