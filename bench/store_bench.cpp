// Times the library store against an SQLite Archive made by Debian's sqlite3
// tool from the same folder on the same machine:
//
//   store_bench [--files N | --source DIR | --books N] [--threads N] [--runs N] [--import-only]
//               [--work DIR]
//   store_bench --list LIBRARY [--runs N]
//
// makes a reproducible folder of N mixed files under the work folder (or
// takes the real folder DIR), imports it into a new library and into an
// archive, opens and lists the library, reads every book back and checks it
// against the source files, exports the library and extracts the archive,
// and prints one "name: value" line per figure (seconds, ratios, bytes,
// counts, the peak resident memory). `--threads` lowers the store's worker
// threads; `--runs` repeats the exports (3 by default; the medians are
// compared); `--import-only` stops after the store's own import (for the
// memory figure of a folder too large to export twice). `--books N` is the
// growth run: a generated folder of N small files (a million fit in a few
// GB), the store alone without the peer, one export unless `--runs` says
// otherwise, and each time also per book, in microseconds. `--list` opens
// an existing library and lists its whole tree `--runs` times (3 by default),
// each open and listing timed, so the listing of libraries of different
// sizes compares on files already written and cached.

#include <sys/resource.h>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "bench/folder_generator.h"
#include "foundation/mod_crc32.h"
#include "foundation/mod_ini.h"
#include "store/ctreebook.h"

namespace {

using benchsupport::fail;

using benchsupport::Generator;
using benchsupport::kFolderName;

struct Options {
  int files = 10000;
  QString work;
  QString source;
  int threads = QThread::idealThreadCount();
  bool importOnly = false;
  bool growth = false;
  int runs = 3;
  QString listOnly;
};

// A folder's file contents as a multiset: (size, CRC-32) and how often.
using ContentSet = std::map<std::pair<qint64, qint32>, int>;

void print(const char* name, const QString& value) {
  std::printf("%s: %s\n", name, value.toUtf8().constData());
  std::fflush(stdout);
}
void print(const char* name, qint64 value) {
  print(name, QString::number(value));
}
void printSeconds(const char* name, double seconds) {
  print(name, QString::number(seconds, 'f', 3));
}
void printRuns(const char* name, const std::vector<double>& seconds) {
  QStringList runs;
  for (double s : seconds) runs << QString::number(s, 'f', 3);
  print(name, runs.join(QLatin1Char(' ')));
}
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
void printPerBook(const char* name, double seconds, qint64 books) {
  std::printf("%s_per_book_us: %.3f\n", name, books > 0 ? seconds * 1e6 / double(books) : 0.0);
  std::fflush(stdout);
}
void printRatio(const char* name, double ours, double peer, int decimals = 2) {
  print(name, peer > 0 ? QString::number(ours / peer, 'f', decimals) : QStringLiteral("n/a"));
}

// ---------------------------------------------------------------------------
// The peer: Debian's sqlite3 tool and its SQLite Archive.

double runPeer(const QString& workingDir, const QStringList& arguments) {
  QProcess peer;
  peer.setWorkingDirectory(workingDir);
  QElapsedTimer timer;
  timer.start();
  peer.start(QStringLiteral("sqlite3"), arguments);
  if (!peer.waitForStarted())
    fail(QStringLiteral("sqlite3 did not start (scripts/install-deps.sh)"));
  peer.waitForFinished(-1);
  const double seconds = timer.nsecsElapsed() / 1e9;
  // The tool answers 0 after some failures (an archive entry it cannot
  // extract), so anything on its error output is a failure too.
  const QByteArray errors = peer.readAllStandardError();
  if (peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0 || !errors.isEmpty()) {
    fail(QStringLiteral("sqlite3 %1 failed: %2")
             .arg(arguments.mid(0, 2).join(QLatin1Char(' ')), QString::fromUtf8(errors)));
  }
  return seconds;
}

// ---------------------------------------------------------------------------
// The store.

// A per-format compression table that compresses every format, as the peer
// compresses every file that deflate shrinks (the store keeps the others in
// deflate's stored blocks, a few bytes more). The program ships no table: a
// format missing from it is stored as it is. The size ratio compares the two
// file formats, so both sides follow the same compression policy.
void compressEveryFormat() {
  struct Entry {
    const char* ext;
    std::int16_t flag;
  };
  const Entry entries[] = {{"txt", 1}, {"doc", 1}, {"exe", 1}, {"pdf", 1}, {"jpg", 1},  {"rtf", 1},
                           {"mp3", 1}, {"rar", 1}, {"zip", 1}, {"7z", 1},  {"Other", 1}};
  Modini::fileTypeZipAssign.clear();
  for (const Entry& e : entries) {
    Modini::zipAssign z;
    z.ext = QString::fromLatin1(e.ext);
    z.flag = e.flag;
    Modini::fileTypeZipAssign.push_back(z);
  }
  Modini::fileTypeZipCount = std::int16_t(Modini::fileTypeZipAssign.size());
}

qint64 peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return qint64(usage.ru_maxrss) * 1024;
}

