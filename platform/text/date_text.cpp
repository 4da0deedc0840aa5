/*
 * Writes and reads stored date-times; parseDate tells the forms apart by length and by the
 * presence of "-".
 */
#include "platform/text/date_text.h"

#include <QTime>

namespace platform::text {

QString formatDate(const QDateTime& value) {
  return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parseDate(const QString& text) {
  QString iso = text.trimmed();
  if (iso.isEmpty()) return {};
  if (iso.size() > 10 && iso[10] == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
  if (iso.size() == 10) {
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
  }
  // No "-" means no date part: "14:07:09" becomes 1899-12-30 14:07:09.
  if (!iso.contains(QLatin1Char('-'))) {
    const QTime time = QTime::fromString(iso, Qt::ISODateWithMs);
    return time.isValid() ? QDateTime(kZeroDate, time) : QDateTime();
  }
  QDateTime result = QDateTime::fromString(iso, Qt::ISODateWithMs);
  // Text with "Z" or an offset names a moment elsewhere, so it is shifted to local time.
  if (result.isValid() && result.timeSpec() != Qt::LocalTime) result = result.toLocalTime();
  return result;
}

}  // namespace platform::text
