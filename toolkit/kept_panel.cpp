/*
 * Wraps the style of a line edit so that its panel is drawn once into a pixmap and then copied
 * from QPixmapCache. The key names what the drawing depends on, so a change of size, state or
 * palette leads to a new picture, not to a stale one.
 */
#include "toolkit/kept_panel.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOptionFrame>

#include "toolkit/app_style.h"

namespace toolkit {
namespace {

// Everything the panel's look depends on. The widget is part of it: a style
// may draw a box inside another control differently.
QString pictureKey(const QStyleOptionFrame& frame, const QWidget* widget, qreal ratio) {
  // Holds the size but not the position, because the picture is drawn at the origin. A new input
  // to the panel's look must be added here, or an old picture would be shown for it.
  return QStringLiteral("toolkit-kept-panel-%1-%2x%3@%4-%5-%6-%7-%8-%9-%10-%11")
      .arg(quintptr(widget))
      .arg(frame.rect.width())
      .arg(frame.rect.height())
      .arg(ratio)
      .arg(int(frame.state))
      .arg(int(frame.direction))
      .arg(frame.palette.cacheKey())
      .arg(int(frame.palette.currentColorGroup()))
      .arg(frame.lineWidth)
      .arg(frame.midLineWidth)
      .arg(int(frame.features));
}

class KeptPanelStyle final : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // Other elements, and panels that cannot be kept as a picture, go straight to the base style.
    if (element != PE_PanelLineEdit || frame == nullptr || frame->rect.isEmpty() ||
        painter == nullptr || painter->device() == nullptr) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = pictureKey(*frame, widget, ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
      // Sized in device pixels to stay sharp on scaled screens: a 200 by 20 panel at ratio 1.5
      // gets a 300 by 30 picture.
      picture = QPixmap((QSizeF(frame->rect.size()) * ratio).toSize());
      picture.setDevicePixelRatio(ratio);
      picture.fill(Qt::transparent);
      QStyleOptionFrame atOrigin = *frame;
      atOrigin.rect.moveTo(0, 0);
      {
        // The inner block ends this painter before the pixmap goes into the cache.
        QPainter panel(&picture);
        QProxyStyle::drawPrimitive(element, &atOrigin, &panel, widget);
      }
      QPixmapCache::insert(key, picture);
    }
    // Uses the local copy, so the panel appears even if the cache did not keep the picture.
    painter->drawPixmap(frame->rect.topLeft(), picture);
  }
};

}  // namespace

void keepPanelPicture(QLineEdit& edit) {
  edit.setStyle(appStyle<KeptPanelStyle>());
}

}  // namespace toolkit
