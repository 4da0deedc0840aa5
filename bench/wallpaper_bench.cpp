// Times the wallpapers every dialog and the text view pay when they open: a
// random built-in background on a 1,000 x 700 dialog and behind a
// 1,280 x 900 text window, and behind lists of 100 and 100,000 items, with
// the peak memory each adds, and scrolling the long list a page at a time. Prints one
// `name: value` line per figure, times as medians. With a folder given it
// also saves grabs of a dialog with its wallpaper, the text over its picture,
// the decorative frames, a window's bars and menu in their colours and a
// long list scrolled over its picture.
// Usage: wallpaper_bench [runs] [grab folder]   (default 5 runs)
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "foundation/mod_public.h"
#include "foundation/mod_public_random.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"

namespace {

using benchsupport::medianMs;
using benchsupport::peakAddedMb;

// A dialog with a few controls on it.
void furnish(QDialog& dialog) {
  auto* label = new QLabel(QStringLiteral("Library name:"), &dialog);
  label->move(40, 40);
  auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
  button->setGeometry(880, 640, 90, 30);
}

// A text window: the picture box beneath, the text control over it.
struct TextWindow {
  QWidget window;
  toolkit::PictureBox* box;
  QTextEdit* text;

  TextWindow() {
    window.resize(1280, 900);
    box = new toolkit::PictureBox(&window);
    box->setGeometry(window.rect());
    text = new QTextEdit(&window);
    text->setGeometry(window.rect());
    QString body;
    for (int i = 0; i < 40; ++i) {
      body += QStringLiteral("Line %1 of a book read over its background picture.\n").arg(i + 1);
    }
    text->setPlainText(body);
  }
};

QImage framesSample() {
  QImage canvas(660, 240, QImage::Format_RGB32);
  canvas.fill(0xfff0f0f0);
  QPainter painter(&canvas);
  modGDIPlusResize::drawRandomRoundFrame(&painter, {10, 10, 210, 230}, 8, 12, 255);
  modGDIPlusResize::drawTextureFrame(&painter, {240, 20, 420, 220}, 15, 0);
  modGDIPlus::drawRoundRect(&painter, 450, 20, 640, 220, 20, modGDIPlus::kFillLinearGradient, 6,
                            modGDIPlus::kPenSolid, 0xff204080, 0xffc0d0ff, 0xfffff0c0, 0xff80a0e0,
                            0, QString(), QString());
  modGDIPlus::drawText(&painter, 450, 20, 190, 200, QStringLiteral("Frames"),
                       modGDIPlus::kAlignCenter, 0xff102040, QStringLiteral("DejaVu Sans"), 24);
  return canvas;
}

std::unique_ptr<toolkit::ReportListView> filledList(int count);

// A main window with its menu bar on a tiled picture and three status panels
// drawn as pictures, and its first menu as it pops up.
void saveBarsAndMenu(const QDir& dir) {
  QMainWindow window;
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
  file->addAction(QStringLiteral("Open a library"));
  file->addMenu(QStringLiteral("Recent libraries"))->addAction(QStringLiteral("books.ebl"));
  window.menuBar()->addMenu(QStringLiteral("Edit"));
  const QStringList texts{QStringLiteral("Ready"), QStringLiteral("1,024 books"),
                          QStringLiteral("Class: Poetry")};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel;
    panel->setFixedSize(160, 20);
    window.statusBar()->addWidget(panel);
  }
  window.setCentralWidget(new QWidget);
  window.resize(600, 160);
  window.show();
  Moddrawback::setMenuBackColor(window, 305, false);
  Moddrawback::setStatusBarBackColor(*window.statusBar(), 0x00d0e0f0);
  const std::int32_t alignments[] = {3, 4, 0};
  for (int i = 0; i < 3; ++i) {
    Moddrawback::PanelSetTextPic(*window.statusBar(), i + 1, texts[i], 0x00d0e0f0, 0x00402010,
                                 alignments[i]);
  }
  window.grab().save(dir.filePath(QStringLiteral("bars.png")));
  file->resize(file->sizeHint());
  file->grab().save(dir.filePath(QStringLiteral("menu.png")));
}

