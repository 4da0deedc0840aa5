#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <array>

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
  struct Recent {
    QString key;
    QIcon icon;
  };

  const KeyedIconList* m_list = nullptr;
  quint64 m_generation = 0;
  QHash<QString, QIcon> m_icons;
  // The keys last found, matched by their shared text: a fill passes the
  // same few key strings over and over, and hashing a key costs more than
  // the rest of a lookup.
  std::array<Recent, 16> m_recent;
  size_t m_nextRecent = 0;
};

}  // namespace toolkit
