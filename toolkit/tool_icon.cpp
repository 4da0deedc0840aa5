#include "toolkit/tool_icon.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace toolkit {

QIcon drawnToolIcon(const QString& mark) {
  QIcon icon;
  for (int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(40, 70, 120));
    painter.setBrush(QColor(200, 220, 245));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size * 5 / 8);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, mark);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The tile is drawn only when the theme has no picture: drawing its text
// costs a font lookup at each size.
QIcon toolIcon(const QString& themeName, const QString& mark) {
  QIcon themed = QIcon::fromTheme(themeName);
  if (themed.isNull() || themed.availableSizes().isEmpty()) return drawnToolIcon(mark);
  return themed;
}

}  // namespace toolkit
