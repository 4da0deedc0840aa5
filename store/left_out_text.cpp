/*
 * Joins count, noun and fixed wording; QString::number writes the digits ungrouped, whatever the
 * locale.
 */
#include "store/left_out_text.h"

namespace store {

QString leftOutText(qint64 n, const QString& noun) {
  return QString::number(n) + u' ' + noun + QStringLiteral(" under a locked class were left out.");
}

}  // namespace store
