// The renaming tabs on large data, offscreen: 10,000 files "partN.txt" in
// 100 folders renamed through tab 1 of the file window (Search, "Change In
// List", "Sel All", Do) beside a plain loop of no-replace renames doing the
// same renames on a copy; and 10,000 book titles changed through tab 3 of the
// library window beside a plain changeBT loop over the same ids. Prints the
// time of each step, the ratios and the longest gap between turns of the
// event loop, one `name: value` line per figure.

#include <fcntl.h>
#include <stdio.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "bulk/renaming.h"
#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "foundation/cls_file_path.h"
#include "platform/dao/database.h"
#include "store/ctreebook.h"
#include "toolkit/report_list_view.h"

namespace {

constexpr int kFolders = 100;
constexpr int kPerFolder = 100;

double ms(const QElapsedTimer& timer) {
  return timer.nsecsElapsed() / 1e6;
}

QString folderName(const QString& root, int f) {
  return root + QStringLiteral("/folder%1").arg(f, 3, 10, QLatin1Char('0'));
}

void makeTree(const QString& root) {
  for (int f = 0; f < kFolders; ++f) {
    QDir().mkpath(folderName(root, f));
    for (int i = 0; i < kPerFolder; ++i) {
      QFile file(folderName(root, f) + QStringLiteral("/part%1.txt").arg(f * kPerFolder + i));
      if (file.open(QIODevice::WriteOnly)) file.write("x");
    }
  }
}

void click(QWidget& form, const char* name) {
  form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

void files(const QString& dir, benchsupport::GapWatch& gaps) {
  const QString tab = dir + QStringLiteral("/tab");
  const QString loop = dir + QStringLiteral("/loop");
  makeTree(tab);
  makeTree(loop);
  auto& form = bulk::ui::Form批量处理文件::instance();
  form.setPath(tab);
  form.show();
  QApplication::processEvents();
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  // Six digits, so that every number up to 9999 gets a new name.
  form.findChild<QLineEdit*>(QStringLiteral("Text24"))->setText(QStringLiteral("6"));
  click(form, "Command45");
  click(form, "Command3");
  const double computeMs = ms(timer);
  click(form, "Command36(13)");
  timer.restart();
  click(form, "Command21");
  const double doMs = ms(timer);
  std::printf("files_status: %s\n", qPrintable(form.statusText()));
  std::printf("files_search_and_change_ms: %.0f\n", computeMs);
  std::printf("files_do_ms: %.0f\n", doMs);
  std::printf("files_longest_gap_ms: %.1f\n", gaps.longestMs());
  form.close();

  // The same renames, one renameat2 each.
  clsFilePath fp;
  std::vector<std::pair<QByteArray, QByteArray>> renames;
  for (int f = 0; f < kFolders; ++f) {
    for (int i = 0; i < kPerFolder; ++i) {
      const QString old =
          folderName(loop, f) + QStringLiteral("/part%1.txt").arg(f * kPerFolder + i);
      const QString title = *bulk::withDigits(fp.getFileTitleName(old), 6);
      renames.emplace_back(QFile::encodeName(old),
                           QFile::encodeName(bulk::newFilePath(fp, old, title)));
    }
  }
  timer.restart();
  for (const auto& [from, to] : renames) {
    ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
  }
  const double loopMs = ms(timer);
  std::printf("files_loop_ms: %.0f\n", loopMs);
  std::printf("files_do_ratio: %.2f\n", doMs / loopMs);
}

void books(const QString& dir, benchsupport::GapWatch& gaps) {
  ctreebook store;
  const QString lib = dir + QStringLiteral("/Books.ebl");
  store.createBookMDB(lib);
  store.openDB(lib);
  const qint32 cls = store.insertPathBT(QStringLiteral("Docs"), 1);
  store.myDB().beginTrans();
  for (int i = 0; i < kFolders * kPerFolder; ++i) {
    store.insertText(cls, QStringLiteral("index %1").arg(i), QStringLiteral("x"));
  }
  store.myDB().commitTrans();
  auto& form = bulk::ui::Form批量修改书库::instance();
  form.setCbook(store);
  form.setBooklxid(cls);
  form.show();
  QApplication::processEvents();
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  click(form, "Command4");
  const double computeMs = ms(timer);
  click(form, "Command36(11)");
  timer.restart();
  click(form, "Command23");
  const double doMs = ms(timer);
  std::printf("books_status: %s\n", qPrintable(form.statusText()));
  std::printf("books_replace_in_list_ms: %.0f\n", computeMs);
  std::printf("books_do_ms: %.0f\n", doMs);
  std::printf("books_longest_gap_ms: %.1f\n", gaps.longestMs());
  form.close();
  IdArray ids;
  const qint32 n = store.getNRSubID(cls, ids);
  timer.restart();
  for (qint32 i = 1; i <= n; ++i) store.changeBT(ids[i], QStringLiteral("plain %1").arg(i));
  const double loopMs = ms(timer);
  std::printf("books_loop_ms: %.0f\n", loopMs);
  std::printf("books_do_ratio: %.2f\n", doMs / loopMs);
  store.closeDB();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  benchsupport::GapWatch gaps;
  files(dir.path(), gaps);
  books(dir.path(), gaps);
  return 0;
}
