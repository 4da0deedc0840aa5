#include "toolkit/keyed_icon_cache.h"

#include <QPixmap>

#include "toolkit/core/keyed_icon_list.h"

namespace toolkit {

QIcon KeyedIconCache::icon(const KeyedIconList* list, const QString& key) {
  if (list == nullptr) return {};
  if (list != m_list || list->generation() != m_generation) {
    m_icons.clear();
    m_list = list;
    m_generation = list->generation();
  }
  // Only keys the list holds in this generation are kept.
  auto found = m_icons.constFind(key);
  if (found != m_icons.cend()) return *found;
  if (!list->contains(key)) return {};
  return *m_icons.insert(key, QIcon(QPixmap::fromImage(list->image(key))));
}

}  // namespace toolkit
