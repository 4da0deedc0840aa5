// Times what a user waits for when a book is opened in the viewer: from
// showData until the viewer has painted. A 40-megapixel JPEG and a 10 MB
// text are stored as books of a new library and read back; the picture is
// shown in a 1920 x 1080 viewer fitted and at its own size, next to a plain
// full-size decode of the same bytes (the baseline), and then the text.
// Then 16,000 x 16,000 pictures: a PNG shown at its own size, and a PNG, a
// JPEG, a progressive JPEG and a TIFF fitted (time until painted, peak
// resident memory added), the thumbnail window over one of each kind and
// over eight PNGs (the longest gap between two input events handled while it
// fills), and an animated show of the picture browser while its window is
// hidden (the processor time it takes).
// Prints one `name: value` line per figure, times as medians.
// "--qt-readers" adds, after each huge picture fitted, Qt's reader alone on
// it at the reduction it offers (what the viewer does without a reduced
// decode of its own for the kind).
// Usage: viewer_bench [runs] [--qt-readers]   (default 5 runs)
#include <png.h>
#include <tiffio.h>
#include <time.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/bench_support.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "store/ctreebook.h"
#include "tests/support/jpeg_rows.h"
#include "toolkit/core/picture_canvas.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/form_thunmb.h"
#include "viewers/picture_browser.h"

namespace {

using benchsupport::fail;

using benchsupport::medianMs;
using benchsupport::PaintWatch;

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr qsizetype kTextBytes = 10 * 1024 * 1024;
constexpr int kHugeSide = 16000;
constexpr int kHugeCount = 8;

// Lines of words with CR LF ends, about `size` bytes.
QByteArray textOfSize(qsizetype size) {
  QByteArray text;
  text.reserve(size + 100);
  const QByteArray line =
      "The quick brown fox jumps over the lazy dog while the library keeps its books.\r\n";
  while (text.size() < size) text += line;
  return text;
}

// Notes a paint of the picture box once it holds a picture: a large picture
// is drawn when its decoding on a worker thread is done, after the box was
// painted empty.
class PicturePaintWatch : public QObject {
 public:
  explicit PicturePaintWatch(QWidget* box) : m_box(static_cast<toolkit::PictureBox*>(box)) {}
  bool painted = false;
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_box->picture().isNull()) painted = true;
    return false;
  }

 private:
  toolkit::PictureBox* m_box;
};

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

void appendToArray(png_structp png, png_bytep data, size_t length) {
  static_cast<QByteArray*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// A side x side RGB PNG of broad coloured bands, written row by row so it
// never lies whole in memory; `seed` varies the colours.
QByteArray hugePng(int side, int seed) {
  QByteArray out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) fail("png not written");
  png_set_write_fn(png, &out, appendToArray, nullptr);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(side) * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      row[size_t(x) * 3] = png_byte((x / 500 * 37 + seed * 40) % 256);
      row[size_t(x) * 3 + 1] = png_byte((y / 500 * 53) % 256);
      row[size_t(x) * 3 + 2] = png_byte(((x + y) / 1000 * 29) % 256);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A side x side photo-like JPEG at quality 90 (colour ramps with fine
// detail, so it has a photograph's size and decoding cost), written row by
// row; a progressive one keeps its coefficients while it is written.
QByteArray hugeJpeg(int side, bool progressive) {
  return testsupport::jpegFromRows(
      side, side, {.progressive = progressive}, [side](int y, unsigned char* row) {
        for (int x = 0; x < side; ++x) {
          row[x * 3] = static_cast<unsigned char>((x * 255 / side + (x ^ y) % 23) & 0xff);
          row[x * 3 + 1] =
              static_cast<unsigned char>((y * 255 / side + (qint64(x) * y) % 17) & 0xff);
          row[x * 3 + 2] = static_cast<unsigned char>(((x + y) / 8) & 0xff);
        }
      });
}

// A side x side RGB TIFF of the PNG's bands, deflated in strips of 16 rows,
// written row by row through a file in `folder`.
QByteArray hugeTiff(int side, const QString& folder) {
  const QString path = folder + QStringLiteral("/huge.tif");
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
  if (!tiff) fail("tiff not written");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  std::vector<unsigned char> row(size_t(side) * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      row[size_t(x) * 3] = static_cast<unsigned char>((x / 500 * 37) % 256);
      row[size_t(x) * 3 + 1] = static_cast<unsigned char>((y / 500 * 53) % 256);
      row[size_t(x) * 3 + 2] = static_cast<unsigned char>(((x + y) / 1000 * 29) % 256);
    }
    if (TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) < 0) fail("tiff not written");
  }
  TIFFClose(tiff);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail("tiff not read");
  QByteArray bytes = file.readAll();
  file.remove();
  return bytes;
}

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Input as a user's arrives while the window is busy: a thread of its own
// posts a probe every few milliseconds, and each probe, when the window
// thread gets to it, hands `target` a mouse move as the window system would.
// Gives the longest gap between two moves handled and the longest wait of
// one from its posting to its handling.
class InputProbe : public QObject {
 public:
  static constexpr auto kEvery = std::chrono::milliseconds(5);

