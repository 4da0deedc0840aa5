// Times what a user waits for when a book is opened in the viewer: from
// showData until the viewer has painted. A 40-megapixel JPEG and a 10 MB
// text are stored as books of a new library and read back; the picture is
// shown in a 1920 x 1080 viewer fitted and at its own size, next to a plain
// full-size decode of the same bytes (the baseline), and then the text.
// Prints one `name: value` line per figure, times as medians.
// Usage: viewer_bench [runs]   (default 5)
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "store/ctreebook.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"

namespace {

using benchsupport::medianMs;
using benchsupport::PaintWatch;

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr qsizetype kTextBytes = 10 * 1024 * 1024;

// Lines of words with CR LF ends, about `size` bytes.
QByteArray textOfSize(qsizetype size) {
  QByteArray text;
  text.reserve(size + 100);
  const QByteArray line =
      "The quick brown fox jumps over the lazy dog while the library keeps its books.\r\n";
  while (text.size() < size) text += line;
  return text;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "viewer_bench: %s\n", what);
  std::exit(1);
}

// Stores each book in a new library and reads it back as the windows do.
std::vector<QByteArray> throughLibrary(const QString& library,
                                       const std::vector<std::pair<QByteArray, QString>>& books) {
  ctreebook store;
  if (!store.createBookMDB(library) || !store.openDB(library)) fail("no library");
  std::vector<QByteArray> read;
  for (const auto& [bytes, format] : books) {
    const qint32 id = store.insertOrUpdateBin(1, format, bytes, qint32(bytes.size()), format);
    QByteArray back;
    QString gs;
    bool readed = false;
    QDateTime dt;
    qint32 pid = 0;
    qint32 crc = 0;
    if (id <= 0 || store.getNRfull(id, back, gs, readed, dt, pid, crc) <= 0) fail("no book");
    read.push_back(back);
  }
  store.closeDB();
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  QTemporaryDir folder;
  ModPublic::initPublicVars();
  Modini::pictureBackColor = 0;

  const QByteArray jpeg = benchsupport::encoded(
      benchsupport::photo(benchsupport::kPhotoWidth, benchsupport::kPhotoHeight), "JPG");
  const auto books = throughLibrary(
      folder.filePath(QStringLiteral("bench.ebl")),
      {{jpeg, QStringLiteral("jpg")}, {textOfSize(kTextBytes), QStringLiteral("txt")}});
  const QByteArray& photo = books[0];
  const QByteArray& text = books[1];
  std::printf("photo: %d x %d, %.1f MB JPEG; text %.1f MB\n", benchsupport::kPhotoWidth,
              benchsupport::kPhotoHeight, photo.size() / 1048576.0, text.size() / 1048576.0);

  QWidget host;
  host.resize(kViewWidth + 40, kViewHeight + 40);
  auto* box = new toolkit::RichTextBox(&host);
  CMediaShow viewer;
  viewer.setForms(&host);
  viewer.setRtextbox(box);
  viewer.setCtlNameID(11);
  viewer.initCls();
  viewer.setRect(0, 0, kViewWidth, kViewHeight);
  host.show();

  // showData, then window messages until the viewer shown has painted.
  const auto shownAndPainted = [&](const QByteArray& bytes, const char* format, QWidget* painted) {
    PaintWatch watch;
    painted->installEventFilter(&watch);
    if (!viewer.showData(bytes, qint32(bytes.size()), QString::fromLatin1(format))) {
      fail("not shown");
    }
    while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    painted->removeEventFilter(&watch);
  };
  QWidget* picture = viewer.getControl(QStringLiteral("picture1"));
  const auto showPhoto = [&] { shownAndPainted(photo, "jpg", picture); };
  const auto showText = [&] { shownAndPainted(text, "txt", box->viewport()); };
  const auto plain = [&] {
    QBuffer buffer;
    buffer.setData(photo);
    buffer.open(QIODevice::ReadOnly);
    if (QImageReader(&buffer).read().isNull()) fail("plain decode failed");
  };

  const double baseline = medianMs(runs, plain);
  viewer.setPicStrechMode(true);
  const double fitted = medianMs(runs, showPhoto);
  viewer.setPicStrechMode(false);
  const double native = medianMs(runs, showPhoto);
  const double textMs = medianMs(runs, showText);

  std::printf("plain decode (baseline): %.1f ms\n", baseline);
  std::printf("picture fitted into %d x %d: %.1f ms (%.2f of baseline; target < 300 ms and < 1)\n",
              kViewWidth, kViewHeight, fitted, fitted / baseline);
  std::printf("picture at its own size: %.1f ms (%.2f of baseline; target <= 1.2)\n", native,
              native / baseline);
  std::printf("text of %.1f MB: %.1f ms (target < 1000 ms)\n", text.size() / 1048576.0, textMs);
  return 0;
}
