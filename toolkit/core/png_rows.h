#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <optional>

// PNG pictures decoded row by row, for pictures far larger than what is drawn
// of them: only the rows needed are read, and no full-size copy is made.
namespace toolkit::picture {

// Whether `bytes` start with the PNG signature.
bool isPng(const QByteArray& bytes);

// The `part` of the PNG picture in `bytes` (cut to the picture's rectangle);
// rows below it are never decoded, and rows above it only read past.
// std::nullopt when the bytes are not a PNG that can be read by rows (an
// interlaced one); a null image when they are damaged or the part lies
// outside the picture.
std::optional<QImage> decodePngPart(const QByteArray& bytes, const QRect& part);

// The PNG picture in `bytes` reduced by `factor` in both directions, each
// factor x factor block of pixels averaged while the rows stream by, so memory
// holds only the reduced picture and a few rows (an interlaced picture, whose
// rows come pass by pass, keeps the sums of every block). A picture with
// transparency is averaged by weight of alpha and given premultiplied.
// std::nullopt when the bytes are not a PNG or an interlaced one would keep
// over 4 million blocks; a null image when they are damaged.
std::optional<QImage> decodePngReduced(const QByteArray& bytes, int factor);

}  // namespace toolkit::picture
