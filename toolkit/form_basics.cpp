#include "toolkit/form_basics.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QThreadPool>
#include <QTime>
#include <QWidget>
#include <QWindow>

#include "platform/window_services/twips.h"

#include <sys/mman.h>
#include <unistd.h>

namespace toolkit::form {

using platform::ui::ColorRef;
using platform::ui::kColorNotSet;
using platform::ui::twipsToPixels;

void placeTwips(QWidget& control, int left, int top, int width, int height) {
  control.setGeometry(twipsToPixels(QRect(left, top, width, height)));
}

void setFixedSizeTwips(QWidget& form, int width, int height) {
  form.setFixedSize(twipsToPixels(QSize(width, height)));
}

QFont font(const QString& name, double points, bool bold) {
  QFont f(name);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

void setBackColor(QWidget& widget, ColorRef color) {
  if (color == kColorNotSet) {
    widget.setAutoFillBackground(false);
    return;
  }
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, platform::ui::colorFromOle(color));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

void setForeColor(QWidget& widget, ColorRef color) {
  if (color == kColorNotSet) return;
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, platform::ui::colorFromOle(color));
  widget.setPalette(palette);
}

void dressLabel(QLabel& label, const LabelLook& look) {
  label.setTextFormat(Qt::PlainText);
  label.setFont(look.font);
  label.setAlignment(look.alignment);
  label.setWordWrap(look.wordWrap);
  if (look.singleBorder) {
    label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label.setLineWidth(1);
  }
  setBackColor(label, look.backColor);
  setForeColor(label, look.foreColor);
}

void makeToolWindow(QWidget& form) {
  form.setWindowFlag(Qt::Tool, true);
}

void removeControlBox(QWidget& form) {
  form.setWindowFlag(Qt::CustomizeWindowHint, true);
  form.setWindowFlag(Qt::WindowTitleHint, true);
  // Qt keeps the system menu while a close, minimise or maximise button is
  // asked for, so those go first; without a control box there are none.
  form.setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  form.setWindowFlag(Qt::WindowCloseButtonHint, false);
  form.setWindowFlag(Qt::WindowSystemMenuHint, false);
}

void makeBorderless(QWidget& form) {
  form.setWindowFlag(Qt::FramelessWindowHint, true);
}

void makeFixedDialog(QWidget& form) {
  form.setWindowFlag(Qt::CustomizeWindowHint, true);
  form.setWindowFlag(Qt::WindowTitleHint, true);
  form.setWindowFlag(Qt::WindowCloseButtonHint, true);
  form.setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
}

void showPainted(QWidget& form) {
  form.show();
  QElapsedTimer waited;
  waited.start();
  bool exposed = false;
  for (;;) {
    QCoreApplication::processEvents();
    const QWindow* window = form.windowHandle();
    exposed = window && window->isExposed();
    if (!window || exposed || waited.elapsed() >= kShowPaintedWaitMs) break;
    QThread::msleep(1);
  }
  // The display's expose has the window painted whole; a window it did not
  // expose in time is painted all the same.
  if (!exposed) form.repaint();
  QCoreApplication::processEvents();
}

void mapPaintBufferAhead(QWidget& form) {
  if (!form.isWindow()) return;
  form.winId();
  QBackingStore* store = form.backingStore();
  if (!store) return;
  if (store->size() != form.size()) store->resize(form.size());
  const auto* buffer = dynamic_cast<const QImage*>(store->paintDevice());
  if (!buffer || buffer->isNull()) return;
  // Bringing pages in for writing leaves their contents as they are, so it
  // is safe while the window thread paints, and a buffer replaced meanwhile
  // leaves the call failing or bringing in whatever lies there now.
  const auto page = static_cast<size_t>(getpagesize());
  // The buffer is the window's own, written by its paints: its pixels are
  // not read-only, only handed out as such.
  auto* first = const_cast<uchar*>(buffer->constBits());
  uchar* start = first - reinterpret_cast<std::uintptr_t>(first) % page;
  const auto length = static_cast<size_t>(first + buffer->sizeInBytes() - start);
  // A few pages at a time: each call holds the process's memory map for
  // reading, which would hold up the window thread's own mapping calls.
  QThreadPool::globalInstance()->start([start, length, page] {
    const size_t chunk = 32 * page;
    for (size_t done = 0; done < length; done += chunk) {
      const size_t step = std::min(chunk, length - done);
      if (madvise(start + done, step, MADV_POPULATE_WRITE) != 0) return;
    }
  });
}

void centreOnScreen(QWidget& form) {
  const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = form.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  form.move(frame.topLeft());
}

void placeFirstWindow(QWidget& form) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect placed(QPoint(), area.size() * 2 / 3);
  placed.moveCenter(area.center());
  form.setGeometry(placed);
}

void centreOnOwner(QWidget& form, const QWidget* owner) {
  if (!owner) {
    centreOnScreen(form);
    return;
  }
  const QRect ownerFrame = owner->window()->frameGeometry();
  QRect frame = form.frameGeometry();
  frame.moveCenter(ownerFrame.center());
  form.move(frame.topLeft());
}

void showOverOwner(QWidget& form, const QWidget& owner) {
  if (!form.isVisible()) centreOnOwner(form, &owner);
  form.show();
  form.raise();
  form.activateWindow();
}

QString timeOfDay() {
  return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace toolkit::form
