#include "platform/shell/path_elision.h"

namespace platform::shell {

namespace {

const QString kEllipsis = QStringLiteral("...");

bool fits(const QString& text, const QFontMetrics& metrics, int width) {
  return metrics.horizontalAdvance(text) <= width;
}

}  // namespace

QString compactPath(const QString& path, const QFontMetrics& metrics, int width) {
  if (fits(path, metrics, width)) return path;
  const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/'), path.size() - 2) + 1;
  const QString name = path.mid(nameStart);
  // Leading folders, longest first, each cut after one of its separators.
  for (qsizetype cut = path.lastIndexOf(QLatin1Char('/'), nameStart - 2); cut >= 0;
       cut = cut == 0 ? -1 : path.lastIndexOf(QLatin1Char('/'), cut - 1)) {
    const QString candidate = path.left(cut + 1) + kEllipsis + QLatin1Char('/') + name;
    if (candidate.size() < path.size() && fits(candidate, metrics, width)) return candidate;
  }
  const QString bare = kEllipsis + QLatin1Char('/') + name;
  if (nameStart > 0 && fits(bare, metrics, width)) return bare;
  // Qt hands back a one-character name whole even when it is too wide.
  const QString cut = metrics.elidedText(name, Qt::ElideRight, width);
  return fits(cut, metrics, width) ? cut : QString();
}

}  // namespace platform::shell
