/*
 * Tidies a typed type filter and checks a proposed name, both as text alone, without looking at
 * the disk.
 */
#include "bulk/work_rows.h"

#include <algorithm>

namespace bulk {

QString normalizeType(const QString& filter) {
  QString type = filter.trimmed();
  if (type.isEmpty()) return QStringLiteral("*");
  const qsizetype dot = type.indexOf(u'.');
  // Only the first dot counts: "*.tar.gz" gives "tar.gz", while "TXT" has none and is just
  // lowered.
  if (dot >= 0) type = type.mid(dot + 1);
  return type.toLower();
}

bool isAllowedName(QStringView name) {
  if (name.isEmpty() || name == QLatin1StringView(".") || name == QLatin1StringView(".."))
    return false;
  return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
    switch (c.unicode()) {
      case u'/':
      case u'\\':
      case u':':
      case u'*':
      case u'?':
      case u'"':
      case u'<':
      case u'>':
      case u'|':
      case 0x7F:
        return true;
      default:
        return c.unicode() < 0x20;
    }
  });
}

}  // namespace bulk
