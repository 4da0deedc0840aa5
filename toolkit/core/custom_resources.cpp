#include "toolkit/core/custom_resources.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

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

// The picture of `id`, one of the picture ids, as drawn.
QImage drawPicture(int id) {
  if (isBackground(id)) return pictures::background(id - kFirstWallPaperID);
  if (isTexture(id)) return pictures::texture(id - kFirstSmallPicID);
  if (id == kDecorationPicture) return pictures::rosette(372);
  if (id == kSmallDecorationPicture) return pictures::emblem(84);
  return pictures::windowPicture(windowPictureIndex(id));
}

// The file of picture `id` drawn as `picture`.
std::optional<QByteArray> encodePicture(int id, const QImage& picture) {
  if (isTexture(id) && id - kFirstSmallPicID == pictures::kFlatTextureIndex)
    return gif::encode(picture);
  // Light PNG compression: the default level takes several times longer for
  // a file a quarter smaller.
  if (id == kDecorationPicture) return encoded(picture, "png", 80);
  return encoded(picture, "jpeg", kJpegQuality);
}

// The pictures asked for last, by the address of their file's bytes, which
// the cache of files keeps for the rest of the run.
struct DrawnPictures {
  QList<std::pair<const char*, QImage>> recent;  // the newest first

  QImage find(const char* data) {
    for (qsizetype i = 0; i < recent.size(); ++i) {
      if (recent[i].first != data) continue;
      recent.move(i, 0);
      return recent.first().second;
    }
    return {};
  }
  void add(const char* data, QImage picture) {
    // The format the screen paints from without a conversion.
    picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
    recent.prepend({data, std::move(picture)});
    while (recent.size() > kDrawnPicturesKept) recent.removeLast();
  }
};

QMutex& picturesMutex() {
  static QMutex mutex;
  return mutex;
}
QHash<int, QByteArray>& madePictures() {
  static QHash<int, QByteArray> made;
  return made;
}
// The address of each made picture's bytes.
QSet<const char*>& madeAddresses() {
  static QSet<const char*> addresses;
  return addresses;
}
DrawnPictures& drawnPictures() {
  static DrawnPictures drawn;
  return drawn;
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
  {
    const QMutexLocker lock(&picturesMutex());
    const auto found = madePictures().constFind(id);
    if (found != madePictures().cend()) return *found;
  }
  const QImage picture = drawPicture(id);
  std::optional<QByteArray> bytes = encodePicture(id, picture);
  if (bytes) {
    const QMutexLocker lock(&picturesMutex());
    const auto kept = madePictures().constFind(id);
    if (kept != madePictures().cend()) return *kept;  // another thread made it meanwhile
    madePictures().insert(id, *bytes);
    madeAddresses().insert(bytes->constData());
    drawnPictures().add(bytes->constData(), picture);
  }
  return bytes;
}

QImage drawnPicture(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  {
    const QMutexLocker lock(&picturesMutex());
    if (!madeAddresses().contains(bytes.constData())) return {};
    if (QImage kept = drawnPictures().find(bytes.constData()); !kept.isNull()) return kept;
  }
  const QImage decoded = QImage::fromData(bytes);
  if (decoded.isNull()) return {};
  const QMutexLocker lock(&picturesMutex());
  drawnPictures().add(bytes.constData(), decoded);
  return drawnPictures().recent.first().second;
}

}  // namespace toolkit::resources
