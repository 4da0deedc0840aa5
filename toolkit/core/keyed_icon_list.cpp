/*
 * Keeps pictures in parallel lists, with a hash from key to position, so a key's index is the same
 * in m_keys and m_pictures. Both ways of adding append at the end. image() looks the key up, runs
 * a waiting maker once, then centres or shrinks the picture into a cell of the list's size. Adding
 * leaves the generation as it is, since no key already held changes its picture.
 */
#include "toolkit/core/keyed_icon_list.h"

#include <QPainter>
#include <atomic>

namespace toolkit {

quint64 KeyedIconList::nextGeneration() {
  // One counter serves all lists, and it is atomic so that lists on different threads cannot draw
  // the same number.
  static std::atomic<quint64> last{0};
  return ++last;
}

void KeyedIconList::setImageWidth(int width) {
  if (width <= 0 || width == m_width) return;
  m_width = width;
  m_generation = nextGeneration();
}

void KeyedIconList::setImageHeight(int height) {
  if (height <= 0 || height == m_height) return;
  m_height = height;
  m_generation = nextGeneration();
}

void KeyedIconList::clear() {
  m_indexByKey.clear();
  m_keys.clear();
  m_pictures.clear();
  m_makers.clear();
  m_generation = nextGeneration();
}

bool KeyedIconList::add(const QString& key, const QImage& picture) {
  if (key.isEmpty() || picture.isNull() || m_indexByKey.contains(key)) return false;
  m_indexByKey.insert(key, static_cast<int>(m_pictures.size()));
  m_keys.append(key);
  m_pictures.append(picture);
  return true;
}

bool KeyedIconList::addMadeOnUse(const QString& key, const std::function<QImage()>& make) {
  if (key.isEmpty() || !make || m_indexByKey.contains(key)) return false;
  const int index = static_cast<int>(m_pictures.size());
  m_indexByKey.insert(key, index);
  m_keys.append(key);
  // A null image holds the place, so later pictures keep matching indexes until image() fills it
  // in.
  m_pictures.append(QImage());
  m_makers.insert(index, make);
  return true;
}

QImage KeyedIconList::image(const QString& key) const {
  const auto found = m_indexByKey.constFind(key);
  if (found == m_indexByKey.cend()) return {};
  if (const auto maker = m_makers.constFind(*found); maker != m_makers.cend()) {
    m_pictures[*found] = (*maker)();
    // The maker goes even when it gave a null image, so a failed picture is not tried again.
    m_makers.erase(maker);
  }
  const QImage& picture = m_pictures.at(*found);
  if (picture.isNull()) return {};
  if (picture.size() == QSize(m_width, m_height)) return picture;
  // A smaller picture sits centred in its cell; a larger one is shrunk to fit.
  const QImage fitted =
      picture.width() <= m_width && picture.height() <= m_height
          ? picture
          : picture.scaled(m_width, m_height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage cell(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  // In a 16 x 16 cell, a 10 x 16 picture lands at (3, 0); a 32 x 16 one shrinks to 16 x 8 and
  // lands at (0, 4).
  const QPoint at((m_width - fitted.width()) / 2, (m_height - fitted.height()) / 2);
  QPainter painter(&cell);
  painter.drawImage(at, fitted);
  painter.end();
  return cell;
}

}  // namespace toolkit
