#pragma once

#include <QImage>

// Pictures for the file manager's menu.
namespace Shell_Functions {

struct MenuBitmap {
  // False when the library's bitmap 101 is not there.
  bool resourceLoaded = false;
  // Bitmap 101 stretched to the default font's widest character by its
  // height, 24 bits a pixel; null when that failed.
  QImage bitmap;
};

MenuBitmap scaleMenuBitmap();

}  // namespace Shell_Functions
