#pragma once

#include <QImage>

#include "platform/window_services/colorref.h"

class QPainter;

namespace platform::ui {

// A picture box as the code that draws pictures sees it, free of widgets.
// The box shows, inside its border, its back colour, its picture at the top
// left (not scaled) and a drawing layer over both. What is drawn on the layer
// stays until the box is cleared, its picture is replaced or its back colour
// changes; those three start the layer anew from the back colour and the
// picture. Sizes are pixels.
class PictureTarget {
 public:
  virtual ~PictureTarget() = default;

  // The picture, a null image for none.
  virtual QImage picture() const = 0;
  virtual void setPicture(const QImage& picture) = 0;
  // What the box shows inside its border: back colour, picture and drawing.
  virtual QImage image() const = 0;
  // Clears the drawing layer back to the back colour and the picture.
  virtual void Cls() = 0;
  virtual ColorRef backColor() const = 0;
  virtual void setBackColor(ColorRef color) = 0;
  // True: the box takes the size of its picture (plus its border).
  virtual bool autoSize() const = 0;
  virtual void setAutoSize(bool on) = 0;
  // The size inside the border.
  virtual int innerWidth() const = 0;
  virtual int innerHeight() const = 0;
  // A painter on the drawing layer, owned by the box and kept active; null
  // while the box has no inner area. Call Refresh() to show what was drawn.
  virtual QPainter* hDC() = 0;
  virtual void Refresh() = 0;
};

}  // namespace platform::ui
