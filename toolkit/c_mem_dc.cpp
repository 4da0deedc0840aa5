/*
 * Keeps one QImage and a flag that says it is out of date. The setters only record values and
 * raise the flag; hDC() acts on it through make(), so several changes in a row cost a single
 * allocation.
 */
#include "toolkit/c_mem_dc.h"

#include <algorithm>

#include "platform/error.h"
#include "toolkit/core/picture_canvas.h"

namespace {

constexpr int kErrOutOfMemory = 7;

}  // namespace

void cMemDC::setWidth(std::int32_t w) {
  if (w > m_width) m_renew = true;
  m_width = w;
}

void cMemDC::setHeight(std::int32_t h) {
  if (h > m_height) m_renew = true;
  m_height = h;
}

void cMemDC::setMono(bool b) {
  if (b != m_mono) m_renew = true;
  m_mono = b;
}

QImage* cMemDC::hDC() {
  if (m_renew) make();
  return m_bitmap.isNull() ? nullptr : &m_bitmap;
}

QImage cMemDC::ExtractBitmap() {
  QImage bitmap = std::move(m_bitmap);
  m_bitmap = QImage();
  m_renew = true;
  return bitmap;
}

void cMemDC::InjectBitmap(const QImage& bitmap) {
  m_bitmap = QImage();
  setWidth(bitmap.width());
  setHeight(bitmap.height());
  m_bitmap = bitmap;
  // The setters above may have raised the flag, so it is cleared last; otherwise the next hDC()
  // would replace the injected image with a black one.
  m_renew = false;
}

// A side of 0 still gets a pixel, as a screen-compatible bitmap of no size
// does; the image starts black.
void cMemDC::make() {
  m_bitmap = QImage();
  m_renew = false;
  QImage bitmap = toolkit::picture::newImage(std::max(m_width, 1), std::max(m_height, 1),
                                             m_mono ? QImage::Format_Mono : QImage::Format_RGB32);
  if (bitmap.isNull()) {
    throw platform::Error(QStringLiteral("Out of memory"), kErrOutOfMemory);
  }
  bitmap.fill(0);
  m_bitmap = std::move(bitmap);
}
