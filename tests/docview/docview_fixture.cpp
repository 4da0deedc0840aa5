#include "tests/docview/docview_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "platform/error.h"
#include "platform/ui/clock.h"

namespace docviewtest {

void writePdf(const QString& path, int pages) {
  QPdfWriter writer(path);
  writer.setResolution(72);
  QImage picture(120, 80, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  QPainter painter(&writer);
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) writer.newPage();
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
    painter.drawText(72, 100, QStringLiteral("Page %1").arg(page));
    painter.drawImage(QRect(72, 140, 240, 160), picture);
  }
}

QString failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Error& e) {
    return e.description();
  }
  return {};
}

bool pumpUntil(const std::function<bool()>& done, int ms) {
  // waitPumping answers false when its stop test ended it.
  return !platform::ui::waitPumping(ms, done) || done();
}

int openHandlesTo(const QString& path) {
  const QString wanted = QFileInfo(path).canonicalFilePath();
  int count = 0;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
    if (fd.symLinkTarget() == wanted) ++count;
  }
  return count;
}

}  // namespace docviewtest
