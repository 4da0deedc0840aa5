#include "toolkit/keyed_icon_cache.h"

#include <QPixmap>

#include "toolkit/core/keyed_icon_list.h"

namespace toolkit {

QIcon KeyedIconCache::icon(const KeyedIconList* list, const QString& key) {
  if (list == nullptr || !list->contains(key)) return {};
  if (list != m_list || list->generation() != m_generation) {
    m_icons.clear();
    m_list = list;
    m_generation = list->generation();
  }
  auto found = m_icons.find(key);
  if (found == m_icons.end()) {
    found = m_icons.insert(key, QIcon(QPixmap::fromImage(list->image(key))));
  }
  return *found;
}

}  // namespace toolkit
