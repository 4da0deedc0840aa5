#pragma once

class QString;
class QWidget;

namespace study {

// Puts `window` where the settings' `section` last saw it, no smaller than
// the least size of a study window; without settings it stays as it is.
void restoreWindowPlace(QWidget& window, const QString& section);

// Keeps `window`'s place in the settings' `section`. A place that cannot be
// kept is passed over: the window closes all the same.
void saveWindowPlace(QWidget& window, const QString& section);

}  // namespace study
