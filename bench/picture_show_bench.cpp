// Times the picture browser's shows offscreen over JPEG books of 4,000 x
// 3,000 in a show area of 1,920 x 1,080, the speed slider at 10: the median
// and 95th-percentile frame time of each animated kind (a frame: the new
// picture built, assigned to the view and painted; frames that read a new
// picture are left out, as reading is not a frame), one fade step, and the
// time one picture's blinds take. Prints one `name: value` line per figure.
// Usage: picture_show_bench [frames] [shows]   (default 150 frames a kind;
// shows: any of "animated", "fade", "blinds", all by default)
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "viewers/picture_browser.h"

namespace {

using viewers::Formtree图像浏览;

struct Tick {
  qint64 ns;
  std::int32_t index;
};

// Runs the show of `caption` until `enough` says so, recording every frame.
std::vector<Tick> record(Formtree图像浏览& browser, const char* caption,
                         const std::function<bool(const std::vector<Tick>&)>& enough) {
  std::vector<Tick> ticks;
  QElapsedTimer clock;
  clock.start();
  browser.setFrameHook([&](std::int32_t) {
    ticks.push_back({clock.nsecsElapsed(), browser.currIndex()});
    if (enough(ticks)) browser.handleMenu(QStringLiteral("停止幻灯演示"));
  });
  browser.handleMenu(QString::fromUtf8(caption));
  browser.setFrameHook({});
  return ticks;
}

// The times between frames that showed the same picture, in milliseconds.
std::vector<double> frameTimes(const std::vector<Tick>& ticks) {
  std::vector<double> times;
  for (size_t i = 1; i < ticks.size(); ++i)
    if (ticks[i].index == ticks[i - 1].index)
      times.push_back((ticks[i].ns - ticks[i - 1].ns) / 1e6);
  return times;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

// Sizes the window so that the show area is 1,920 x 1,080.
void sizeForArea(Formtree图像浏览& browser) {
  browser.resize(1920, 1080);
  std::int32_t w = 0;
  std::int32_t h = 0;
  browser.getShowArea(w, h);
  browser.resize(browser.width() + 1920 - w, browser.height() + 1080 - h);
  browser.getShowArea(w, h);
  std::printf("show_area: %dx%d\n", w, h);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const size_t frames = argc > 1 ? static_cast<size_t>(std::max(10, atoi(argv[1]))) : 150;
  const QString shows =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("animated fade blinds");
  QTemporaryDir dir;
  ctreebook store;
  if (!benchsupport::openPictureLibrary(dir, store)) {
    std::printf("cannot make the library\n");
    return 1;
  }
  const qint32 photos = store.insertPathBT(QStringLiteral("Photos"), 1);
  benchsupport::addPictures(store, photos, 12, 6, QSize(4000, 3000));

  Formtree图像浏览& browser = Formtree图像浏览::instance();
  browser.setCbook(&store);
  browser.setLxName(QStringLiteral("Photos"));
  browser.show();
  sizeForArea(browser);
  QApplication::processEvents();
  browser.handleKey(82, 0);  // R: in list order

  const char* kinds[] = {"双向缩放演示(1)",     "横向中心缩放演示(2)", "竖向中心缩放演示(3)",
                         "横向摆动演示(4)",     "竖向摆动演示(5)",     "对角摆动演示(6)",
                         "横向连续移动演示(7)", "纵向连续移动演示(8)"};
  int kind = 0;
  for (const char* caption : kinds) {
    if (!shows.contains(QLatin1String("animated"))) break;
    const auto times = frameTimes(
        record(browser, caption, [&](const std::vector<Tick>& t) { return t.size() >= frames; }));
    std::printf("kind_%d_frame_median_ms: %.1f\n", kind, percentile(times, 0.5));
    std::printf("kind_%d_frame_p95_ms: %.1f\n", kind, percentile(times, 0.95));
    ++kind;
  }

  if (shows.contains(QLatin1String("fade"))) {
    const auto fade = frameTimes(
        record(browser, "透明演示(9)", [&](const std::vector<Tick>& t) { return t.size() >= 60; }));
    std::printf("fade_step_median_ms: %.1f\n", percentile(fade, 0.5));
    std::printf("fade_step_p95_ms: %.1f\n", percentile(fade, 0.95));
  }

  // The blinds of one picture: its first row to its last, without the pause.
  if (shows.contains(QLatin1String("blinds"))) {
    const auto blinds = record(browser, "百叶窗演示(0)", [](const std::vector<Tick>& t) {
      return t.size() > 1 && t.back().index != t.front().index;
    });
    const Tick& first = blinds.front();
    const Tick& last = blinds[blinds.size() - 2];
    std::printf("blinds_picture_ms: %.1f\n", (last.ns - first.ns) / 1e6);
  }

  browser.close();
  Formtree图像浏览::release();
  store.closeDB();
  return 0;
}
