#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Date-times as the system stores them in text: in databases and in
// settings files alike.
namespace platform::text {

// The date a time-only value lies on, as in the engine the callers expect.
inline const QDate kZeroDate{1899, 12, 30};

// "YYYY-MM-DD HH:MM:SS" in local time.
QString formatDate(const QDateTime& value);
// Reads the stored date forms: full, date only (midnight), time only (on
// kZeroDate); ISO 8601 with "T" or fractions from other writers too.
// An invalid QDateTime when the text is none of these.
QDateTime parseDate(const QString& text);

}  // namespace platform::text
