// The picture header readers: a picture decoded whole, reduced to a small
// drawing size and in part (the row-by-row PNG reader among them), and as
// an icon file's image.
#include <QRect>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "toolkit/core/ico_format.h"
#include "toolkit/core/picture_canvas.h"

int fuzztargets::picture(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzzsupport::bytesOf(data, size);
  (void)toolkit::picture::loadBytes(bytes);
  (void)toolkit::picture::loadBytes(bytes, [](QSize) { return QSize(16, 16); });
  (void)toolkit::picture::loadPart(bytes, QRect(1, 1, 8, 8));
  toolkit::ico::IconFile icon;
  if (icon.read(bytes)) {
    for (int i = 0; i < icon.count() && i < 4; ++i) (void)icon.image(i);
    (void)icon.nearestTo(32);
  }
  (void)toolkit::ico::decodeImage(bytes);
  return 0;
}
