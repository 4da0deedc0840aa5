/*
 * Builds the sample files that the docview tests load and the helpers that drive and watch a
 * control. waveFile and writePdf generate their content in code. failureOf turns a thrown
 * platform::Error into text to compare, and pumpUntil lets window messages run while a test waits.
 */
#include "tests/docview/docview_fixture.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QtEndian>
#include <cmath>

#include "platform/docview/pdf_control.h"
#include "platform/error.h"
#include "platform/window_services/clock.h"

namespace docviewtest {

QByteArray waveFile(int milliseconds) {
  const int rate = 8000;
  // 500 ms give 8000 * 500 / 1000 = 4000 samples, so 8000 bytes of PCM. The product is an int,
  // which limits milliseconds to 268435.
  const int samples = rate * milliseconds / 1000;
  QByteArray pcm(samples * 2, '\0');
  for (int i = 0; i < samples; ++i) {
    const auto value = static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    qToLittleEndian(value, pcm.data() + 2 * i);
  }
  QByteArray header(44, '\0');
  char* h = header.data();
  memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the PCM, 8036 for the
  // default tone.
  qToLittleEndian<quint32>(36 + pcm.size(), h + 4);
  memcpy(h + 8, "WAVEfmt ", 8);
  qToLittleEndian<quint32>(16, h + 16);
  qToLittleEndian<quint16>(1, h + 20);
  qToLittleEndian<quint16>(1, h + 22);
  qToLittleEndian<quint32>(rate, h + 24);
  qToLittleEndian<quint32>(rate * 2, h + 28);
  qToLittleEndian<quint16>(2, h + 32);
  qToLittleEndian<quint16>(16, h + 34);
  memcpy(h + 36, "data", 4);
  qToLittleEndian<quint32>(pcm.size(), h + 40);
  return header + pcm;
}

void writePdf(const QString& path, int pages) {
  QPdfWriter writer(path);
  writer.setResolution(72);
  QImage picture(120, 80, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  QPainter painter(&writer);
  for (int page = 1; page <= pages; ++page) {
    // The writer starts with its first page open; a newPage() there would leave a blank page in
    // front.
    if (page > 1) writer.newPage();
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
    painter.drawText(72, 100, QStringLiteral("Page %1").arg(page));
    painter.drawImage(QRect(72, 140, 240, 160), picture);
  }
}

QScrollBar* verticalScrollBar(const platform::docview::PdfControl& pdf) {
  return pdf.findChild<QAbstractScrollArea*>()->verticalScrollBar();
}

void scrollBelowPageTop(const platform::docview::PdfControl& pdf, int page, int pixels) {
  QScrollBar* scroll = verticalScrollBar(pdf);
  // The page's point is relative to the viewport, so the current scroll value is added: at 300,
  // with the page top at 500 and 20 pixels asked, the bar goes to 820. setValue keeps the result
  // within the bar's range.
  scroll->setValue(scroll->value() + pdf.viewportPointOf(page, QPointF(0, 0)).y() + pixels);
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
  // The links in /proc/self/fd name the real file, so symbolic links in `path` are resolved before
  // comparing.
  const QString wanted = QFileInfo(path).canonicalFilePath();
  int count = 0;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
    if (fd.symLinkTarget() == wanted) ++count;
  }
  return count;
}

}  // namespace docviewtest
