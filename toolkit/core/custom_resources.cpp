#include "toolkit/core/custom_resources.h"

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>

#include "foundation/mod_public_random.h"
#include "toolkit/core/blank_documents.h"
#include "toolkit/core/drawn_pictures.h"
#include "toolkit/core/gif_writer.h"
#include "toolkit/core/icon_resources.h"

namespace toolkit::resources {
namespace {

using ModPublic::kFirstSmallPicID;
using ModPublic::kFirstWallPaperID;
using ModPublic::kSmallPicCount;
using ModPublic::kWallPaperCount;

static_assert(kWallPaperCount == pictures::kBackgroundCount);
static_assert(kSmallPicCount == pictures::kTextureCount);

// Backgrounds and textures keep some fine detail; JPEG at this quality
// leaves no visible blocks and keeps a tile's edges true.
constexpr int kJpegQuality = 90;

// Nothing when Qt cannot write `format` (its image plugin is missing).
std::optional<QByteArray> encoded(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  if (!writer.write(image)) {
    qWarning("cannot encode a built-in picture as %s: %s", format,
             qPrintable(writer.errorString()));
    return std::nullopt;
  }
  return bytes;
}

bool isBackground(int id) {
  return id >= kFirstWallPaperID && id < kFirstWallPaperID + kWallPaperCount;
}
bool isTexture(int id) {
  return id >= kFirstSmallPicID && id < kFirstSmallPicID + kSmallPicCount;
}
// 200 and 201, then 211 to 219: the window pictures in their order.
int windowPictureIndex(int id) {
  if (id == kBrowserBackgroundPicture || id == kViewerBackgroundPicture)
    return id - kBrowserBackgroundPicture;
  if (id >= 211 && id <= 219) return id - 211 + 2;
  return -1;
}
bool isPictureId(int id) {
  return isBackground(id) || isTexture(id) || windowPictureIndex(id) >= 0 ||
         id == kDecorationPicture || id == kSmallDecorationPicture;
}

// The picture file of `id`, one of the picture ids.
std::optional<QByteArray> makePicture(int id) {
  if (isBackground(id))
    return encoded(pictures::background(id - kFirstWallPaperID), "jpeg", kJpegQuality);
  if (isTexture(id)) {
    const int index = id - kFirstSmallPicID;
    if (index == pictures::kFlatTextureIndex) return gif::encode(pictures::texture(index));
    return encoded(pictures::texture(index), "jpeg", kJpegQuality);
  }
  // Light PNG compression: the default level takes several times longer for
  // a file a quarter smaller.
  if (id == kDecorationPicture) return encoded(pictures::rosette(372), "png", 80);
  if (id == kSmallDecorationPicture) return encoded(pictures::emblem(84), "jpeg", kJpegQuality);
  return encoded(pictures::windowPicture(windowPictureIndex(id)), "jpeg", kJpegQuality);
}
}  // namespace

std::optional<QByteArray> customResource(int id) {
  if (!isPictureId(id)) {
    if (auto icon = customIcon(id)) return icon;
    return blankDocument(id);
  }
  // Pictures may be asked for from worker threads (thumbnails, slide shows).
  // They are drawn outside the lock, so threads asking for different pictures
  // draw them side by side; two drawing the same one make the same bytes.
  static QMutex mutex;
  static QHash<int, QByteArray> made;
  {
    const QMutexLocker lock(&mutex);
    const auto found = made.constFind(id);
    if (found != made.cend()) return *found;
  }
  std::optional<QByteArray> picture = makePicture(id);
  if (picture) {
    const QMutexLocker lock(&mutex);
    made.insert(id, *picture);
  }
  return picture;
}

}  // namespace toolkit::resources
