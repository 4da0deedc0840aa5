/*
 * Converts between record ids and node keys: "12id" reads as 12, while "id12" gives 0.
 */
#include "manager/ui/record_keys.h"

namespace manager {

qint32 idOfKey(const QString& key) {
  qsizetype digits = 0;
  while (digits < key.size() && key.at(digits).isDigit()) ++digits;
  return key.left(digits).toInt();
}

QString idToKey(qint32 id) {
  return QString::number(id) + QStringLiteral("id");
}

}  // namespace manager
