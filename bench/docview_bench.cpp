// Opens a 500-page PDF in the PDF control at 1,200 x 900 (offscreen) and
// prints the time until its first page is painted and until page 250 is
// painted after a jump, as one "name: value" line per figure.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/docview/pdf_control.h"

namespace {

constexpr int kPages = 500;
constexpr int kJumpPage = 250;

// Every page gets a picture of a colour of its own, so a grab tells which
// page was painted.
QColor pageColor(int page) {
  return QColor::fromHsv((page * 37) % 360, 255, 140);
}

void writeBook(const QString& path) {
  QPdfWriter writer(path);
  writer.setResolution(72);
  QPainter painter(&writer);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
  const QString line = QStringLiteral("A line of text on a page of the benchmark document. ");
  for (int page = 1; page <= kPages; ++page) {
    if (page > 1) writer.newPage();
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(pageColor(page));
    painter.drawText(72, 60, QStringLiteral("Page %1").arg(page));
    painter.drawImage(QRect(72, 80, 320, 240), picture);
    for (int row = 0; row < 30; ++row) painter.drawText(72, 350 + row * 16, line);
  }
}

bool near(QRgb a, const QColor& b) {
  return std::abs(qRed(a) - b.red()) < 8 && std::abs(qGreen(a) - b.green()) < 8 &&
         std::abs(qBlue(a) - b.blue()) < 8;
}

// Whether a grab of the view shows the picture of `page` (1-based).
bool shows(QPdfView& view, int page) {
  const QImage grab = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor color = pageColor(page);
  int matching = 0;
  for (int y = 0; y < grab.height(); y += 2) {
    const auto* line = reinterpret_cast<const QRgb*>(grab.constScanLine(y));
    for (int x = 0; x < grab.width(); x += 2) matching += near(line[x], color) ? 1 : 0;
  }
  return matching > 500;
}

// Milliseconds from `timer`'s start until `page` is painted; -1 after 30 s.
double untilPainted(QPdfView& view, int page, const QElapsedTimer& timer) {
  while (timer.elapsed() < 30000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (shows(view, page)) return timer.nsecsElapsed() / 1e6;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir work;
  const QString book = work.filePath(QStringLiteral("book.pdf"));

  QElapsedTimer timer;
  timer.start();
  writeBook(book);
  std::printf("write_pdf_ms: %.1f\n", timer.nsecsElapsed() / 1e6);
  std::printf("pdf_bytes: %lld\n", static_cast<long long>(QFileInfo(book).size()));

  platform::docview::PdfControl pdf;
  pdf.resize(1200, 900);
  pdf.show();
  QApplication::processEvents();

  timer.restart();
  pdf.loadFile(book);
  std::printf("load_ms: %.1f\n", timer.nsecsElapsed() / 1e6);
  std::printf("first_page_painted_ms: %.1f\n", untilPainted(*pdf.view(), 1, timer));

  timer.restart();
  pdf.view()->pageNavigator()->jump(kJumpPage - 1, QPointF(), 0);
  std::printf("page_%d_painted_ms: %.1f\n", kJumpPage, untilPainted(*pdf.view(), kJumpPage, timer));
  std::printf("pages: %d\n", pdf.document()->pageCount());
  return 0;
}
