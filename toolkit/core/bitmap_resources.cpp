/*
 * Draws the one known picture on demand and answers nothing for other ids.
 */
#include "toolkit/core/bitmap_resources.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

namespace toolkit::resources {
namespace {

QImage drawShellMenuBitmap() {
  QImage image(32, 32, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font;
  // Families that hold the two characters; Qt falls back to any other that does.
  font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                    QStringLiteral("Droid Sans Fallback")});
  font.setPixelSize(15);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(255, 0, 0));
  painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("书库"));
  return image;
}

}  // namespace

std::optional<QImage> bitmapResource(int id) {
  if (id != kShellMenuBitmap) return std::nullopt;
  static QMutex mutex;
  static std::optional<QImage> kept;
  // Keeps two threads from drawing at once; the result is copied before the lock is released.
  QMutexLocker locker(&mutex);
  // Without a GUI application nothing is stored, so a later call can still draw the picture once
  // one exists.
  if (!kept && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    kept = drawShellMenuBitmap();
  return kept;
}

}  // namespace toolkit::resources
