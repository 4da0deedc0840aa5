// Times the settings file's listings on one large section: the key names,
// the section as "key=value" texts, the key list through cInifile, and a
// list read back key by key (the names listed, then each value read by its
// key); then the two history loaders on sections as large: a combo box's
// history and the list of libraries opened before.
// Prints one `name: value` line per figure in milliseconds, medians over the
// runs; the target for each listing of 4,000 keys is well under a second.
// Usage: profile_bench [keys] [runs]   (default 4,000 keys, 5 runs)
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/bench_support.h"
#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/library_history.h"
#include "platform/profile/profile.h"
#include "toolkit/qt_list_boxes.h"

namespace profile = platform::profile;

namespace {

// A section of `keys` numbered keys ("<prefix>1"..), after its count key
// when it has one.
QByteArray numberedSection(const QByteArray& section, const QByteArray& countKey,
                           const QByteArray& prefix, int keys) {
  QByteArray text = "\r\n[" + section + "]\r\n";
  if (!countKey.isEmpty()) text += countKey + "=" + QByteArray::number(keys) + "\r\n";
  for (int i = 1; i <= keys; ++i) {
    text += prefix + QByteArray::number(i) + "=/home/user/library/folder " + QByteArray::number(i) +
            "/book.ebl\r\n";
  }
  return text;
}

// A settings file with three sections of `keys` keys: a plain list, a combo
// box's history and the libraries opened before (and a small section before
// and after them, as a program's file holds).
void writeSettings(const QString& path, int keys) {
  QByteArray text = "[systemOptions]\r\ncurrDB=/home/user/a.ebl\r\n";
  text += numberedSection("List", "", "Item", keys);
  text += numberedSection("Combo", "itemCount", "item", keys);
  text += numberedSection("History", "DBNum", "DBFIleName", keys);
  text += "\r\n[Fonts]\r\nname=Noto Sans\r\n";
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
    benchsupport::fail("cannot write the settings file");
}

double medianMs(int runs, const std::function<qsizetype()>& listing, qsizetype expected) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    if (listing() != expected) benchsupport::fail("a listing missed keys");
    times.push_back(benchsupport::msSince(clock));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::max(1, atoi(argv[1])) : 4000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/settings.ini");
  writeSettings(path, keys);
  const QString section = QStringLiteral("List");

  std::printf("keys: %d\n", keys);
  std::printf("key names ms: %.1f\n",
              medianMs(
                  runs, [&] { return profile::keyNames(path, section).size(); }, keys));
  std::printf("section texts ms: %.1f\n",
              medianMs(
                  runs, [&] { return profile::readSection(path, section).size(); }, keys));
  cInifile cini;
  cini.setPath(path);
  cini.setSection(section);
  std::printf("cInifile enumeration ms: %.1f\n", medianMs(
                                                     runs,
                                                     [&] {
                                                       std::vector<QString> names;
                                                       int count = 0;
                                                       cini.EnumerateCurrentSection(names, count);
                                                       return qsizetype(count);
                                                     },
                                                     keys));
  std::printf("names then each value ms: %.1f\n",
              medianMs(
                  runs,
                  [&] {
                    qsizetype read = 0;
                    for (const QString& key : profile::keyNames(path, section))
                      read += profile::readString(path, section, key).isEmpty() ? 0 : 1;
                    return read;
                  },
                  keys));
  QComboBox box;
  toolkit::QtComboBox combo(box);
  cini.setSection(QStringLiteral("Combo"));
  std::printf("combo box history ms: %.1f\n", medianMs(
                                                  runs,
                                                  [&] {
                                                    clsFilePath().comboLoadFromIni(
                                                        combo, cini, QStringLiteral("Combo"));
                                                    return qsizetype(combo.listCount());
                                                  },
                                                  keys));
  ::cini = std::make_unique<cInifile>();
  ::cini->setPath(path);
  std::printf(
      "library history ms: %.1f\n",
      medianMs(
          runs, [&] { return LibraryHistory::load(QStringLiteral("History")).size(); }, keys));
  return 0;
}
