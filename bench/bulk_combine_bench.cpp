// The combining and title extraction tabs of the file window on large data,
// offscreen: 1,000 text files of about 20 KB (UTF-8, GB18030 and UTF-16)
// combined with tag lines beside a plain reading loop over the same files;
// "First 2 Lines" extracted from 10,000 files beside the same plain reading
// loop; and the 10,000 proposals applied beside a plain loop of no-replace
// renames on a copy. Prints the time of each step, the ratios and the longest
// gap between turns of the event loop, one `name: value` line per figure.
// Both sides of the combine and extract ratios take only tens of
// milliseconds, so each is run several times, ours and the reading loop in
// turn; the times printed are the medians, every run's time follows.

#include <fcntl.h>
#include <stdio.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/bench_support.h"
#include "bulk/ui/form_bulk_files.h"
#include "foundation/cls_file_path.h"
#include "platform/text/encoding.h"

namespace {

using benchsupport::msSince;

constexpr int kCombined = 1000;
constexpr int kExtracted = 10000;
// Runs of each side of the combine and extract ratios, in turn.
constexpr int kRuns = 7;

void click(QWidget& form, const char* name) {
  form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

QByteArray utf16Bytes(const QString& text) {
  QByteArray b("\xFF\xFE", 2);
  for (const QChar c : text) {
    b += static_cast<char>(c.unicode() & 0xFF);
    b += static_cast<char>(c.unicode() >> 8);
  }
  return b;
}

// A text of about 20 KB, in one of three encodings by `i`.
QByteArray encodedText(int i) {
  QString text;
  for (int line = 0; text.size() < 7000; ++line) {
    text += QStringLiteral("\u7B2C%1\u7AE0 line %2 of file %1 \u6587\u5B57\r\n").arg(i).arg(line);
  }
  switch (i % 3) {
    case 0:
      return text.toUtf8();
    case 1:
      return platform::text::encodeGb18030(text);
    default:
      return utf16Bytes(text);
  }
}

void writeFiles(const QString& folder, int count, const std::function<QByteArray(int)>& bytes) {
  QDir().mkpath(folder);
  for (int i = 0; i < count; ++i) {
    QFile file(folder + QStringLiteral("/f%1.txt").arg(i, 5, 10, QLatin1Char('0')));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes(i));
  }
}

QStringList filesOf(const QString& folder) {
  QStringList paths;
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
    paths << folder + u'/' + name;
  }
  return paths;
}

// The time of reading every file of the folder with encoding detection;
// `chars` is the number of characters read.
double readingLoopMs(const QString& folder, qint64& chars) {
  const clsFilePath fp;
  const QStringList paths = filesOf(folder);
  QElapsedTimer timer;
  timer.start();
  qint64 total = 0;
  for (const QString& path : paths) total += fp.loadTxtFileWithConv(path).size();
  const double elapsed = msSince(timer);
  chars = total;
  return elapsed;
}

// Runs `ours` and the reading loop over `folder` in turn, `kRuns` times
// each, and prints the medians, the ratio of the medians and every run's
// time under `name`_ms, `name`_reading_loop_ms, `name`_ratio and their
// `_runs_ms` twins. `ours` answers its time.
void interleaved(const char* name, const QString& folder, const std::function<double(int)>& ours) {
  std::vector<double> oursMs;
  std::vector<double> loopMs;
  qint64 chars = 0;
  for (int run = 0; run < kRuns; ++run) {
    oursMs.push_back(ours(run));
    loopMs.push_back(readingLoopMs(folder, chars));
  }
  const auto runs = [](const std::vector<double>& values) {
    QString text;
    for (const double value : values) text += QString::number(value, 'f', 1) + u' ';
    return text.trimmed();
  };
  const double oursMedian = benchsupport::median(oursMs);
  const double loopMedian = benchsupport::median(loopMs);
  std::printf("%s_ms: %.0f\n", name, oursMedian);
  std::printf("%s_runs_ms: %s\n", name, qPrintable(runs(oursMs)));
  std::printf("reading_loop_chars: %lld\n", static_cast<long long>(chars));
  std::printf("%s_reading_loop_ms: %.0f\n", name, loopMedian);
  std::printf("%s_reading_loop_runs_ms: %s\n", name, qPrintable(runs(loopMs)));
  std::printf("%s_ratio: %.2f\n", name, oursMedian / loopMedian);
}

