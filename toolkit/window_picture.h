#pragma once

#include <QImage>

class QWidget;

namespace toolkit {

// The picture a window or control shows behind its children and content:
// drawn at its top left, neither scaled nor tiled, over its back colour. A
// control that scrolls shows it in its viewport. A picture box keeps its own
// picture (PictureBox::setPicture). A null picture removes it.
void setWindowPicture(QWidget& widget, const QImage& picture);
// The picture set, a null image for none.
QImage windowPicture(const QWidget& widget);

}  // namespace toolkit
