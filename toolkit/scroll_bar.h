#pragma once

#include <QRect>
#include <QScrollBar>

namespace toolkit {

// A scroll bar that paints what changed, in a way Qt paints cheaply.
//
// Qt's raster painter hands every fill of 96 lines or more to its painting
// threads and waits for them. A style draws a bar several hundred pixels long
// with a few such fills, so a repaint of the bar costs those hand-overs rather
// than its pixels, most of all on a busy machine. A view that follows its
// selection moves its bar on every step. So:
// - when only the value moves, the bar repaints where its slider was and
//   where it is now instead of the whole bar;
// - the style draws the bar in bands too short for the painting threads.
class ScrollBar : public QScrollBar {
 public:
  explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  // The part of the bar the paint under way covers.
  QRect paintArea() const { return m_paintArea; }

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect sliderRect() const;

  QRect m_paintArea;
  // The slider as the last paint drew it, at the bar's size then; empty
  // before the first paint.
  QRect m_paintedSlider;
  QSize m_paintedSize;
};

}  // namespace toolkit
