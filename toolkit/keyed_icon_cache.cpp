#include "toolkit/keyed_icon_cache.h"

#include <QPixmap>

#include "toolkit/core/keyed_icon_list.h"

namespace toolkit {

QIcon KeyedIconCache::icon(const KeyedIconList* list, const QString& key) {
  if (list == nullptr) return {};
  if (list != m_list || list->generation() != m_generation) {
    m_icons.clear();
    m_recent = {};
    m_list = list;
    m_generation = list->generation();
  }
  // A string that shares its buffer with a kept key holds the same text: the
  // kept copy keeps the buffer from being changed or reused.
  for (const Recent& recent : m_recent) {
    if (key.isSharedWith(recent.key) && key.constData() == recent.key.constData() &&
        key.size() == recent.key.size()) {
      return recent.icon;
    }
  }
  // Only keys the list holds in this generation are kept.
  auto found = m_icons.constFind(key);
  if (found == m_icons.cend()) {
    if (!list->contains(key)) return {};
    found = m_icons.insert(key, QIcon(QPixmap::fromImage(list->image(key))));
  }
  m_recent[m_nextRecent++ % m_recent.size()] = {key, *found};
  return *found;
}

}  // namespace toolkit
