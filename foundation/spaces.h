#pragma once

#include <QString>
#include <QStringView>

namespace foundation {

// `s` without leading and trailing blanks: U+0020 only, so tabs and an
// ideographic space at the edge of a Chinese text stay. Titles, names, list
// lines and stored fields are trimmed this way.
QString trimSpaces(const QString& s);
// `s` without its leading blanks (U+0020 only).
QString trimLeadingSpaces(const QString& s);
// True when every character of `row` is a blank, an ideographic space (U+3000)
// or NUL; a tab or a no-break space is not blank. The empty row is blank.
bool isBlankRow(QStringView row);

}  // namespace foundation
