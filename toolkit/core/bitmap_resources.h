#pragma once

#include <QImage>
#include <optional>

// The resources of the type "BITMAP" the shell extension carries: pictures
// handed out as they are, not as file bytes.
namespace toolkit::resources {

// The menu picture of the shell extension's commands.
constexpr int kShellMenuBitmap = 101;

// Bitmap `id`: 101 is 32 by 32 pixels at 24 bits a pixel, "书库" in red on
// white. Drawn when first asked for and kept for the rest of the run; it
// needs a QGuiApplication for its font, so without one there is nothing (as
// for an id it does not know).
std::optional<QImage> bitmapResource(int id);

}  // namespace toolkit::resources
