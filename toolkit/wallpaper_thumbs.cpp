/*
 * Looks up each requested id and size in a process-wide map, makes the pictures it lacks, and
 * stores them for later calls. The map's mutex is held only for the lookup and the final store, so
 * drawing and scaling run unlocked. Two overlapping calls may therefore both make the same
 * thumbnail; the map keeps the one stored first.
 */
#include "toolkit/wallpaper_thumbs.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <tuple>

#include "platform/error.h"
#include "toolkit/mod_public_wallpaper.h"

namespace wallpaperthumbs {
namespace {

// Enough threads to draw a page of pictures quickly without crowding out the
// rest of the machine.
constexpr unsigned kMostWorkers = 8;

using Key = std::tuple<int, int, int>;

QMutex& cacheMutex() {
  static QMutex mutex;
  return mutex;
}

std::map<Key, QImage>& cache() {
  static std::map<Key, QImage> made;
  return made;
}

Thumb makeThumb(int id, QSize size) {
  // An exception leaving a helper thread's function would end the program, so a std::exception
  // becomes the entry's failure text here.
  try {
    const QImage picture = ModPublic::wallPaper(id);
    return {picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), {}};
  } catch (const std::exception&) {
    return {QImage(), platform::currentFailureDescription()};
  }
}

}  // namespace

std::vector<Thumb> thumbnails(const std::vector<int>& ids, QSize size) {
  std::vector<Thumb> result(ids.size());
  std::vector<std::size_t> missing;
  {
    const QMutexLocker lock(&cacheMutex());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const auto found = cache().find({ids[i], size.width(), size.height()});
      if (found != cache().end()) {
        result[i].image = found->second;
      } else {
        missing.push_back(i);
      }
    }
  }
  if (missing.empty()) return result;

  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic counter gives each missing position to one thread, so threads write different
    // elements of `result` without a lock.
    for (std::size_t k = next++; k < missing.size(); k = next++) {
      result[missing[k]] = makeThumb(ids[missing[k]], size);
    }
  };
  // With 3 pictures missing and 16 hardware threads this gives 3: two helpers and the calling
  // thread. hardware_concurrency() may return 0, hence the lower bound of 1.
  const unsigned workers = std::min<std::size_t>(
      {std::max(1U, std::thread::hardware_concurrency()), kMostWorkers, missing.size()});
  {
    // The jthreads join at the end of this block, so `result` is complete before it is read below.
    std::vector<std::jthread> helpers;
    for (unsigned w = 1; w < workers; ++w) helpers.emplace_back(work);
    work();
  }

  const QMutexLocker lock(&cacheMutex());
  for (const std::size_t i : missing) {
    // Failures are not stored, so a later request tries them again.
    if (!result[i].image.isNull()) {
      cache().insert({{ids[i], size.width(), size.height()}, result[i].image});
    }
  }
  return result;
}

}  // namespace wallpaperthumbs