// The files the store imports from a folder, by content: regular files only
// (no symbolic link followed), no hidden ones, no empty ones (an empty file
// makes no book). Unless `read`, only counted. `names` gets each file's path
// relative to the folder's parent.
ContentSet contentsOf(const QString& folder, qint64& files, qint64& bytes, bool read = true,
                      QStringList* names = nullptr) {
  ContentSet contents;
  files = 0;
  bytes = 0;
  QDirIterator it(folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (file.size() == 0) continue;
    if (names) *names << QFileInfo(folder).fileName() + path.mid(folder.size());
    if (!read) {
      ++files;
      bytes += file.size();
      continue;
    }
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + path);
    const QByteArray content = file.readAll();
    ++contents[{content.size(), Modcrc32::getCRC32(content)}];
    ++files;
    bytes += content.size();
  }
  return contents;
}

qint64 fileBytes(const QString& path) {
  qint64 total = 0;
  for (const char* suffix : {"", "-wal"}) total += QFileInfo(path + QLatin1String(suffix)).size();
  return total;
}

struct Listing {
  std::vector<qint32> books;
  std::vector<qint32> classes;
};

// The root's children, then every class's children, breadth first.
Listing listWholeTree(ctreebook& store, double& rootSeconds, const QElapsedTimer& sinceOpen) {
  Listing listing;
  std::vector<qint32> pending{1};
  for (std::size_t next = 0; next < pending.size(); ++next) {
    IdArray dirs, files;
    qint32 dn = 0, fn = 0;
    store.getAllSubID(pending[next], dirs, files, dn, fn);
    for (qint32 i = 1; i <= dn; ++i) pending.push_back(dirs[i]);
    for (qint32 i = 1; i <= fn; ++i) listing.books.push_back(files[i]);
    if (next == 0) rootSeconds = sinceOpen.nsecsElapsed() / 1e9;
  }
  listing.classes.assign(pending.begin() + 1, pending.end());
  return listing;
}

// The path of a book as the generator named it, from its classes, title and
// format; the library's root stands for the folder's parent.
QString sourcePathOf(ctreebook& store, qint32 id) {
  return store.getPPathName(id, false) + QLatin1Char('/') + store.BTByID(id) + QLatin1Char('.') +
         store.gsByid(id);
}

// Files under `folder` whose bytes differ from the generated file of the
// same relative path, or that the generator did not make.
int exportMismatches(const QString& folder, const QHash<QString, qint32>& crcs, qint64& files) {
  int mismatches = 0;
  files = 0;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + path);
    const QString relative = path.mid(folder.size() + 1);
    ++files;
    if (!crcs.contains(relative) || crcs.value(relative) != Modcrc32::getCRC32(file.readAll()))
      ++mismatches;
  }
  return mismatches;
}

Options parseOptions(const QStringList& arguments) {
  Options options;
  options.work = QDir::tempPath() + QStringLiteral("/store_bench");
  bool runsGiven = false;
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments.at(i);
    const bool hasValue = i + 1 < arguments.size();
    if (a == QStringLiteral("--files") && hasValue) {
      bool ok = false;
      options.files = arguments.at(++i).toInt(&ok);
      if (!ok || options.files < 1) fail(QStringLiteral("--files needs a positive number"));
    } else if (a == QStringLiteral("--books") && hasValue) {
      bool ok = false;
      options.files = arguments.at(++i).toInt(&ok);
      if (!ok || options.files < 1) fail(QStringLiteral("--books needs a positive number"));
      options.growth = true;
    } else if (a == QStringLiteral("--work") && hasValue) {
      options.work = arguments.at(++i);
    } else if (a == QStringLiteral("--source") && hasValue) {
      const QFileInfo source(arguments.at(++i));
      if (!source.isDir()) fail(source.filePath() + QStringLiteral(" is not a folder"));
      options.source = source.canonicalFilePath();
    } else if (a == QStringLiteral("--threads") && hasValue) {
      bool ok = false;
      options.threads = arguments.at(++i).toInt(&ok);
      if (!ok || options.threads < 1) fail(QStringLiteral("--threads needs a positive number"));
    } else if (a == QStringLiteral("--runs") && hasValue) {
      bool ok = false;
      options.runs = arguments.at(++i).toInt(&ok);
      if (!ok || options.runs < 1) fail(QStringLiteral("--runs needs a positive number"));
      runsGiven = true;
    } else if (a == QStringLiteral("--import-only")) {
      options.importOnly = true;
    } else if (a == QStringLiteral("--list") && hasValue) {
      options.listOnly = arguments.at(++i);
    } else {
      fail(
          QStringLiteral("usage: store_bench [--files N | --source DIR | --books N] [--threads N] "
                         "[--runs N] [--import-only] [--work DIR] | --list LIBRARY [--runs N]"));
    }
  }
  if (options.growth && !options.source.isEmpty())
    fail(QStringLiteral("--books makes its own folder; it takes no --source"));
  if (options.growth && !runsGiven) options.runs = 1;
  return options;
}

