#include "toolkit/scroll_bar.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "toolkit/app_style.h"

namespace toolkit {
namespace {

// A style may draw a slider's edge or shadow just outside its rectangle.
constexpr int kSliderMargin = 4;
// Lines per band: below the 96 from which Qt's raster painter uses threads.
constexpr int kBandLines = 64;

// Draws a toolkit scroll bar band by band, each band into a picture of its
// own that is then drawn onto the bar: a style sets clips of its own while it
// draws, so a clip on the bar's painter would not hold it to the band. The
// rest as the application's style does.
class BandedBarStyle final : public QProxyStyle {
 public:
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* bar = dynamic_cast<const ScrollBar*>(widget);
    // A horizontal bar is a few lines high: it never reaches the threads.
    if (control != CC_ScrollBar || bar == nullptr || bar->orientation() != Qt::Vertical ||
        painter == nullptr || painter->device() == nullptr) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const QRect area = bar->paintArea() & option->rect;
    const qreal ratio = painter->device()->devicePixelRatioF();
    for (int top = area.top(); top <= area.bottom(); top += kBandLines) {
      const QRect band(area.left(), top, area.width(),
                       std::min(kBandLines, area.bottom() - top + 1));
      QImage picture((QSizeF(band.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
      picture.setDevicePixelRatio(ratio);
      picture.fill(Qt::transparent);
      {
        QPainter bandPainter(&picture);
        bandPainter.setRenderHints(painter->renderHints());
        bandPainter.setPen(painter->pen());
        bandPainter.setBrush(painter->brush());
        bandPainter.setFont(painter->font());
        bandPainter.setBackground(painter->background());
        bandPainter.translate(-band.topLeft());
        QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
      }
      painter->drawImage(band.topLeft(), picture);
    }
  }
};

}  // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
  setStyle(appStyle<BandedBarStyle>());
}

QRect ScrollBar::sliderRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect slider =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  return orientation() == Qt::Vertical ? slider.adjusted(0, -kSliderMargin, 0, kSliderMargin)
                                       : slider.adjusted(-kSliderMargin, 0, kSliderMargin, 0);
}

// Anything but a moved value (range, steps, orientation), a bar that has not
// been painted at this size yet and a bar the style shows only while it moves
// take the whole repaint.
void ScrollBar::sliderChange(SliderChange change) {
  if (change != SliderValueChange || m_paintedSlider.isEmpty() || m_paintedSize != size() ||
      style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) != 0) {
    QScrollBar::sliderChange(change);
    return;
  }
  update(QRegion(m_paintedSlider) + sliderRect());
}

void ScrollBar::paintEvent(QPaintEvent* event) {
  m_paintArea = event->rect();
  QScrollBar::paintEvent(event);
  m_paintArea = QRect();
  m_paintedSlider = sliderRect();
  m_paintedSize = size();
}

}  // namespace toolkit
