// Times the wallpapers every dialog and the text view pay when they open: a
// random built-in background on a 1,000 x 700 dialog and behind a
// 1,280 x 900 text window, with the peak memory each adds. Prints one
// `name: value` line per figure, times as medians. With a folder given it
// also saves grabs of a dialog with its wallpaper, the text over its picture,
// the decorative frames, and a window's bars and menu in their colours.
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
#include <QStatusBar>
#include <QTextEdit>
#include <cstdio>

#include "bench/bench_support.h"
#include "foundation/mod_public.h"
#include "foundation/mod_public_random.h"
#include "toolkit/mod_gdiplus.h"
#include "toolkit/mod_gdiplus_resize.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/moddrawback.h"
#include "toolkit/picture_box.h"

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
  // The first draw of each picture makes and encodes it; the figures below
  // are for pictures already made, as every opening after the first finds.
  for (int id = ModPublic::kFirstWallPaperID;
       id < ModPublic::kFirstWallPaperID + ModPublic::kWallPaperCount; ++id) {
    ModPublic::wallPaperBytes(id);
  }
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

  if (argc > 2) saveGrabs(QString::fromLocal8Bit(argv[2]), dialog, textWindow);
  return 0;
}
