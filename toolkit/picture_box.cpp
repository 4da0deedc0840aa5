/*
 * Shows a back colour and a picture directly on the screen until somebody draws on the box, and
 * from then on shows an image layer holding all three. Changes go through remakeLayer, which marks
 * the layer as due, and ensureLayer composes it when it is needed. m_drawnOn decides which way
 * paintEvent goes and whether old drawing is carried over. The painter works on m_layer itself, so
 * it has to end before that image is replaced.
 */
#include "toolkit/picture_box.h"

#include <QPaintEvent>

#include "toolkit/core/picture_canvas.h"

namespace toolkit {
namespace {

// The button face, a picture box's usual back colour.
constexpr platform::ui::ColorRef kButtonFace = platform::ui::ColorRef(0x8000000F);

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent), m_backColor(kButtonFace) {
  // Qt then does not erase the background before paintEvent, which therefore has to cover every
  // exposed pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox() = default;

void PictureBox::setPicture(const QImage& picture) {
  m_picture = picture;
  // Resized first, so that a layer made at once for an active painter already has the new inner
  // size.
  fitToPicture();
  remakeLayer(false);
}

QImage PictureBox::image() const {
  const QSize inner = contentsRect().size();
  // A painter at work on the layer would write into a shared copy.
  if (!m_layerDue && m_layer.size() == inner) {
    return m_painter.isActive() ? m_layer.copy() : m_layer;
  }
  // This const method leaves a due layer alone and composes a separate image for the caller.
  return compose(inner, m_drawnOn ? m_layer : QImage());
}

void PictureBox::Cls() {
  remakeLayer(false);
}

void PictureBox::clearDrawing() {
  if (m_painter.isActive()) m_painter.end();
  m_layer = QImage();
  m_drawnOn = false;
  m_layerDue = true;
  update();
}

void PictureBox::setBackColor(platform::ui::ColorRef color) {
  m_backColor = color;
  remakeLayer(false);
}

void PictureBox::setAutoSize(bool on) {
  m_autoSize = on;
  fitToPicture();
}

QPainter* PictureBox::hDC() {
  ensureLayer();
  if (m_layer.isNull()) return nullptr;
  if (!m_painter.isActive()) m_painter.begin(&m_layer);
  // Set on each call, since Cls and a new back colour take it back and paintEvent shows the layer
  // only while it is set.
  m_drawnOn = true;
  return &m_painter;
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect inner = contentsRect();
  if (m_drawnOn) {
    ensureLayer();
    painter.drawImage(inner.topLeft(), m_layer);
  } else {
    painter.translate(inner.topLeft());
    paintUnlayered(painter,
                   event->rect().translated(-inner.topLeft()) & QRect(QPoint(0, 0), inner.size()));
    painter.resetTransform();
  }
  drawFrame(&painter);
}

void PictureBox::paintUnlayered(QPainter& painter, const QRect& exposed) const {
  if (exposed.isEmpty()) return;
  painter.save();
  painter.setClipRect(exposed);
  // Format_RGB32 has no transparency, so filling beneath it would be wasted. With a 200 by 100
  // picture, an exposed 50 by 50 at the top left is covered; 40 by 40 at x 180 reaches past the
  // picture and is filled first.
  const bool covered =
      m_picture.format() == QImage::Format_RGB32 && m_picture.rect().contains(exposed);
  if (!covered) painter.fillRect(exposed, platform::ui::colorFromOle(m_backColor));
  if (!m_picture.isNull()) painter.drawImage(QPoint(0, 0), m_picture);
  painter.restore();
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (m_layer.size() != contentsRect().size()) remakeLayer(true);
}

QImage PictureBox::compose(QSize size, const QImage& drawing) const {
  // An opaque picture that fills the area is the area: it is shared, not
  // copied, until something is drawn on it (a large picture shown at its own
  // size costs no second image).
  if (drawing.isNull() && m_picture.size() == size && m_picture.format() == QImage::Format_RGB32) {
    return m_picture;
  }
  QImage area = picture::newImage(size.width(), size.height(), QImage::Format_RGB32);
  if (area.isNull()) return area;
  area.fill(platform::ui::colorFromOle(m_backColor));
  QPainter painter(&area);
  painter.drawImage(QPoint(0, 0), m_picture);
  // The old layer is opaque and lands at the top left: grown from 100 to 150 wide, it keeps its
  // 100 columns and the rest shows the fresh background.
  if (!drawing.isNull()) painter.drawImage(QPoint(0, 0), drawing);
  return area;
}

void PictureBox::remakeLayer(bool keepDrawing) {
  // Only what was drawn needs keeping; the rest is made anew.
  keepDrawing = keepDrawing && m_drawnOn;
  m_drawnOn = keepDrawing;
  m_layerDue = true;
  if (m_painter.isActive()) {
    ensureLayer();
  } else if (!keepDrawing) {
    m_layer = QImage();
  }
  update();
}

void PictureBox::ensureLayer() {
  const QSize inner = contentsRect().size();
  if (!m_layerDue && m_layer.size() == inner) return;
  const bool painting = m_painter.isActive();
  if (painting) m_painter.end();
  m_layer = compose(inner, m_drawnOn ? m_layer : QImage());
  m_layerDue = false;
  if (painting && !m_layer.isNull()) m_painter.begin(&m_layer);
}

void PictureBox::fitToPicture() {
  if (!m_autoSize || m_picture.isNull()) return;
  const QMargins frame = contentsMargins();
  // The frame is added so that the inner area equals the picture: 200 by 100 with a margin of 1 on
  // each side gives 202 by 102.
  resize(m_picture.width() + frame.left() + frame.right(),
         m_picture.height() + frame.top() + frame.bottom());
}

}  // namespace toolkit
