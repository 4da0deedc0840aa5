#pragma once

#include <QFontMetrics>
#include <QString>

namespace platform::shell {

// A path shortened in its middle to fit `width` pixels in `metrics`' font:
// the file name stays whole and the folders nearest the root are kept as far
// as they fit, the rest replaced by "...":
// "/home/user/.../name.txt". A file name that does not fit even alone is cut
// at its end with an ellipsis, and "" is left when not even that fits. A path
// that fits is returned unchanged.
QString compactPath(const QString& path, const QFontMetrics& metrics, int width);

}  // namespace platform::shell
