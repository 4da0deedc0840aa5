#include "toolkit/core/custom_resources.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>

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

// A picture asked for: `id` at its own size (an empty `size`), drawn for
// `size`, or (`scaled`) scaled to `size` from its own size.
struct Wanted {
  int id = 0;
  QSize size;
  bool scaled = false;
  friend bool operator==(const Wanted&, const Wanted&) = default;
};

// Whether picture `id` is drawn anew for `size` rather than scaled to it:
// the window pictures at any size, the square decorations at square sizes.
bool drawsAtSize(int id, QSize size) {
  if (size.isEmpty()) return false;
  if (windowPictureIndex(id) >= 0) return true;
  return (id == kDecorationPicture || id == kSmallDecorationPicture) &&
         size.width() == size.height();
}

Wanted wantedFor(int id, QSize size) {
  return {id, drawsAtSize(id, size) ? size : QSize()};
}

Wanted stretchedFor(int id, QSize size) {
  if (size.isEmpty() || drawsAtSize(id, size)) return wantedFor(id, size);
  return {id, size, true};
}

// The picture of `id`, one of the picture ids, as drawn for `size` (its own
// size when empty).
QImage drawPicture(int id, QSize size) {
  if (isBackground(id)) return pictures::background(id - kFirstWallPaperID);
  if (isTexture(id)) return pictures::texture(id - kFirstSmallPicID);
  if (id == kDecorationPicture) return pictures::rosette(size.isEmpty() ? 372 : size.width());
  if (id == kSmallDecorationPicture) return pictures::emblem(size.isEmpty() ? 84 : size.width());
  const int index = windowPictureIndex(id);
  return size.isEmpty() ? pictures::windowPicture(index) : pictures::windowPicture(index, size);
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

// The pictures drawn or decoded last, by id and size.
struct DrawnPictures {
  QList<std::pair<Wanted, QImage>> recent;  // the newest first

  QImage find(const Wanted& wanted) {
    for (qsizetype i = 0; i < recent.size(); ++i) {
      if (recent[i].first != wanted) continue;
      recent.move(i, 0);
      return recent.first().second;
    }
    return {};
  }
  QImage add(const Wanted& wanted, QImage picture) {
    // The format the screen paints from without a conversion.
    picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
    // A picture made for a window's size replaces the one made for its
    // last size: a window dragged to many sizes keeps one picture, not eight
    // of its full size.
    if (!wanted.size.isEmpty()) {
      recent.removeIf([&](const auto& kept) {
        return kept.first.id == wanted.id && !kept.first.size.isEmpty();
      });
    }
    recent.prepend({wanted, std::move(picture)});
    while (recent.size() > kDrawnPicturesKept) recent.removeLast();
    return recent.first().second;
  }
};

QMutex& picturesMutex() {
  static QMutex mutex;
  return mutex;
}
// The files made, by id; kept for the rest of the run.
QHash<int, QByteArray>& madePictures() {
  static QHash<int, QByteArray> made;
  return made;
}
// The id of each made file, by the address of its bytes.
QHash<const char*, int>& madeAddresses() {
  static QHash<const char*, int> addresses;
  return addresses;
}
DrawnPictures& drawnPictures() {
  static DrawnPictures drawn;
  return drawn;
}

// The pictures some thread is making now; another thread asking for one
// waits for that drawing instead of drawing it again.
QList<Wanted>& beingMade() {
  static QList<Wanted> pictures;
  return pictures;
}
QWaitCondition& madeOne() {
  static QWaitCondition condition;
  return condition;
}

// Marks a picture as being made until it goes, the lock held when it is
// made and not when it goes.
class Making {
 public:
  explicit Making(const Wanted& wanted) : m_wanted(wanted) { beingMade().append(wanted); }
  Making(const Making&) = delete;
  Making& operator=(const Making&) = delete;
  ~Making() {
    const QMutexLocker lock(&picturesMutex());
    beingMade().removeOne(m_wanted);
    madeOne().wakeAll();
  }

 private:
  Wanted m_wanted;
};

QImage keptPicture(const Wanted& wanted);

// The picture wanted, made anew: decoded from `file` when there is one, else
// scaled from the picture at its own size or drawn.
QImage makePicture(const Wanted& wanted, const QByteArray& file) {
  if (!file.isEmpty()) return QImage::fromData(file);
  if (!wanted.scaled) return drawPicture(wanted.id, wanted.size);
  // The same resampling a painter's smooth stretch of the picture gives.
  return keptPicture({wanted.id, {}})
      .scaled(wanted.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The picture wanted from the kept ones, else (at its own size) from its
// file when that was made, else made. Making runs outside the lock, so
// threads asking for different pictures make them side by side.
QImage keptPicture(const Wanted& wanted) {
  QByteArray file;
  std::optional<Making> making;
  {
    QMutexLocker lock(&picturesMutex());
    while (beingMade().contains(wanted)) madeOne().wait(lock.mutex());
    if (QImage kept = drawnPictures().find(wanted); !kept.isNull()) return kept;
    if (wanted.size.isEmpty()) file = madePictures().value(wanted.id);
    making.emplace(wanted);
  }
  const QImage made = makePicture(wanted, file);
  if (made.isNull()) return {};
  const QMutexLocker lock(&picturesMutex());
  return drawnPictures().add(wanted, made);
}

}  // namespace

std::optional<QByteArray> customResource(int id) {
  if (!isPictureId(id)) {
    if (auto icon = customIcon(id)) return icon;
    return blankDocument(id);
  }
  // Pictures may be asked for from worker threads (thumbnails, slide shows);
  // two threads making the same file make the same bytes.
  {
    const QMutexLocker lock(&picturesMutex());
    const auto found = madePictures().constFind(id);
    if (found != madePictures().cend()) return *found;
  }
  std::optional<QByteArray> bytes = encodePicture(id, keptPicture({id, {}}));
  if (bytes) {
    const QMutexLocker lock(&picturesMutex());
    const auto kept = madePictures().constFind(id);
    if (kept != madePictures().cend()) return *kept;  // another thread made it meanwhile
    madePictures().insert(id, *bytes);
    madeAddresses().insert(bytes->constData(), id);
  }
  return bytes;
}

QImage customPicture(int id) {
  return isPictureId(id) ? keptPicture({id, {}}) : QImage();
}

QImage customPicture(int id, QSize size) {
  return isPictureId(id) ? keptPicture(wantedFor(id, size)) : QImage();
}

QImage stretchedPicture(int id, QSize size) {
  return isPictureId(id) ? keptPicture(stretchedFor(id, size)) : QImage();
}

void drawAhead(const QList<int>& ids, QSize size) {
  // The application's own pool: its threads run at the window thread's
  // priority, which soon waits for these pictures, and the application
  // waits for them as it ends.
  QThreadPool::globalInstance()->start([ids, size] {
    for (int id : ids) customPicture(id, size);
  });
}

QImage drawnPicture(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  int id = 0;
  {
    const QMutexLocker lock(&picturesMutex());
    const auto found = madeAddresses().constFind(bytes.constData());
    if (found == madeAddresses().cend()) return {};
    id = *found;
  }
  return keptPicture({id, {}});
}

}  // namespace toolkit::resources
