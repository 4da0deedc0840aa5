// Unpacking and help files on their own data, offscreen: a zip of about
// 1 GB (10,000 files of mixed sizes, text and random bytes, in nested
// folders) unpacked through tab 8 of the file window into an empty folder,
// beside `bsdtar -xf` of the same archive into another; and a help file of
// a few hundred pages, compiled here with chmcmd, converted by opChmToHtm
// beside `extract_chmLib` on the same file. Prints the times, the ratios and
// the longest gap between turns of the event loop, one `name: value` line
// per figure.

#include <archive.h>
#include <archive_entry.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>

#include "bench/bench_support.h"
#include "bulk/help_files.h"
#include "bulk/ui/form_bulk_files.h"

namespace {

using benchsupport::msSince;

constexpr int kFiles = 10000;
constexpr int kPages = 400;

// File i of the archive: every third one random bytes, the others text;
// sizes from 1 K to about 200 K, 100 K on average.
QByteArray content(int i, QRandomGenerator& random) {
  const int size = 1024 + static_cast<int>(random.bounded(2 * 100 * 1024 - 2048));
  QByteArray bytes(size, '\0');
  if (i % 3 == 0) {
    for (char& c : bytes) c = static_cast<char>(random.bounded(256));
    return bytes;
  }
  static const QByteArray words[] = {"library ", "book ", "chapter ", "page ",
                                     "line\r\n", "text ", "volume ",  "index "};
  qsizetype at = 0;
  while (at < size) {
    const QByteArray& word = words[random.bounded(8)];
    const qsizetype n = std::min<qsizetype>(word.size(), size - at);
    std::memcpy(bytes.data() + at, word.constData(), static_cast<size_t>(n));
    at += n;
  }
  return bytes;
}

void makeZip(const QString& path) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_filename(a, QFile::encodeName(path).constData());
  QRandomGenerator random(7);
  for (int i = 0; i < kFiles; ++i) {
    const QByteArray name = QStringLiteral("part%1/sub%2/file%3.%4")
                                .arg(i % 10)
                                .arg(i % 100)
                                .arg(i)
                                .arg(i % 3 == 0 ? QStringLiteral("bin") : QStringLiteral("txt"))
                                .toUtf8();
    const QByteArray data = content(i, random);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, data.size());
    archive_write_header(a, entry);
    archive_write_data(a, data.constData(), static_cast<size_t>(data.size()));
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

double runProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  if (!process.waitForFinished(-1) || process.exitCode() != 0) return -1;
  return msSince(timer);
}

void click(QWidget& form, const char* name) {
  form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

void unpacking(const QString& dir, benchsupport::GapWatch& gaps) {
  const QString source = dir + QStringLiteral("/zips");
  QDir().mkpath(source);
  const QString zip = source + QStringLiteral("/big.zip");
  makeZip(zip);
  std::printf("zip_mb: %.0f\n", QFileInfo(zip).size() / 1048576.0);
  const QString byTab = dir + QStringLiteral("/tab");
  const QString byPeer = dir + QStringLiteral("/peer");
  QDir().mkpath(byPeer);
  // Both read the archive from a warm cache.
  runProgram(QStringLiteral("cat"), {zip});

  auto& form = bulk::ui::Form批量处理文件::instance();
  form.show();
  form.text1().setEditText(source);
  form.findChild<QLineEdit*>(QStringLiteral("Text18"))->setText(QStringLiteral("zip"));
  form.findChild<QLineEdit*>(QStringLiteral("Text19"))->setText(byTab);
  click(form, "Command9");
  click(form, "Command36(6)");
  QApplication::processEvents();
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  click(form, "Command28");
  const double tabMs = msSince(timer);
  std::printf("unzip_status: %s\n", qPrintable(form.statusText()));
  std::printf("unzip_tab_ms: %.0f\n", tabMs);
  std::printf("unzip_longest_gap_ms: %.1f\n", gaps.longestMs());
  const double peerMs = runProgram(QStringLiteral("bsdtar"),
                                   {QStringLiteral("-xf"), zip, QStringLiteral("-C"), byPeer});
  std::printf("unzip_bsdtar_ms: %.0f\n", peerMs);
  std::printf("unzip_ratio: %.2f\n", tabMs / peerMs);
  QDir(byTab).removeRecursively();
  QDir(byPeer).removeRecursively();
  QFile::remove(zip);
  form.close();
}

int filesBelow(const QString& folder) {
  int n = 0;
  for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
       it.next()) {
    ++n;
  }
  return n;
}

