/*
 * Splits an index's field string into names and looks up definitions by name, ignoring case.
 */
#include "platform/dao/table_def.h"

#include "platform/error.h"

namespace platform::dao {

namespace {

// The first match wins. The pointer leads into `items`, so it holds only until that vector changes
// or goes away.
template <typename Item>
const Item* findByName(const std::vector<Item>& items, const QString& name) {
  for (const Item& item : items) {
    if (item.name.compare(name, Qt::CaseInsensitive) == 0) return &item;
  }
  return nullptr;
}

}  // namespace

QStringList Index::fieldNames() const {
  QStringList names;
  for (const QString& part : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // Trimmed before the sign test, so " -id" is refused too.
    QString name = part.trimmed();
    if (name.startsWith(QLatin1Char('-'))) {
      throw Error(QStringLiteral("Index '%1': descending keys are not supported.").arg(this->name));
    }
    if (name.startsWith(QLatin1Char('+'))) name.remove(0, 1);
    // Trims again for "+ pid"; a lone "+" becomes empty and is skipped.
    name = name.trimmed();
    if (!name.isEmpty()) names << name;
  }
  return names;
}

const Field* TableDef::field(const QString& name) const {
  return findByName(fields, name);
}

const Index* TableDef::index(const QString& name) const {
  return findByName(indexes, name);
}

const Property* TableDef::property(const QString& name) const {
  return findByName(properties, name);
}

}  // namespace platform::dao
