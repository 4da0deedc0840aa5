#include "bulk/work_rows.h"

namespace bulk {

QString normalizeType(const QString& filter) {
  QString type = filter.trimmed();
  if (type.isEmpty()) return QStringLiteral("*");
  const qsizetype dot = type.indexOf(u'.');
  if (dot >= 0) type = type.mid(dot + 1);
  return type.toLower();
}

bool isAllowedName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  static const QString refused = QStringLiteral("/\\:*?\"<>|");
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || refused.contains(c)) return false;
  }
  return true;
}

}  // namespace bulk
