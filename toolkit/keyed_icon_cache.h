#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

namespace toolkit {

class KeyedIconList;

// The pictures a view shows, one per image key and image list: scaling a
// picture to the list's size is done once, not once per node or item.
class KeyedIconCache {
 public:
  // The icon of `key` in `list`; a null icon for no list or a key the list
  // does not hold.
  QIcon icon(const KeyedIconList* list, const QString& key);

 private:
  const KeyedIconList* m_list = nullptr;
  quint64 m_generation = 0;
  QHash<QString, QIcon> m_icons;
};

}  // namespace toolkit
