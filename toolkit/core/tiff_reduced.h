#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// TIFF pictures reduced while they are read. A TIFF's strips (or rows of
// tiles) are compressed each on its own, so bands of them are read on
// several threads at once, each band averaged into its rows of the reduced
// picture as it is read; no full-size copy is ever made.
namespace toolkit::picture {

// The first picture of the TIFF in `bytes` reduced by `factor` in both
// directions, each factor x factor block averaged; premultiplied
// (Format_ARGB32_Premultiplied) when it has alpha, else Format_RGB32.
// std::nullopt when the bytes are not a TIFF read here (one turned by its
// orientation, a kind the TIFF library cannot give as colour, a strip too
// large to read as a band) or cannot be read: Qt's reader then decides.
std::optional<QImage> decodeTiffReduced(const QByteArray& bytes, int factor);

}  // namespace toolkit::picture
