/*
 * Builds tiling brushes from built-in pictures, each first drawn on a black canvas by
 * imageToBitmap.
 */
#include "toolkit/core/moddrawback.h"

#include "foundation/mod_public_random.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/mod_gdiplus_resize.h"

namespace Moddrawback {

QBrush createPicBrush(std::int32_t id) {
  // 201 is used as given; 200 draws a random id, so repeated calls may give different brushes.
  const std::int32_t picID = id >= kFirstPicBrushID ? id : ModPublic::rndWallPaperID();
  // Both must be variables, since imageToBitmap writes the picture's own size over -1.
  std::int32_t width = -1;
  std::int32_t height = -1;
  const QImage bitmap = modGDIPlusResize::imageToBitmap(toolkit::resources::customPicture(picID),
                                                        width, height, true);
  if (bitmap.isNull()) return QBrush();
  return QBrush(bitmap);
}

}  // namespace Moddrawback
