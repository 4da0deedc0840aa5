#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// The Windows icon file (".ico"): a 6-byte header (reserved, type 1, image
// count), one 16-byte directory entry per image (width, height, colour
// count, reserved, planes, bits per pixel, bytes in the image, offset of the
// image), then the images. An image is either a PNG stream or a device-
// independent bitmap without its file header, twice as high as the picture
// (the colour rows, then the 1-bit transparency mask), bottom row first.
namespace toolkit::ico {

// An icon file holding `images` in this order, each as a 32-bit bitmap with
// its alpha channel and a mask made from it. Images wider or higher than 256
// pixels, and null images, are left out.
QByteArray encode(const QList<QImage>& images);

// The picture held by the bytes of one image of an icon file (PNG, or a
// bitmap of 1, 4, 8, 24 or 32 bits per pixel). A null image when the bytes
// are neither, or are cut short.
QImage decodeImage(const QByteArray& imageBytes);

// An icon file held in memory: its directory, read as the file gives it.
class IconFile {
 public:
  // Takes a copy of `data` and reads its directory. False, with nothing
  // held, when the image count at offset 4 (signed 16 bits) is 0 or less or
  // the data is too short for the header and the whole directory.
  bool read(const QByteArray& data);
  int count() const { return static_cast<int>(m_directory.size()); }
  // The width and height bytes of entry `i` (0 stands for 256) and its
  // "bytes in the image"; 0 for an index outside the directory.
  int width(int i) const;
  int height(int i) const;
  int length(int i) const;
  // The bytes of image `i`; empty when they do not lie wholly inside the
  // data or `i` is outside the directory.
  QByteArray imageBytes(int i) const;
  QImage image(int i) const { return decodeImage(imageBytes(i)); }
  // The image whose width is nearest `size`, a larger one winning a tie;
  // -1 without images.
  int nearestTo(int size) const;

 private:
  quint32 field(int i, int offset, int bytes) const;

  QByteArray m_data;
  QList<QByteArray> m_directory;
};

}  // namespace toolkit::ico
