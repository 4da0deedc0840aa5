#pragma once

#include <QString>

namespace store {

// A table or field name as a quoted SQL identifier, whatever it holds.
inline QString sqlName(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace store
