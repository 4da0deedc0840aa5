#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

#include "platform/lifetime.h"

namespace toolkit {

// An image list: pictures kept under unique keys, from which tree and list
// views take the pictures of their nodes and items by key. The list has one
// image size; pictures of another size are kept as given and handed out
// scaled to it. Widget-free, so that the store can fill one.
class KeyedIconList {
 public:
  KeyedIconList() = default;
  KeyedIconList(const KeyedIconList&) = delete;
  KeyedIconList& operator=(const KeyedIconList&) = delete;

  // 16 by 16 pixels until set.
  int imageWidth() const { return m_width; }
  int imageHeight() const { return m_height; }
  void setImageWidth(int width);
  void setImageHeight(int height);

  void clear();
  // Adds `picture` under `key`: false, with nothing added, for an empty key,
  // a key the list holds already (keys compare exactly) or a null picture.
  bool add(const QString& key, const QImage& picture);
  // Adds under `key` a picture that `make` draws the first time a view asks
  // for it, for pictures that take time to find and that no view may show:
  // false, with nothing added, for an empty key or a key the list holds.
  bool addMadeOnUse(const QString& key, const std::function<QImage()>& make);
  bool contains(const QString& key) const { return m_indexByKey.contains(key); }
  int count() const { return m_pictures.size(); }
  // The keys in the order their pictures were added.
  QStringList keys() const { return m_keys; }
  // The picture of `key` at the list's image size; a null image for a key
  // the list does not hold.
  QImage image(const QString& key) const;
  // Changes whenever a key may come to give another picture (clear, a new
  // image size), so that views keeping pictures by key know to drop them.
  // Never the same for two lists, even one made where another was freed.
  quint64 generation() const { return m_generation; }
  // What an object that outlives the list holds it by (platform::Watched).
  const platform::Lifetime& lifetime() const { return m_lifetime; }

 private:
  static quint64 nextGeneration();
  quint64 m_generation = nextGeneration();
  int m_width = 16;
  int m_height = 16;
  QHash<QString, int> m_indexByKey;
  QStringList m_keys;
  // A picture made on use is made by the first image() that asks for it.
  mutable QList<QImage> m_pictures;
  mutable QHash<int, std::function<QImage()>> m_makers;
  platform::Lifetime m_lifetime;
};

}  // namespace toolkit