void combine(const QString& dir, bulk::ui::Form批量处理文件& form) {
  const QString folder = dir + QStringLiteral("/combine");
  writeFiles(folder, kCombined, encodedText);
  form.text1().setEditText(folder);
  form.SSTab1().setCurrentIndex(13);
  auto* target = form.findChild<QLineEdit*>(QStringLiteral("Text30"));
  target->setText(dir + QStringLiteral("/all.txt"));
  QElapsedTimer timer;
  timer.start();
  click(form, "Command34");
  std::printf("combine_search_ms: %.0f\n", msSince(timer));
  click(form, "Command36(0)");
  // Each run writes a new file, as the first did, and removes it again
  // before the reading loop's turn, outside the time.
  QString status;
  interleaved("combine", folder, [&](int run) {
    const QString file =
        dir + (run == 0 ? QStringLiteral("/all.txt") : QStringLiteral("/all%1.txt").arg(run));
    target->setText(file);
    timer.restart();
    click(form, "Command35");
    const double elapsed = msSince(timer);
    if (run == 0) status = form.statusText();
    QFile::remove(file);
    return elapsed;
  });
  std::printf("combine_status: %s\n", qPrintable(status));
}

void extractAndApply(const QString& dir, bulk::ui::Form批量处理文件& form,
                     benchsupport::GapWatch& gaps) {
  const QString folder = dir + QStringLiteral("/extract");
  const QString copy = dir + QStringLiteral("/copy");
  const auto small = [](int i) {
    return QStringLiteral("Title %1\r\n\r\nline two %1\r\nrest of the text\r\n").arg(i).toUtf8();
  };
  writeFiles(folder, kExtracted, small);
  writeFiles(copy, kExtracted, small);
  form.text1().setEditText(folder);
  form.SSTab1().setCurrentIndex(14);
  QElapsedTimer timer;
  timer.start();
  click(form, "Command38");
  std::printf("extract_search_ms: %.0f\n", msSince(timer));
  QComboBox& modes = form.Combo1(1);
  const int index = modes.findText(QStringLiteral("First 2 Lines"));
  modes.setCurrentIndex(index);
  // Every run starts from a fresh search, so each one sets new proposals
  // over the old titles as the first did.
  interleaved("extract", copy, [&](int run) {
    if (run > 0) click(form, "Command38");
    timer.restart();
    emit modes.activated(index);
    return msSince(timer);
  });

  click(form, "Command36(2)");
  QApplication::processEvents();
  gaps.reset();
  timer.restart();
  click(form, "Command39");
  const double applyMs = msSince(timer);
  std::printf("apply_status: %s\n", qPrintable(form.statusText()));
  std::printf("apply_ms: %.0f\n", applyMs);
  std::printf("apply_longest_gap_ms: %.1f\n", gaps.longestMs());

  std::vector<std::pair<QByteArray, QByteArray>> renames;
  for (int i = 0; i < kExtracted; ++i) {
    const QString old = copy + QStringLiteral("/f%1.txt").arg(i, 5, 10, QLatin1Char('0'));
    renames.emplace_back(
        QFile::encodeName(old),
        QFile::encodeName(copy + QStringLiteral("/Title %1 line two %1.txt").arg(i)));
  }
  timer.restart();
  for (const auto& [from, to] : renames) {
    ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
  }
  const double renameMs = msSince(timer);
  std::printf("apply_rename_loop_ms: %.0f\n", renameMs);
  std::printf("apply_ratio: %.2f\n", applyMs / renameMs);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  benchsupport::GapWatch gaps;
  auto& form = bulk::ui::Form批量处理文件::instance();
  form.show();
  QApplication::processEvents();
  combine(dir.path(), form);
  extractAndApply(dir.path(), form, gaps);
  form.close();
  return 0;
}
