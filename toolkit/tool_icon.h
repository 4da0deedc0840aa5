#pragma once

class QIcon;
class QString;

namespace toolkit {

// A tool-bar picture for machines without an icon theme: `mark` (a letter
// or symbol) on a rounded tile, at 16, 24 and 32 pixels.
QIcon drawnToolIcon(const QString& mark);

// The icon theme's picture of standard name `themeName`, the drawn tile of
// `mark` where the theme has none.
QIcon toolIcon(const QString& themeName, const QString& mark);

}  // namespace toolkit