  explicit InputProbe(QWidget& target) : m_target(target) {
    m_clock.start();
    m_poster = std::thread([this] {
      while (!m_stop) {
        QCoreApplication::postEvent(this, new Probe(m_clock.nsecsElapsed()));
        std::this_thread::sleep_for(kEvery);
      }
    });
  }
  ~InputProbe() override {
    m_stop = true;
    m_poster.join();
    QCoreApplication::removePostedEvents(this);
  }
  InputProbe(const InputProbe&) = delete;
  InputProbe& operator=(const InputProbe&) = delete;

  double longestGapMs() const { return m_longestGap / 1e6; }
  double longestWaitMs() const { return m_longestWait / 1e6; }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kProbeType) return QObject::event(e);
    const QPointF at(m_target.width() / 2.0, m_target.height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, m_target.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&m_target, &move);
    const qint64 now = m_clock.nsecsElapsed();
    m_longestWait = std::max(m_longestWait, now - static_cast<Probe*>(e)->posted);
    if (m_last >= 0) m_longestGap = std::max(m_longestGap, now - m_last);
    m_last = now;
    return true;
  }

 private:
  static inline const auto kProbeType = static_cast<QEvent::Type>(QEvent::registerEventType());
  struct Probe : QEvent {
    explicit Probe(qint64 at) : QEvent(kProbeType), posted(at) {}
    qint64 posted;
  };

  QWidget& m_target;
  QElapsedTimer m_clock;
  std::atomic<bool> m_stop{false};
  std::thread m_poster;
  qint64 m_last = -1;
  qint64 m_longestGap = 0;
  qint64 m_longestWait = 0;
};

