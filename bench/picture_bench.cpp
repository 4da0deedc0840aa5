// Times the picture procedures a slide show and a picture view rely on, on
// pictures it makes itself: a 40-megapixel JPEG fitted into 1920 x 1080
// against a plain decode of the same bytes, a 256 x 256 tile as a 1920 x 1080
// background, and one zoom frame of a 1920 x 1080 picture. Prints one
// `name: value` line per figure, times as medians, with the peak memory each
// step added over what the process held before it.
// Usage: picture_bench [runs]   (default 5)
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "foundation/mod_public.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"

namespace {

using benchsupport::encoded;
using benchsupport::kPhotoHeight;
using benchsupport::kPhotoWidth;
using benchsupport::median;
using benchsupport::medianMs;
using benchsupport::peakAddedMb;
using benchsupport::photo;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  ModPublic::canvasBackPicID = -1;

  const QByteArray jpeg = encoded(photo(kPhotoWidth, kPhotoHeight), "JPG");
  const QByteArray tile = encoded(photo(256, 256), "PNG");
  const QImage frameSource = photo(1920, 1080);
  const double decodedMb = double(kPhotoWidth) * kPhotoHeight * 4 / (1024 * 1024);
  std::printf("photo: %d x %d, %.1f MB JPEG, %.1f MB decoded\n", kPhotoWidth, kPhotoHeight,
              jpeg.size() / 1048576.0, decodedMb);

  const auto fit = [&] {
    std::int32_t w = 1920;
    std::int32_t h = 1080;
    const QImage picture = modGDIPlusResize::picDataToPicture(jpeg, w, h, 0, true);
    if (picture.size() != QSize(1920, 1080)) std::printf("fit failed\n");
  };
  const auto plain = [&] {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.read().isNull()) std::printf("plain decode failed\n");
  };
  const double fitPeak = peakAddedMb(fit);
  const double plainPeak = peakAddedMb(plain);
  // Alternating keeps both equally exposed to other work on the machine.
  std::vector<double> fits, plains;
  for (int i = 0; i < runs; ++i) {
    fits.push_back(medianMs(1, fit));
    plains.push_back(medianMs(1, plain));
  }
  const double fitMs = median(fits);
  const double plainMs = median(plains);
  std::printf("fit_40mp_into_1920x1080_ms: %.1f\n", fitMs);
  std::printf("plain_decode_40mp_ms: %.1f\n", plainMs);
  std::printf("fit_over_plain: %.2f (target <= 1.3)\n", fitMs / plainMs);
  std::printf("fit_peak_added_mb: %.1f (target <= %.1f)\n", fitPeak, 2 * decodedMb);
  std::printf("plain_decode_peak_added_mb: %.1f\n", plainPeak);

  const auto tiled = [&] {
    if (modGDIPlusResize::picDataToBackPicture(tile, 1920, 1080, true, 0).isNull()) {
      std::printf("tiling failed\n");
    }
  };
  std::printf("tiled_background_1920x1080_ms: %.2f (target < 15)\n", medianMs(runs * 4, tiled));
  std::printf("tiled_background_peak_added_mb: %.1f\n", peakAddedMb(tiled));

  const auto zoomFrame = [&](std::int32_t targetWidth, int mode) {
    return [&, targetWidth, mode] {
      std::int32_t tw = targetWidth;
      std::int32_t th = 1080;
      if (modGDIPlus::zoomImageToPicture(frameSource, 1920, 1080, tw, th, 0, mode).isNull()) {
        std::printf("zoom failed\n");
      }
    };
  };
  std::printf("zoom_frame_mode0_1600_ms: %.2f (target < 15)\n",
              medianMs(runs * 4, zoomFrame(1600, 0)));
  std::printf("zoom_frame_mode1_1600_ms: %.2f (target < 15)\n",
              medianMs(runs * 4, zoomFrame(1600, 1)));
  std::printf("zoom_frame_peak_added_mb: %.1f\n", peakAddedMb(zoomFrame(1600, 0)));
  // The same frame on a canvas filled with the pattern of a built-in picture.
  ModPublic::canvasBackPicID = 305;
  std::printf("zoom_frame_on_pattern_ms: %.2f (target < 15)\n",
              medianMs(runs * 4, zoomFrame(1600, 0)));
  ModPublic::canvasBackPicID = -1;
  return 0;
}