// The compiler names the second chunk of a directory listing that spans
// several chunks as the first one, so a reader walking the listing misses
// every page of the real first chunk. The header is pointed at the chunk
// that has no previous one, so that every page of the file is listed.
bool pointAtFirstListingChunk(const QString& chm) {
  QFile file(chm);
  if (!file.open(QIODevice::ReadWrite)) return false;
  const QByteArray bytes = file.readAll();
  const qsizetype header = bytes.indexOf("ITSP");
  if (header < 0 || header + 0x30 > bytes.size()) return false;
  const auto word = [&](qsizetype at) { return qFromLittleEndian<qint32>(bytes.constData() + at); };
  const qint32 headerLength = word(header + 0x08);
  const qint32 chunkSize = word(header + 0x10);
  const qint32 chunks = word(header + 0x2C);
  const qsizetype firstChunk = header + headerLength;
  for (qint32 c = 0; c < chunks; ++c) {
    const qsizetype at = firstChunk + qsizetype(c) * chunkSize;
    if (at + 0x14 > bytes.size()) return false;
    // A listing chunk: "PMGL", free space, unknown, previous, next.
    if (bytes.mid(at, 4) == "PMGL" && word(at + 0x0C) == -1) {
      const qint32 le = qToLittleEndian(c);
      return file.seek(header + 0x20) && file.write(reinterpret_cast<const char*>(&le), 4) == 4;
    }
  }
  return false;
}

void helpFile(const QString& dir, benchsupport::GapWatch& gaps) {
  const QString src = dir + QStringLiteral("/help");
  QDir().mkpath(src + QStringLiteral("/pages"));
  QByteArray project =
      "[OPTIONS]\r\nCompiled file=Manual.chm\r\nDefault topic=index.htm\r\nTitle=Manual\r\n\r\n"
      "[FILES]\r\nindex.htm\r\n";
  QByteArray index = "<html><body><h1>Manual</h1>\r\n";
  for (int i = 0; i < kPages; ++i) {
    const QByteArray name = "pages/page" + QByteArray::number(i) + ".htm";
    QFile page(src + u'/' + QString::fromLatin1(name));
    page.open(QIODevice::WriteOnly);
    page.write("<html><body><h2>Page " + QByteArray::number(i) + "</h2>\r\n");
    for (int p = 0; p < 60; ++p)
      page.write("<p>A paragraph of the manual's text, line " + QByteArray::number(p) +
                 ".</p>\r\n");
    page.write("</body></html>\r\n");
    project += name + "\r\n";
    index += "<a href=\"" + name + "\">" + name + "</a><br>\r\n";
  }
  {
    QFile f(src + QStringLiteral("/index.htm"));
    f.open(QIODevice::WriteOnly);
    f.write(index + "</body></html>\r\n");
    QFile p(src + QStringLiteral("/Manual.hhp"));
    p.open(QIODevice::WriteOnly);
    p.write(project);
  }
  QProcess compile;
  compile.setWorkingDirectory(src);
  compile.start(QStringLiteral("chmcmd"),
                {QStringLiteral("--no-html-scan"), QStringLiteral("Manual.hhp")});
  if (!compile.waitForFinished(-1) || !QFile::exists(src + QStringLiteral("/Manual.chm"))) {
    std::printf("help_skipped: chmcmd (fp-utils) is not installed\n");
    return;
  }
  const QString chm = src + QStringLiteral("/Manual.chm");
  if (!pointAtFirstListingChunk(chm)) {
    std::printf("help_skipped: the compiled file's directory is not as expected\n");
    return;
  }
  std::printf("help_kb: %.0f\n", QFileInfo(chm).size() / 1024.0);
  const QString out = dir + QStringLiteral("/converted");
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  const bool converted = bulk::opChmToHtm(chm, out, [](int) {
    QApplication::processEvents();
    return false;
  });
  const double oursMs = msSince(timer);
  std::printf("help_converted: %d\n", converted ? 1 : 0);
  std::printf("help_ms: %.1f\n", oursMs);
  std::printf("help_longest_gap_ms: %.1f\n", gaps.longestMs());
  std::printf("help_files_written: %d\n", filesBelow(out));
  // The peer writes into a folder that exists: without one it fails at its
  // first page and still ends with 0.
  const QString extracted = dir + QStringLiteral("/extracted");
  QDir().mkpath(extracted);
  const double peerMs = runProgram(QStringLiteral("extract_chmLib"), {chm, extracted});
  std::printf("help_extract_chmlib_files: %d\n", filesBelow(extracted));
  std::printf("help_extract_chmlib_ms: %.1f\n", peerMs);
  std::printf("help_ratio: %.2f\n", oursMs / peerMs);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  benchsupport::GapWatch gaps;
  unpacking(dir.path(), gaps);
  helpFile(dir.path(), gaps);
  return 0;
}
