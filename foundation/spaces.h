#pragma once

#include <QString>

namespace foundation {

// `s` without leading and trailing blanks: U+0020 only, so tabs and an
// ideographic space at the edge of a Chinese text stay. Titles, names, list
// lines and stored fields are trimmed this way.
QString trimSpaces(const QString& s);
// `s` without its leading blanks (U+0020 only).
QString trimLeadingSpaces(const QString& s);

}  // namespace foundation