// The books' contents as a multiset, read back through the store.
ContentSet readBack(ctreebook& store, const std::vector<qint32>& books, qint64& bytes) {
  ContentSet contents;
  bytes = 0;
  for (qint32 id : books) {
    QByteArray content;
    bytes += store.getNR(id, content);
    ++contents[{content.size(), Modcrc32::getCRC32(content)}];
  }
  return contents;
}

// Opens `library` on `store` and lists its whole tree, and prints how long
// that took.
Listing openAndList(ctreebook& store, const QString& library) {
  double rootSeconds = 0;
  QElapsedTimer timer;
  timer.start();
  if (!store.openDB(library)) fail(QStringLiteral("cannot open ") + library);
  Listing listing = listWholeTree(store, rootSeconds, timer);
  const double listSeconds = timer.nsecsElapsed() / 1e9;
  printSeconds("open_list_root_seconds", rootSeconds);
  printSeconds("open_list_all_seconds", listSeconds);
  printPerBook("open_list_all", listSeconds, qint64(listing.books.size()));
  print("listed_classes", qint64(listing.classes.size()));
  print("listed_books", qint64(listing.books.size()));
  return listing;
}

// Opens `library` and lists its whole tree, `runs` times.
int listLibrary(const Options& options) {
  for (int run = 0; run < options.runs; ++run) {
    ctreebook store;
    openAndList(store, options.listOnly);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const Options options = parseOptions(app.arguments());
  if (!options.listOnly.isEmpty()) return listLibrary(options);
  const bool generated = options.source.isEmpty();

  // Only a folder this program made (it holds the marker) is ever emptied, so
  // a mistyped --work never removes someone's files.
  const QString marker = options.work + QStringLiteral("/.store_bench");
  QDir work(options.work);
  if (work.exists() && !work.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (!QFileInfo::exists(marker))
      fail(options.work + QStringLiteral(" is not empty and was not made by store_bench"));
    if (!work.removeRecursively()) fail(QStringLiteral("cannot empty ") + options.work);
  }
  QDir().mkpath(options.work);
  QFile(marker).open(QIODevice::WriteOnly);
  const QString peerOut = options.work + QStringLiteral("/peer_export");
  const QString ourOut = options.work + QStringLiteral("/export");
  const QString library = options.work + QStringLiteral("/bench.ebl");
  const QString archive = options.work + QStringLiteral("/bench.sqlar");
  // The imported folder is `data`/`folderName`.
  const QString data =
      generated ? options.work + QStringLiteral("/data") : QFileInfo(options.source).absolutePath();
  const QString folderName = generated ? kFolderName : QFileInfo(options.source).fileName();
  for (const QString& dir : {data, peerOut, ourOut}) QDir().mkpath(dir);

  print("threads", options.threads);
  QElapsedTimer timer;
  timer.start();
  qint64 sourceFiles = options.files;
  qint64 dataBytes = 0;
  QHash<QString, qint32> crcs;
  ContentSet sourceContents;
  // The peer archives exactly the files the store imports: the tool stores
  // symbolic links too and then cannot extract its own archive.
  QStringList peerFiles{folderName};
  if (generated) {
    const auto sizes = options.growth ? Generator::Sizes::Small : Generator::Sizes::Mixed;
    crcs = Generator(options.files, sizes).write(data, dataBytes);
    printSeconds("generate_seconds", timer.nsecsElapsed() / 1e9);
  } else {
    print("source", options.source);
    peerFiles.clear();
    sourceContents =
        contentsOf(options.source, sourceFiles, dataBytes, !options.importOnly, &peerFiles);
  }
  print("files", sourceFiles);
  print("data_bytes", dataBytes);

  // 1 and 2: import into a new library and into an archive.
  compressEveryFormat();
  double importSeconds = 0;
  qint32 imported = 0;
  {
    timer.restart();
    ctreebook store;
    store.setWorkerThreads(options.threads);
    if (!store.createBookMDB(library) || !store.openDB(library)) fail(QStringLiteral("no library"));
    imported =
        store.insertOrUpdateDirs(data + QLatin1Char('/') + folderName, QStringLiteral("*"), 1);
    store.closeDB();
    importSeconds = timer.nsecsElapsed() / 1e9;
  }
  print("imported_books", imported);
  printSeconds("import_seconds", importSeconds);
  printPerBook("import", importSeconds, imported);
  print("import_peak_resident_bytes", peakResidentBytes());
  if (options.importOnly) {
    print("library_bytes", fileBytes(library));
    return 0;
  }
  if (!options.growth) {
    const double peerImportSeconds =
        runPeer(data, QStringList{archive, QStringLiteral("-Ac")} + peerFiles);
    printSeconds("peer_import_seconds", peerImportSeconds);
    printRatio("import_ratio", importSeconds, peerImportSeconds);
  }

  // 3: open and list.
  ctreebook store;
  store.setWorkerThreads(options.threads);
  const Listing listing = openAndList(store, library);

  // 4: read every book back; its bytes must be the source file's (generated
  // files by path, a real folder's as a multiset, since titles follow the
  // store's naming rules).
  qint64 readBytes = 0;
  int mismatches = 0;
  if (generated) {
    std::vector<QString> sources;
    sources.reserve(listing.books.size());
    for (qint32 id : listing.books) sources.push_back(sourcePathOf(store, id));
    timer.restart();
    for (std::size_t i = 0; i < listing.books.size(); ++i) {
      QByteArray bytes;
      readBytes += store.getNR(listing.books[i], bytes);
      if (Modcrc32::getCRC32(bytes) != crcs.value(sources[i], ~Modcrc32::getCRC32(bytes)))
        ++mismatches;
    }
  } else {
    timer.restart();
    mismatches = readBack(store, listing.books, readBytes) == sourceContents ? 0 : 1;
  }
  const double readSeconds = timer.nsecsElapsed() / 1e9;
  printSeconds("read_seconds", readSeconds);
  printPerBook("read", readSeconds, qint64(listing.books.size()));
  print("read_bytes", readBytes);
  print("read_crc_mismatches", mismatches);

  // 5: export the whole library, and extract the archive, `--runs` times
  // each, one after the other, each into an emptied folder; the last run's
  // files are checked. Both take a few tenths of a second, and the peer's
  // own time swings by more than that between runs, so the ratio is the
  // medians'.
  qint32 exported = 0;
  std::vector<double> exportRuns;
  std::vector<double> peerExportRuns;
  // Each side empties its own folder right before it runs, so removing the
  // files of the run before weighs on both alike.
  const auto emptied = [](const QString& dir) {
    if (!QDir(dir).removeRecursively() || !QDir().mkpath(dir))
      fail(QStringLiteral("cannot empty ") + dir);
  };
  for (int run = 0; run < options.runs; ++run) {
    emptied(ourOut);
    QString exportFolder = ourOut;
    timer.restart();
    exported = store.saveToFileLX(1, exportFolder);
    exportRuns.push_back(timer.nsecsElapsed() / 1e9);
    if (options.growth) continue;
    emptied(peerOut);
    peerExportRuns.push_back(runPeer(peerOut, {archive, QStringLiteral("-Ax")}));
  }
  const QString exportTop = ourOut + QLatin1Char('/') + store.BTByID(1);
  store.closeDB();
  const double exportSeconds = median(exportRuns);
  print("exported_books", exported);
  printSeconds("export_seconds", exportSeconds);
  printPerBook("export", exportSeconds, exported);
  printRuns("export_runs_seconds", exportRuns);
  if (!options.growth) {
    const double peerExportSeconds = median(peerExportRuns);
    printSeconds("peer_export_seconds", peerExportSeconds);
    printRatio("export_ratio", exportSeconds, peerExportSeconds);
    printRuns("peer_export_runs_seconds", peerExportRuns);
  }
  qint64 exportedFiles = 0;
  int exportErrors = 0;
  if (generated) {
    exportErrors = exportMismatches(exportTop, crcs, exportedFiles);
  } else {
    qint64 exportedBytes = 0;
    exportErrors = contentsOf(exportTop, exportedFiles, exportedBytes) == sourceContents ? 0 : 1;
  }
  print("export_files", exportedFiles);
  print("export_crc_mismatches", exportErrors);

  // 6: sizes and memory.
  print("library_bytes", fileBytes(library));
  if (!options.growth) {
    print("archive_bytes", fileBytes(archive));
    // Three decimals: the target of 1.02 is missed by 1.021, which two would
    // round to it.
    printRatio("size_ratio", double(fileBytes(library)), double(fileBytes(archive)), 3);
  }
  print("peak_resident_bytes", peakResidentBytes());
  return mismatches == 0 && exportErrors == 0 && exportedFiles == sourceFiles &&
                 imported == sourceFiles
             ? 0
             : 2;
}
