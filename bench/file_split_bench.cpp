// The file splitting window's engine on a 100 MB text of numbered lines cut
// at 600 K, beside copying the same file (QFile::copy) in the same run, both
// from a warm page cache. Prints the times, the ratio and the longest gap
// between turns of the event loop while the split runs, one `name: value`
// line per figure.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "bulk/file_split.h"

namespace {

using benchsupport::msSince;

constexpr qint64 kBytes = 100LL * 1024 * 1024;

// Lines of 20 to 200 bytes, CR LF ended, up to `bytes`.
void writeText(const QString& path, qint64 bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  QByteArray chunk;
  qint64 written = 0;
  for (qint64 line = 0; written < bytes; ++line) {
    chunk += QByteArray::number(line).leftJustified(20 + static_cast<int>(line * 37 % 180), 'x');
    chunk += "\r\n";
    if (chunk.size() >= (1 << 20)) {
      written += file.write(chunk);
      chunk.clear();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString text = dir.path() + QStringLiteral("/big.txt");
  writeText(text, kBytes);
  // Warm the cache as both contenders find it.
  QFile::copy(text, dir.path() + QStringLiteral("/warm.txt"));
  QFile::remove(dir.path() + QStringLiteral("/warm.txt"));

  QElapsedTimer timer;
  timer.start();
  QFile::copy(text, dir.path() + QStringLiteral("/copy.txt"));
  const double copyMs = msSince(timer);

  benchsupport::GapWatch gaps;
  bulk::FileSplitter splitter;
  bulk::FileSplitter::Options options;
  options.pieceSize = QStringLiteral("600");
  options.createSubPath = true;
  timer.restart();
  const bool split = splitter.splitFile(text, options);
  const double splitMs = msSince(timer);
  const int pieces = static_cast<int>(QDir(dir.path() + QStringLiteral("/big")).count()) - 2;

  std::printf("split_ok: %d\n", split ? 1 : 0);
  std::printf("split_pieces: %d\n", pieces);
  std::printf("copy_ms: %.0f\n", copyMs);
  std::printf("split_ms: %.0f\n", splitMs);
  std::printf("split_ratio: %.2f\n", splitMs / copyMs);
  std::printf("split_longest_gap_ms: %.1f\n", gaps.longestMs());
  return 0;
}
