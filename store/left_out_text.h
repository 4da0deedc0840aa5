#pragma once

#include <QString>

namespace store {

// "<n> <noun> under a locked class were left out.", the report of the rows
// a command left out under locked classes.
QString leftOutText(qint64 n, const QString& noun);

}  // namespace store