void saveGrabs(const QString& folder, QDialog& dialog, TextWindow& textWindow) {
  QDir().mkpath(folder);
  const QDir dir(folder);
  dialog.grab().save(dir.filePath(QStringLiteral("dialog_wallpaper.png")));
  textWindow.window.grab().save(dir.filePath(QStringLiteral("text_over_picture.png")));
  framesSample().save(dir.filePath(QStringLiteral("frames.png")));
  saveBarsAndMenu(dir);
  // A long list scrolled half way, its picture moved with the items.
  const std::unique_ptr<toolkit::ReportListView> list = filledList(100000);
  ModPublic::setListviewWallPaper(*list, ModPublic::kScalePixels, 0);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
  list->grab().save(dir.filePath(QStringLiteral("list_wallpaper.png")));
}

// A shown report list of `count` items 18 pixels high.
std::unique_ptr<toolkit::ReportListView> filledList(int count) {
  auto list = std::make_unique<toolkit::ReportListView>();
  list->addColumnHeader(QStringLiteral("Title"), 300);
  list->addColumnHeader(QStringLiteral("Size"), 100);
  list->setItemHeight(18);
  list->resize(800, 600);
  list->setEnabled(false);
  for (int i = 1; i <= count; ++i) list->add(i, QString(), QStringLiteral("Book %1").arg(i));
  list->setEnabled(true);
  list->show();
  QApplication::processEvents();
  return list;
}

// The list wallpaper on a short and a long list, and scrolling the long one
// a page at a time.
void benchLists(int runs) {
  for (const int count : {100, 100000}) {
    const std::unique_ptr<toolkit::ReportListView> list = filledList(count);
    const auto wallPaper = [&] {
      if (!ModPublic::setListviewWallPaper(*list, ModPublic::kScalePixels, 0)) {
        std::printf("list wallpaper failed\n");
      }
    };
    const double peak = peakAddedMb(wallPaper);
    std::printf("list_wallpaper_%d_items_ms: %.2f (target < 15)\n", count,
                medianMs(runs * 4, wallPaper));
    std::printf("list_wallpaper_%d_items_peak_added_mb: %.1f\n", count, peak);
    if (count < 100000) continue;
    QScrollBar* bar = list->verticalScrollBar();
    const auto pageDown = [&] {
      bar->setValue(bar->value() + bar->pageStep());
      list->viewport()->grab();
    };
    bar->setValue(bar->maximum() / 2);
    std::printf("list_rows_scrollable: %d, page %d rows\n", bar->maximum(), bar->pageStep());
    std::printf("list_scroll_page_ms: %.2f (target < 10)\n", medianMs(runs * 8, pageDown));
    std::printf("list_scroll_page_peak_added_mb: %.1f\n", peakAddedMb(pageDown));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  ModPublic::initPublicVars();

  QDialog dialog;
  dialog.resize(1000, 700);
  furnish(dialog);
  dialog.show();
  const auto formWallPaper = [&] {
    if (!ModPublic::setFormWallPaper(dialog, 0)) std::printf("form wallpaper failed\n");
  };
  // Each draw takes a random picture, drawn anew unless it is among the last
  // few drawn, as a window opened at random finds it.
  std::printf("form_wallpaper_1000x700_ms: %.2f (target < 15)\n",
              medianMs(runs * 4, formWallPaper));
  std::printf("form_wallpaper_and_paint_ms: %.2f\n", medianMs(runs * 4, [&] {
                formWallPaper();
                dialog.grab();
              }));
  std::printf("form_wallpaper_peak_added_mb: %.1f\n", peakAddedMb(formWallPaper));

  TextWindow textWindow;
  textWindow.window.show();
  const auto rtWallPaper = [&] {
    if (!ModPublic::setRTWallPaper(*textWindow.text, *textWindow.box, 0)) {
      std::printf("text wallpaper failed\n");
    }
  };
  std::printf("rt_wallpaper_1280x900_ms: %.2f (target < 15)\n", medianMs(runs * 4, rtWallPaper));
  std::printf("rt_wallpaper_and_paint_ms: %.2f\n", medianMs(runs * 4, [&] {
                rtWallPaper();
                textWindow.window.grab();
              }));
  std::printf("rt_wallpaper_peak_added_mb: %.1f\n", peakAddedMb(rtWallPaper));

  benchLists(runs);

  if (argc > 2) saveGrabs(QString::fromLocal8Bit(argv[2]), dialog, textWindow);
  return 0;
}
