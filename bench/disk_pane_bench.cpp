// Times the manager's disk pane, offscreen, on generated folders:
// - a folder of 10,000 files filled into ListView1 in report view and in
//   large-icon view, until the list has laid out and painted, next to
//   QDir::entryInfoList of the folder with the same filters in the same run;
// - "&View Selection's Total Size" over 100,000 files in 1,000 folders,
//   next to `find` on the same tree (plain, and printing every file's size).
// Prints one `name: value` line per figure, times as medians.
// With --shots DIR it instead saves the window with the pane on FOLDER in
// each of the file list's four views as DIR/pane-<view>.png, on the
// platform the environment gives (a virtual display, say).
// Usage: disk_pane_bench [runs] [--work DIR] [--shots DIR FOLDER]   (default 5 runs)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/window_services/pump.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

using manager::FormQuillmoor书库管理器;

namespace {

using benchsupport::fail;

constexpr int kListFiles = 10000;
constexpr int kTreeFolders = 1000;
constexpr int kFilesPerFolder = 100;

void writeFile(const QString& path, int bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fail("cannot write a file");
  file.write(QByteArray(bytes, 'x'));
}

// 10,000 files of a few sizes and ten extensions.
void makeListFolder(const QString& folder) {
  if (QDir(folder).count() >= kListFiles + 2) return;
  QDir().mkpath(folder);
  const char* extensions[] = {"txt", "doc", "pdf", "jpg", "png", "html", "zip", "mp3", "ebl", "c"};
  for (int i = 0; i < kListFiles; ++i) {
    writeFile(folder + QStringLiteral("/file%1.%2")
                           .arg(i, 5, 10, QLatin1Char('0'))
                           .arg(QString::fromLatin1(extensions[i % 10])),
              (i % 7) * 300);
  }
}

// 1,000 folders (10 x 10 x 10 below the top), 100 files in each leaf.
void makeTree(const QString& top) {
  if (QFileInfo::exists(top + QStringLiteral("/done"))) return;
  for (int a = 0; a < 10; ++a) {
    for (int b = 0; b < 10; ++b) {
      for (int c = 0; c < 10; ++c) {
        const QString folder = top + QStringLiteral("/a%1/b%2/c%3").arg(a).arg(b).arg(c);
        QDir().mkpath(folder);
        for (int f = 0; f < kFilesPerFolder; ++f) {
          writeFile(folder + QStringLiteral("/f%1.txt").arg(f), f % 3);
        }
      }
    }
  }
  writeFile(top + QStringLiteral("/done"), 0);
}

double findMs(int runs, const QStringList& arguments) {
  return benchsupport::medianMs(runs, [&] {
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start(QStringLiteral("find"), arguments);
    if (!find.waitForFinished(120000) || find.exitCode() != 0) fail("find failed");
  });
}

// The main window started on a fresh home, its disk pane shown.
std::unique_ptr<FormQuillmoor书库管理器> startManager(QTemporaryDir& home) {
  platform::locations::setAppPath(home.path() + QLatin1Char('/'));
  QFile settings(home.filePath(QStringLiteral("VORNManager.INI")));
  if (!settings.open(QIODevice::WriteOnly)) fail("no settings file");
  settings.write("[systemOptions]\r\nregShellEx=1\r\ncurrDB=\r\n");
  settings.close();
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
  std::unique_ptr<FormQuillmoor书库管理器> form = manager::ModUI::Main({});
  if (!form) fail("no main window");
  form->resize(1280, 800);
  form->diskPane().show();
  platform::ui::pumpMessages();
  return form;
}

void saveShots(const QString& shots, const QString& folder) {
  QTemporaryDir home;
  std::unique_ptr<FormQuillmoor书库管理器> form = startManager(home);
  auto* folders = form->findChild<toolkit::TreeView*>(QStringLiteral("tvw2"));
  form->diskPane().setTvwRoot(folder);
  folders->setSelectedNode(folders->find(QStringLiteral("1k")));
  folders->selectedNode()->setExpanded(true);
  form->diskPane().showSelectedPath();
  const char* names[] = {"large-icons", "small-icons", "list", "report"};
  for (int view = 0; view < 4; ++view) {
    form->diskPane().setFileListView(view);
    for (int i = 0; i < 5; ++i) platform::ui::pumpMessages();
    form->grab().save(shots + QStringLiteral("/pane-") + QString::fromLatin1(names[view]) +
                      QStringLiteral(".png"));
  }
  form->close();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  QString work = QDir::tempPath() + QStringLiteral("/disk_pane_bench");
  QString shots;
  QString shotFolder;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--work" && i + 1 < argc) {
      work = QString::fromLocal8Bit(argv[++i]);
    } else if (QByteArray(argv[i]) == "--shots" && i + 2 < argc) {
      shots = QString::fromLocal8Bit(argv[++i]);
      shotFolder = QString::fromLocal8Bit(argv[++i]);
    } else {
      runs = std::max(1, atoi(argv[i]));
    }
  }
  if (shots.isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!shots.isEmpty()) {
    saveShots(shots, shotFolder);
    return 0;
  }
  const QString listFolder = work + QStringLiteral("/list");
  const QString tree = work + QStringLiteral("/tree");
  makeListFolder(listFolder);
  makeTree(tree);

  QTemporaryDir home;
  std::unique_ptr<FormQuillmoor书库管理器> form = startManager(home);
  auto* list = form->findChild<toolkit::ReportListView*>(QStringLiteral("ListView1"));
  auto* folders = form->findChild<toolkit::TreeView*>(QStringLiteral("tvw2"));

  const double listingMs = benchsupport::medianMs(runs, [&] {
    const QFileInfoList entries =
        QDir(listFolder)
            .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                           QDir::Name | QDir::IgnoreCase);
    if (entries.size() != kListFiles) fail("the listing is short");
  });
  const auto fillMs = [&](int view) {
    form->diskPane().setFileListView(view);
    return benchsupport::medianMs(runs, [&] {
      form->diskPane().setlvw(listFolder);
      list->shownView().viewport()->repaint();
      if (list->count() != kListFiles) fail("the fill is short");
    });
  };
  const double reportMs = fillMs(3);
  const double iconMs = fillMs(0);
  std::printf("entryInfoList_10000_ms: %.1f\n", listingMs);
  std::printf("fill_report_10000_ms: %.1f (%.2f x)\n", reportMs, reportMs / listingMs);
  std::printf("fill_icons_10000_ms: %.1f (%.2f x)\n", iconMs, iconMs / listingMs);
  std::fflush(stdout);

  form->diskPane().setTvwRoot(tree);
  folders->setSelectedNode(folders->find(QStringLiteral("1k")));
  const double totalMs = benchsupport::medianMs(runs, [&] { form->diskPane().showFolderTotals(); });
  const QString message = form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
                              ->findChild<QLabel*>(QStringLiteral("Panel1"))
                              ->accessibleName();
  const double findPlainMs = findMs(runs, {tree});
  const double findSizesMs =
      findMs(runs, {tree, QStringLiteral("-printf"), QStringLiteral("%s\\n")});
  std::printf("total_100000_files_ms: %.1f  [%s]\n", totalMs, qPrintable(message));
  std::printf("find_plain_ms: %.1f (total %.2f x)\n", findPlainMs, totalMs / findPlainMs);
  std::printf("find_printf_size_ms: %.1f (total %.2f x)\n", findSizesMs, totalMs / findSizesMs);
  form->close();
  return 0;
}
