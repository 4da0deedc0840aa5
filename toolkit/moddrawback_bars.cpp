#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleOption>
#include <algorithm>

#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "platform/error.h"
#include "toolkit/app_style.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/picture_box.h"

namespace Moddrawback {
namespace {

// Entry of backPicTargets for the pop-up menus.
constexpr int kMenuTarget = 9;
constexpr auto kDynamicBoxName = "DynamicPictureBox1";

// The one hidden picture box the panel texts are drawn in.
QPointer<toolkit::PictureBox>& dynamicBox() {
  static QPointer<toolkit::PictureBox> box;
  return box;
}

toolkit::PictureBox& dynamicBoxBeside(QStatusBar& statusBar) {
  QPointer<toolkit::PictureBox>& box = dynamicBox();
  if (!box) {
    QWidget* holder = statusBar.parentWidget() ? statusBar.parentWidget() : &statusBar;
    box = new toolkit::PictureBox(holder);
    box->setObjectName(QString::fromLatin1(kDynamicBoxName));
    box->hide();
  }
  return *box;
}

// The start of a left-aligned text that can reach into a box `boxWidth`
// pixels wide: the rest lies beyond its right edge, and shaping it (the path
// of a record many thousand classes deep is a text of some hundred
// kilobytes) would cost more than the whole paint. Four characters to a
// pixel leaves room for marks that take no width.
QString leftPartInBox(const QString& text, int boxWidth) {
  const qsizetype most = 4 * qsizetype(std::max(boxWidth, 0)) + 64;
  if (text.size() <= most) return text;
  qsizetype cut = most;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut);
}

int textLeft(std::int32_t alignment, int boxWidth, int textWidth) {
  if (alignment == kPanelAlignLeft) return 3;
  if (alignment == kPanelAlignRight) return boxWidth - textWidth - 4;
  return (boxWidth - textWidth) / 2;
}

// Menus paint their panel with the brush of their palette's window role, so
// that a tiled picture shows; the stock styles take only a colour there.
class MenuBackStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_PanelMenu) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    painter->fillRect(option->rect, option->palette.window());
    painter->setPen(option->palette.window().color().darker(160));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
  }
};

QBrush backBrush(std::int32_t colorOrID, bool isColor) {
  if (isColor) return QBrush(platform::ui::colorFromColorRef(colorOrID));
  return createPicBrush(colorOrID);
}

// Gives `widget` the brush as its background, or its own look again for no
// brush; the brush it had is released with the palette it replaces.
void paintWith(QWidget& widget, const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) {
    widget.setPalette(QPalette());
    if (qobject_cast<QMenu*>(&widget)) widget.setStyle(nullptr);
    return;
  }
  QPalette palette = widget.palette();
  palette.setBrush(QPalette::Window, brush);
  widget.setPalette(palette);
  if (qobject_cast<QMenu*>(&widget)) widget.setStyle(toolkit::appStyle<MenuBackStyle>());
}

void paintMenuTree(QMenu& menu, const QBrush& brush) {
  paintWith(menu, brush);
  for (QAction* action : menu.actions()) {
    if (QMenu* sub = action->menu()) paintMenuTree(*sub, brush);
  }
}

QMenuBar* menuBarOf(QWidget& window) {
  if (auto* main = qobject_cast<QMainWindow*>(&window)) return main->menuBar();
  return window.findChild<QMenuBar*>();
}

}  // namespace

QList<QLabel*> statusBarPanels(const QStatusBar& statusBar) {
  return statusBar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
}

bool PanelSetTextPicFont(QStatusBar& statusBar, std::int32_t panel, const QString& text,
                         platform::ui::ColorRef backColor, platform::ui::ColorRef textColor,
                         std::int32_t alignment, const QFont* font) {
  try {
    toolkit::PictureBox& box = dynamicBoxBeside(statusBar);
    const QList<QLabel*> panels = statusBarPanels(statusBar);
    if (panel < 1 || panel > panels.size()) return false;
    QLabel& label = *panels[panel - 1];
    label.setPixmap(QPixmap());
    const QRect rect = label.geometry();
    box.setGeometry(0, 0, rect.width() + 2, rect.height() + 1);
    box.setBackColor(backColor);
    QPainter* dc = box.hDC();
    if (!dc) return false;
    const QFont& textFont = font ? *font : statusBar.font();
    const QFontMetrics metrics(textFont);
    // Shaping the text is costly; a left-aligned text needs no width.
    const int textWidth = alignment == kPanelAlignLeft ? 0 : metrics.horizontalAdvance(text);
    const int x = textLeft(alignment, box.innerWidth(), textWidth);
    const int y = (box.innerHeight() - metrics.height()) / 2;
    dc->setFont(textFont);
    dc->setPen(platform::ui::colorFromColorRef(textColor));
    dc->drawText(QPoint(x, y + metrics.ascent()),
                 alignment == kPanelAlignLeft ? leftPartInBox(text, box.innerWidth()) : text);
    label.setFrameShape(QFrame::NoFrame);
    label.setPixmap(QPixmap::fromImage(box.image()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PanelSetTextPic(QStatusBar& statusBar, std::int32_t panel, const QString& text,
                     platform::ui::ColorRef backColor, platform::ui::ColorRef textColor,
                     std::int32_t alignment, std::int32_t /*unused1*/, std::int32_t /*unused2*/) {
  try {
    return PanelSetTextPicFont(statusBar, panel, text, backColor, textColor, alignment, nullptr);
  } catch (const std::exception& e) {
    ModUI::writeLog(platform::formatFailure(QStringLiteral("PanelSetTextPic"), e));
    return false;
  }
}

void setStatusBarBackColor(QStatusBar& statusBar, platform::ui::ColorRef color) {
  QPalette palette = statusBar.palette();
  palette.setColor(QPalette::Window, platform::ui::colorFromColorRef(color));
  statusBar.setPalette(palette);
  statusBar.setAutoFillBackground(true);
}

void setMenuBackColor(QWidget& window, std::int32_t colorOrID, bool isColor) {
  QMenuBar* bar = menuBarOf(window);
  if (!bar) return;
  const QBrush brush = backBrush(colorOrID, isColor);
  bar->setNativeMenuBar(false);
  paintWith(*bar, brush);
  for (QAction* action : bar->actions()) {
    if (QMenu* menu = action->menu()) paintMenuTree(*menu, brush);
  }
  bar->update();
}

void setSubMenuBackColor(QWidget& window, std::int32_t position, std::int32_t colorOrID,
                         bool isColor) {
  QMenuBar* bar = menuBarOf(window);
  if (!bar) return;
  const QList<QAction*> actions = bar->actions();
  if (position < 0 || position >= actions.size() || !actions[position]->menu()) return;
  paintMenuTree(*actions[position]->menu(), backBrush(colorOrID, isColor));
}

void setPopupMenuBack(QWidget& window, std::int32_t position) {
  const ModPublic::backPicTarget& target = ModPublic::backPicTargets[kMenuTarget];
  if (target.use != 0) {
    setSubMenuBackColor(window, position, target.pictureID, false);
  } else {
    setSubMenuBackColor(window, position, Modini::menuBackColor, true);
  }
}

void setClassBackColor(QWidget& window, std::int32_t colorOrID, bool isColor) {
  const QBrush brush = backBrush(colorOrID, isColor);
  if (brush.style() == Qt::NoBrush) return;
  QPalette palette = window.palette();
  palette.setBrush(QPalette::Window, brush);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.update();
}

}  // namespace Moddrawback
