#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// Progressive JPEG pictures at an eighth of their size. The JPEG library
// keeps every coefficient of a progressive picture while its scans come in
// (over 700 MB for 256 megapixels), even for a reduced decode; an eighth is
// made from the first coefficient of each block alone, which its first scans
// carry, so memory holds those and the picture made of them.
namespace toolkit::picture {

// The progressive JPEG picture in `bytes` at an eighth of its size (sides
// rounded up), as the JPEG library gives it at that scale: its samples from
// each block's mean, chroma brought to the full grid by the library's
// smooth upsampling, grey pictures as Format_Grayscale8 and colour ones as
// Format_RGB32. std::nullopt when the bytes are anything else (a baseline
// picture, arithmetic coding, 12-bit samples, CMYK) or cannot be read here:
// the JPEG library then decides.
std::optional<QImage> decodeProgressiveJpegEighth(const QByteArray& bytes);

}  // namespace toolkit::picture
