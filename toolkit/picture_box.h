#pragma once

#include <QFrame>
#include <QImage>
#include <QPainter>

#include "platform/window_services/picture_target.h"

namespace toolkit {

// A picture box: its back colour, its picture at the top left (not scaled)
// and a drawing layer that keeps what is drawn on it while the box is hidden,
// shown again or resized, until the box is cleared, given a new picture or a
// new back colour. Its inner size is its size less the frame.
class PictureBox : public QFrame, public platform::ui::PictureTarget {
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  QImage picture() const override { return m_picture; }
  void setPicture(const QImage& picture) override;
  QImage image() const override;
  void Cls() override;
  platform::ui::ColorRef backColor() const override { return m_backColor; }
  // A COLORREF, or a system colour (top bit set).
  void setBackColor(platform::ui::ColorRef color) override;
  bool autoSize() const override { return m_autoSize; }
  void setAutoSize(bool on) override;
  int innerWidth() const override { return contentsRect().width(); }
  int innerHeight() const override { return contentsRect().height(); }
  // The painter stays active on the layer; the box ends and restarts it (its
  // pen and brush back at their defaults) when the layer is made anew.
  QPainter* hDC() override;
  void Refresh() override { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The box's inner area: back colour, picture, and `drawing` over them.
  QImage compose(QSize size, const QImage& drawing) const;
  // Makes the layer anew at the inner size; `keepDrawing` keeps what is drawn.
  void remakeLayer(bool keepDrawing);
  void fitToPicture();

  QImage m_picture;
  QImage m_layer;
  QPainter m_painter;  // declared after m_layer, so it ends before the layer goes
  platform::ui::ColorRef m_backColor;
  bool m_autoSize = false;
  // The layer was drawn on since it was last made without its drawing.
  bool m_drawnOn = false;
};

}  // namespace toolkit
