#pragma once

#include <QImage>
#include <cstdint>

// An off-screen image to draw on, made when it is first asked for and made
// anew when it has to grow, in the screen's format or one bit deep.
// Sizes are pixels.
class cMemDC {
 public:
  cMemDC() = default;
  cMemDC(const cMemDC&) = delete;
  cMemDC& operator=(const cMemDC&) = delete;

  std::int32_t Width() const { return m_width; }
  std::int32_t Height() const { return m_height; }
  // A size larger than the current one asks for a new image at the next
  // hDC(); a smaller one keeps the larger image.
  void setWidth(std::int32_t w);
  void setHeight(std::int32_t h);
  // The image to paint on, made first when asked for; null when there is
  // none. An image that cannot be had releases what the object holds and
  // throws platform::Error 7 ("Out of memory"); hDC() then answers null until
  // a new image is asked for.
  QImage* hDC();
  bool Mono() const { return m_mono; }
  // A change asks for a new image.
  void setMono(bool b);
  // Hands the image over; the next hDC() makes a new one.
  QImage ExtractBitmap();
  // Takes `bitmap` as the image, with its size.
  void InjectBitmap(const QImage& bitmap);

 private:
  void make();

  QImage m_bitmap;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  bool m_mono = false;
  bool m_renew = false;
};
