#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/ui/colorref.h"

class QPainter;

namespace platform::ui {
class PictureTarget;
}

// Picture loading and drawing straight onto a painter, and the slide-show
// frames that build on the canvases of modGDIPlusResize. Images and pictures
// are QImages, a device context handed in is a QPainter. Every procedure
// traps its own failures and returns its empty result.
namespace modGDIPlus {

// A non-zero token once a QGuiApplication exists, else 0. Pictures need no
// start-up of their own; the token only tells the caller that they can be
// shown.
std::uint32_t startGDIPlus();
void stopGDIPlus(std::uint32_t token);

// The first picture held in `bytes`, a null image when they hold none.
QImage dataToImage(const QByteArray& bytes);

// Draws the whole picture of `bytes`, or of the file `fileName`, scaled into
// (x, y, width, height) of `hDC` without keeping its aspect; a size of -1 is
// the picture's own, written back. 1 when drawn; 0 for a painter that is not
// active or a picture that cannot be loaded.
std::int32_t drawPicOnDC(QPainter* hDC, const QByteArray& bytes, std::int32_t x, std::int32_t y,
                         std::int32_t& width, std::int32_t& height);
std::int32_t drawPicOnDC(QPainter* hDC, const QString& fileName, std::int32_t x, std::int32_t y,
                         std::int32_t& width, std::int32_t& height);

// A boxWidth x boxHeight frame with `image` scaled and centred: mode 0
// fitted into targetWidth x targetHeight keeping its aspect, mode 1 that
// fitted width and the full box height, mode 2 the full box width and that
// fitted height; any other mode draws nothing. A target of -1 is the image's
// own size, written back. Sets modGDIPlusResize::drawnRect. None for a null
// image.
QImage zoomImageToPicture(const QImage& image, std::int32_t boxWidth, std::int32_t boxHeight,
                          std::int32_t& targetWidth, std::int32_t& targetHeight,
                          platform::ui::ColorRef backColor, int mode);

// Clears the destination box back to its picture, paints what the source
// box shows over it at (0, 0) with the constant opacity (0 transparent, 255
// opaque) and repaints the destination.
void alphaBlendPic(platform::ui::PictureTarget& source, platform::ui::PictureTarget& destination,
                   std::uint8_t opacity);

}  // namespace modGDIPlus