// The thumbnail window over class `cls`: the time until every picture is
// placed, and meanwhile the longest gap between two input events handled
// and between two turns of the event loop.
void thumbnailFigures(ctreebook& store, qint32 cls, const QString& what) {
  viewers::FormThunmb form;
  form.setPicLib(&store);
  form.setInitID(cls);
  form.resize(1280, 800);
  QElapsedTimer timer;
  timer.start();
  benchsupport::GapWatch gaps;
  double gapMs = 0;
  double waitMs = 0;
  {
    InputProbe input(form);
    form.show();
    while (form.pendingPictures() > 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    gapMs = input.longestGapMs();
    waitMs = input.longestWaitMs();
  }
  std::printf(
      "thumbnail window over %s of %d x %d: all placed in %.0f ms, longest gap between "
      "handled input events %.1f ms, longest wait of one %.1f ms (target < 100 ms), between "
      "turns of the event loop %.1f ms\n",
      qPrintable(what), kHugeSide, kHugeSide, timer.nsecsElapsed() / 1e6, gapMs, waitMs,
      gaps.longestMs());
  form.close();
}

// An animated show of the picture browser over class `title`, hidden for
// three seconds while it runs: the share of a processor it takes then.
void hiddenShowFigure(ctreebook& store, const QString& title) {
  viewers::Formtree图像浏览& browser = viewers::Formtree图像浏览::instance();
  browser.setCbook(&store);
  browser.setLxName(title);
  browser.show();
  QApplication::processEvents();
  double cpuStart = 0;
  double wallStart = 0;
  double share = -1;
  QElapsedTimer wall;
  wall.start();
  QTimer::singleShot(500, [&] { browser.hide(); });
  QTimer::singleShot(1000, [&] {
    cpuStart = processCpuMs();
    wallStart = wall.nsecsElapsed() / 1e6;
  });
  QTimer::singleShot(4000, [&] {
    share = (processCpuMs() - cpuStart) / (wall.nsecsElapsed() / 1e6 - wallStart);
    browser.show();
    browser.handleMenu(QStringLiteral("停止幻灯演示"));
  });
  browser.handleKey(52, 0);  // 4: Move Horizontally, which runs until stopped
  std::printf("animated show while hidden: %.2f%% of a processor (target < 2%%)\n", share * 100);
  browser.close();
  viewers::Formtree图像浏览::release();
}

using ShowPicture = std::function<void(const QByteArray&, const char*)>;

// The time until `bytes` are painted by the viewer and the peak resident
// memory added meanwhile, with the longest gap between input events handled.
void shownFigure(CMediaShow& viewer, QWidget* picture, const ShowPicture& show, const char* name,
                 const QByteArray& bytes, const char* format, bool fitted) {
  viewer.setPicStrechMode(fitted);
  double ms = 0;
  double gapMs = 0;
  const double mb = benchsupport::peakAddedMb([&] {
    InputProbe input(*picture);
    QElapsedTimer timer;
    timer.start();
    show(bytes, format);
    ms = timer.nsecsElapsed() / 1e6;
    gapMs = input.longestGapMs();
  });
  std::printf(
      "%s %s: %.0f ms until painted, peak resident +%.0f MB (targets < 1000 ms, "
      "< 300 MB), longest gap between handled input events %.1f ms (target < 100 ms)\n",
      name, fitted ? "fitted" : "at its own size", ms, mb, gapMs);
}

struct HugePicture {
  const char* name;
  QByteArray bytes;
  const char* format;
};

// A 16,000 x 16,000 picture of every kind the viewers show that can be so
// large: PNG and TIFF of broad bands, and photo-like JPEGs, baseline and
// progressive.
std::vector<HugePicture> hugePictures(const QString& folder) {
  std::vector<HugePicture> pictures;
  pictures.push_back({"PNG", hugePng(kHugeSide, 0), "png"});
  pictures.push_back({"JPEG", hugeJpeg(kHugeSide, false), "jpg"});
  pictures.push_back({"progressive JPEG", hugeJpeg(kHugeSide, true), "jpg"});
  pictures.push_back({"TIFF", hugeTiff(kHugeSide, folder), "tif"});
  for (const HugePicture& p : pictures) {
    std::printf("%s of %d x %d: %.2f MB\n", p.name, kHugeSide, kHugeSide,
                p.bytes.size() / 1048576.0);
  }
  return pictures;
}

// Qt's reader alone on `bytes` at the reduction it offers for a fit into
// the viewer (a power of two down to an eighth for a JPEG, none for a PNG
// or a TIFF): the time and the peak resident memory added.
void qtReaderFigure(const HugePicture& p) {
  QElapsedTimer timer;
  timer.start();
  const double mb = benchsupport::peakAddedMb([&] {
    QImageReader::setAllocationLimit(0);
    QBuffer buffer;
    buffer.setData(p.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize own = reader.size();
    const QSize fitted = toolkit::picture::fittedSize(own, kViewWidth, kViewHeight);
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
      for (int d : {8, 4, 2}) {
        const QSize reduced = own / d;
        if (reduced.width() >= fitted.width() && reduced.height() >= fitted.height()) {
          reader.setScaledSize(reduced);
          break;
        }
      }
    }
    if (reader.read().isNull()) fail("Qt's reader failed");
  });
  std::printf("%s fitted, Qt's reader alone: %.0f ms, peak resident +%.0f MB\n", p.name,
              timer.nsecsElapsed() / 1e6, mb);
}

void largePictureFigures(CMediaShow& viewer, QWidget* picture, const QString& folder,
                         const ShowPicture& show, bool qtReaders) {
  ctreebook store;
  ModPublic::browserTypeExts[2] = QStringLiteral("jpg;png;tif");
  const QString library = folder + QStringLiteral("/huge.ebl");
  if (!store.createBookMDB(library) || !store.openDB(library)) fail("no library");
  const std::vector<HugePicture> pictures = hugePictures(folder);
  shownFigure(viewer, picture, show, "PNG", pictures[0].bytes, "png", false);
  for (const HugePicture& p : pictures) {
    shownFigure(viewer, picture, show, p.name, p.bytes, p.format, true);
    if (qtReaders) qtReaderFigure(p);
  }

  const qint32 kinds = store.insertPathBT(QStringLiteral("Kinds"), 1);
  for (const HugePicture& p : pictures) {
    store.insertBinData(kinds, QString::fromLatin1(p.name), p.bytes, qint32(p.bytes.size()),
                        QString::fromLatin1(p.format));
  }
  double thumbnailsMb = benchsupport::peakAddedMb(
      [&] { thumbnailFigures(store, kinds, QStringLiteral("one picture of each kind")); });
  std::printf("thumbnail window over one picture of each kind: peak resident +%.0f MB\n",
              thumbnailsMb);

  const qint32 huge = store.insertPathBT(QStringLiteral("Huge"), 1);
  for (int i = 0; i < kHugeCount; ++i) {
    const QByteArray png = i == 0 ? pictures[0].bytes : hugePng(kHugeSide, i);
    store.insertBinData(huge, QStringLiteral("huge %1").arg(i + 1), png, qint32(png.size()),
                        QStringLiteral("png"));
  }
  thumbnailFigures(store, huge, QStringLiteral("%1 PNGs").arg(kHugeCount));

  const qint32 small = store.insertPathBT(QStringLiteral("Small"), 1);
  benchsupport::addPictures(store, small, 4, 4, QSize(800, 600));
  hiddenShowFigure(store, QStringLiteral("Small"));
  store.closeDB();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const bool qtReaders = argc > 2 && QByteArray(argv[2]) == "--qt-readers";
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

  QWidget* picture = viewer.getControl(QStringLiteral("picture1"));
  // showData, then window messages until the picture box has painted a picture.
  const auto pictureShown = [&](const QByteArray& bytes, const char* format) {
    PicturePaintWatch watch(picture);
    picture->installEventFilter(&watch);
    if (!viewer.showData(bytes, qint32(bytes.size()), QString::fromLatin1(format))) {
      fail("not shown");
    }
    while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    picture->removeEventFilter(&watch);
  };
  const auto showPhoto = [&] { pictureShown(photo, "jpg"); };
  // showData, then window messages until the text box has painted.
  const auto showText = [&] {
    PaintWatch watch;
    box->viewport()->installEventFilter(&watch);
    if (!viewer.showData(text, qint32(text.size()), QStringLiteral("txt"))) fail("not shown");
    while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    box->viewport()->removeEventFilter(&watch);
  };
  const auto plain = [&] {
    // The baseline decodes without Qt's default limit of 128 MB, which the
    // photo's 160 MB of pixels exceed.
    QImageReader::setAllocationLimit(0);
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

  // The text box splits the 10 MB text's long lines in the background while
  // it holds it; the figures below are of pictures alone.
  if (!viewer.showData(QByteArray(), 0, QStringLiteral("txt"))) fail("not shown");
  largePictureFigures(viewer, picture, folder.path(), pictureShown, qtReaders);
  return 0;
}
