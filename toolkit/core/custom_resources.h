#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <optional>

// Every resource of the type "CUSTOM" that the programs carry, as the bytes
// of a whole file: the pictures drawn by this code and the icon files of
// `customIcon` and the documents of `blankDocument`. A picture's file is encoded when first
// asked for and kept for the rest of the run; the same id gives the same bytes in every run.
// Windows draw the pictures themselves (customPicture), which needs no file.
namespace toolkit::resources {

// The window pictures asked for by id.
constexpr int kBrowserBackgroundPicture = 200;  // JPEG, 1024 by 768
constexpr int kViewerBackgroundPicture = 201;   // JPEG, 1024 by 768
constexpr int kDecorationPicture = 220;         // PNG with transparency, 372 by 372
constexpr int kSmallDecorationPicture = 221;    // JPEG, 84 by 84

// The bytes of resource `id`:
// - 301 to 642 (from kFirstWallPaperID, kWallPaperCount of them): JPEG
//   backgrounds that tile without a seam;
// - 1501 to 1559 (from kFirstSmallPicID, kSmallPicCount of them): textures,
//   JPEG but for one GIF;
// - 200, 201 and 211 to 219: JPEG window pictures; 220 and 221 the
//   decorations above;
// - the ids of `customIcon`: its icon files;
// - the ids of `blankDocument`: its blank Office documents.
// Nothing for any other id; nothing is kept or made for it. Pictures and
// documents may be asked for from any thread; icon files, which may come
// from the desktop's icon theme, from the thread of the windows only.
std::optional<QByteArray> customResource(int id);

// Picture `id` (one of the picture ids of customResource) as drawn, 32 bits a
// pixel (premultiplied where it has transparency), without encoding its
// file: what a window draws. Decoded from its file when the file was made and
// the drawing is no longer kept. A null image for any other id.
QImage customPicture(int id);
// Picture `id` as it shows stretched to `size`: the window pictures, and the
// decorations at a square size, are drawn at that size instead of scaled to
// it, so nothing is drawn at one size to be scaled to another. Any other
// picture, and any picture for an empty size, at its own size, as
// customPicture(id) gives it.
QImage customPicture(int id, QSize size);
// Picture `id` as customPicture(id, size) gives it when that is drawn at
// `size`; else its own picture scaled smoothly to `size`, kept like the
// drawn ones so that a picture shown stretched again is not scaled again.
QImage stretchedPicture(int id, QSize size);
// Starts drawing pictures `ids` for `size` (their own sizes when empty) on a
// thread of their own, one after another, so that a window asking for one
// of them soon finds it drawn, or waits for the drawing under way instead of
// drawing it again.
void drawAhead(const QList<int>& ids, QSize size = QSize());

// The picture that `bytes` hold when they are the very bytes customResource
// gave for a picture, 32 bits a pixel (premultiplied where it has
// transparency): as it was drawn when it was made moments ago, else decoded
// once. The last kDrawnPicturesKept pictures asked for here or from
// customPicture, at any size, are kept, so a picture drawn again and again (a window's
// background at each new size) is not made each time. Null for any other bytes.
inline constexpr int kDrawnPicturesKept = 8;
QImage drawnPicture(const QByteArray& bytes);

}  // namespace toolkit::resources
