// Times the thumbnail window and the picture browser on a class of 2,000
// JPEG books of 2,400 x 1,600 (a few dozen distinct pictures stored again
// and again), offscreen at 1,280 x 800 with cells of 60 pixels: until the
// cells in view are painted; until every cell holds its picture, next to
// reading, decoding at full size and scaling every picture in turn; a slider
// release at 120 until the cells in view are painted again; the longest gap
// in message handling while the cells fill; and one step of the position bar
// through 40-megapixel books in fit mode. Then the browser on the same
// library with the class selected: "&Thumbnail" from the command until the
// cells in view are painted, with the thumbnail window at 1,280 x 800 and
// cells of 60 pixels, the first time and the median of the next runs. Prints
// one `name: value` line per figure.
// Usage: picture_browser_bench [books] [steps]   (default 2000 books, 8 steps)
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "bench/browser_start.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "store/ctreebook.h"
#include "toolkit/menu_table.h"
#include "toolkit/tree_view.h"
#include "viewers/form_thunmb.h"
#include "viewers/picture_browser.h"

using browser::FormQuillmoor书库浏览器;

namespace {

using benchsupport::msSince;

void releaseSlider(QSlider& slider, int value) {
  slider.setValue(value);
  const QPointF at(2, 2);
  QMouseEvent release(QEvent::MouseButtonRelease, at, slider.mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&slider, &release);
}

void thumbnails(ctreebook& store, qint32 cls, int books) {
  IdArray ids;
  const qint32 n = store.getAllNRSubID(cls, ids, QStringLiteral("2"));
  QElapsedTimer baseline;
  baseline.start();
  for (qint32 i = 1; i <= n; ++i) {
    QByteArray bytes;
    store.getNR(ids[static_cast<size_t>(i)], bytes);
    const QImage full = QImage::fromData(bytes);
    const QImage cell = full.scaled(58, 58, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (cell.isNull()) std::printf("baseline decode failed\n");
  }
  const double baselineMs = msSince(baseline);

  Modini::thumbWidth = 60;
  viewers::FormThunmb form;
  form.setPicLib(&store);
  form.setInitID(cls);
  form.resize(1280, 800);
  QElapsedTimer timer;
  timer.start();
  form.show();
  QApplication::processEvents();
  const double visibleMs = msSince(timer);
  benchsupport::GapWatch gaps;
  while (form.pendingPictures() > 0) QApplication::processEvents();
  const double allMs = msSince(timer);
  std::printf("books: %d\n", books);
  std::printf("thumbnails_visible_ms: %.1f\n", visibleMs);
  std::printf("thumbnails_all_ms: %.1f\n", allMs);
  std::printf("baseline_read_decode_scale_all_ms: %.1f\n", baselineMs);
  std::printf("longest_message_gap_while_filling_ms: %.1f\n", gaps.longestMs());

  QElapsedTimer slider;
  slider.start();
  releaseSlider(*form.findChild<QSlider*>(QStringLiteral("Slider2")), 120);
  QApplication::processEvents();
  std::printf("slider_to_120_visible_ms: %.1f\n", msSince(slider));
  form.close();
}

void stepping(ctreebook& store, qint32 cls, int steps) {
  auto& browser = viewers::Formtree图像浏览::instance();
  browser.setCbook(&store);
  browser.resize(1280, 800);
  browser.setLxName(store.BTByID(cls));
  browser.show();
  QApplication::processEvents();
  auto* bar = browser.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
  const double perStep = benchsupport::medianMs(steps, [&] {
    bar->setValue(browser.stepPosition(1));
    QApplication::processEvents();
  });
  std::printf("fit_step_40mp_ms: %.1f\n", perStep);
  browser.close();
  viewers::Formtree图像浏览::release();
}

constexpr int kCommandRuns = 5;

// Notes the first paint of a thumbnail cell holding its picture, and the
// size of the cell's window.
class CellPaintWatch : public benchsupport::PaintWatch {
 public:
  QSize windowSize;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || painted) return false;
    if (const auto* cell = dynamic_cast<viewers::ThumbImage*>(watched)) {
      painted = !cell->pixmap().isNull();
      windowSize = cell->window()->size();
    }
    return false;
  }
};

// The thumbnail window's place in the browser's settings: 1,280 x 800
// pixels, in twips.
constexpr char kThumbWindowSettings[] =
    "[systemOptions]\r\nregShellEx=1\r\n"
    "[ThumbWinPos]\r\nLeft=0\r\nTop=0\r\nWidth=19200\r\nHeight=12000\r\n";

void thumbnailCommand(const QString& library, qint32 cls) {
  benchsupport::BrowserStart start({library}, kThumbWindowSettings);
  FormQuillmoor书库浏览器& form = *start.form;
  benchsupport::PaintWatch treePainted;
  form.treePane().tree()->viewport()->installEventFilter(&treePainted);
  benchsupport::untilPainted(treePainted);
  if (!form.navigation().gotoBookID(cls, false, true))
    benchsupport::fail("the class is not in the tree");
  QAction* command = toolkit::actionNamed(form, QStringLiteral("menu_浏览缩略图jpg"));
  if (command == nullptr) benchsupport::fail("no Thumbnail command");
  std::vector<double> later;
  for (int run = 0; run <= kCommandRuns; ++run) {
    Modini::thumbWidth = 60;
    CellPaintWatch watch;
    const double ms = benchsupport::msUntilModalPainted(watch, [&] { command->trigger(); });
    if (ms < 0) benchsupport::fail("the thumbnails were not painted");
    if (run == 0) {
      std::printf("thumbnail_window: %d x %d\n", watch.windowSize.width(),
                  watch.windowSize.height());
      std::printf("thumbnail_command_first_until_painted_ms: %.1f\n", ms);
    } else {
      later.push_back(ms);
    }
  }
  std::printf("thumbnail_command_until_painted_ms: %.1f\n", benchsupport::median(later));
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir dir;
  // A screen that holds the thumbnail window at 1,280 x 800.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    QFile screen(dir.filePath(QStringLiteral("screen.json")));
    if (!screen.open(QIODevice::WriteOnly) ||
        screen.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, )"
                     R"("height": 1200}]})") <= 0)
      benchsupport::fail("no screen file");
    screen.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
  }
  QApplication app(argc, argv);
  const int books = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
  const int steps = argc > 2 ? std::max(1, atoi(argv[2])) : 8;
  ctreebook store;
  if (!benchsupport::openPictureLibrary(dir, store)) {
    std::printf("cannot make the library\n");
    return 1;
  }
  const qint32 photos = store.insertPathBT(QStringLiteral("Photos"), 1);
  benchsupport::addPictures(store, photos, books, 36, QSize(2400, 1600));
  const qint32 large = store.insertPathBT(QStringLiteral("Large"), 1);
  benchsupport::addPictures(store, large, 4, 2, QSize(8000, 5000));

  thumbnails(store, photos, books);
  stepping(store, large, steps);
  store.closeDB();
  thumbnailCommand(dir.filePath(QStringLiteral("Pictures.ebl")), photos);
  return 0;
}
