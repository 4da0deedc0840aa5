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
//
// The layer is made when it is drawn on or its image is asked for. Until
// then the box paints its back colour and picture straight onto the screen,
// only where it is exposed, so a box resized and given a new picture several
// times in a row, or mostly covered, makes no full-size image in between.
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
  // Clears what is drawn, as Cls does, and ends the painter handed out by
  // hDC instead of moving it onto a new layer: for a box done drawing, which
  // then makes no layer until it is drawn on again.
  void clearDrawing();
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The box's inner area: back colour, picture, and `drawing` over them.
  QImage compose(QSize size, const QImage& drawing) const;
  // The layer is to be made anew at the inner size; `keepDrawing` keeps what
  // is drawn. A painter handed out by hDC goes on drawing, so then it is
  // made at once.
  void remakeLayer(bool keepDrawing);
  // Makes the layer when it is due or its size is not the inner size.
  void ensureLayer();
  // Paints the back colour and the picture over `exposed` (inner pixels).
  void paintUnlayered(QPainter& painter, const QRect& exposed) const;
  void fitToPicture();

  QImage m_picture;
  // What is drawn, over the back colour and the picture as they were when it
  // was last made; stale while m_layerDue.
  QImage m_layer;
  bool m_layerDue = true;
  QPainter m_painter;  // declared after m_layer, so it ends before the layer goes
  platform::ui::ColorRef m_backColor;
  bool m_autoSize = false;
  // The layer was drawn on since it was last made without its drawing.
  bool m_drawnOn = false;
};

}  // namespace toolkit
