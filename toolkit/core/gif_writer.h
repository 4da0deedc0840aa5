#pragma once

#include <QByteArray>
#include <QImage>

// A small writer of GIF files, since Qt reads GIF but cannot write it.
namespace toolkit::gif {

// A GIF89a file holding `image` as one frame with one global palette of at
// most 256 colours: exact when the image has no more colours than that,
// reduced by Qt's conversion to 8-bit indexed colour otherwise. Alpha is
// dropped. Empty for a null image or one wider or higher than 65,535.
QByteArray encode(const QImage& image);

}  // namespace toolkit::gif
