#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

// Thumbnails of the built-in wallpapers, for choosing one by sight. Each is
// made once (the picture drawn, decoded and stretched to the thumbnail's size)
// and kept for the rest of the run; the missing ones of a request are made
// side by side on worker threads, which touch no widget.
namespace wallpaperthumbs {

// A thumbnail, or why none could be made (then the image is null).
struct Thumb {
  QImage image;
  QString failure;
};

// The thumbnails of `ids`, in their order, each stretched to `size`.
std::vector<Thumb> thumbnails(const std::vector<int>& ids, QSize size);

}  // namespace wallpaperthumbs
