#include "toolkit/window_picture.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace toolkit {
namespace {

// Held by the widget that paints the picture; paints it ahead of the widget's
// own painting, after the back colour was filled.
class PictureLayer : public QObject {
 public:
  PictureLayer(QWidget& surface, const QImage& picture)
      : QObject(&surface), m_surface(surface), m_picture(picture) {
    setObjectName(QStringLiteral("windowPicture"));
    surface.installEventFilter(this);
  }

  const QImage& picture() const { return m_picture; }
  void setPicture(const QImage& picture) {
    m_picture = picture;
    m_surface.update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_surface && event->type() == QEvent::Paint) {
      QPainter painter(&m_surface);
      painter.drawImage(QPoint(0, 0), m_picture);
    }
    return false;
  }

 private:
  QWidget& m_surface;
  QImage m_picture;
};

// The widget whose area shows the picture: the viewport of a scrolling
// control, else the widget itself.
QWidget& surfaceOf(const QWidget& widget) {
  if (const auto* area = qobject_cast<const QAbstractScrollArea*>(&widget)) {
    return *area->viewport();
  }
  return const_cast<QWidget&>(widget);
}

PictureLayer* layerOf(const QWidget& surface) {
  for (QObject* child : surface.children()) {
    if (auto* layer = dynamic_cast<PictureLayer*>(child)) return layer;
  }
  return nullptr;
}

}  // namespace

void setWindowPicture(QWidget& widget, const QImage& picture) {
  QWidget& surface = surfaceOf(widget);
  PictureLayer* layer = layerOf(surface);
  if (picture.isNull()) {
    if (layer) {
      delete layer;
      surface.update();
    }
    return;
  }
  if (layer) {
    layer->setPicture(picture);
  } else {
    new PictureLayer(surface, picture);
    surface.update();
  }
}

QImage windowPicture(const QWidget& widget) {
  const PictureLayer* layer = layerOf(surfaceOf(widget));
  return layer ? layer->picture() : QImage();
}

}  // namespace toolkit
