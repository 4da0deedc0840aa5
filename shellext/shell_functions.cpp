/*
 * Loads the menu bitmap and stretches it to the size of the default font's characters.
 */
#include "shellext/shell_functions.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include "toolkit/core/bitmap_resources.h"

namespace Shell_Functions {

MenuBitmap scaleMenuBitmap() {
  const std::optional<QImage> resource =
      toolkit::resources::bitmapResource(toolkit::resources::kShellMenuBitmap);
  if (!resource) return {};
  // bitmapResource draws only under a QGuiApplication, so its font is there.
  const QFontMetrics metrics(QGuiApplication::font());
  const int width = metrics.maxWidth();
  const int height = metrics.height();
  // The resource was found but no size can be made from the font, so the flag stays true beside a
  // null picture.
  if (width <= 0 || height <= 0) return {true, {}};
  // Scaling may change the pixel format, so the resource's own is restored.
  return {true, resource->scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .convertToFormat(resource->format())};
}

}  // namespace Shell_Functions
