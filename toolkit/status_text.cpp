#include "toolkit/status_text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

#include "foundation/mod_ini.h"
#include "toolkit/core/moddrawback.h"

namespace toolkit {
namespace {

// The room a panel's picture leaves left and right of its text.
constexpr int kTextMargins = 6;
// The most of a text its tip shows.
constexpr qsizetype kTipLength = 2000;

// The text as `panel` shows it in `font`: cut with an ellipsis where it is
// wider than the panel. Only the start that can reach across the panel is
// measured (the path of a record many thousand classes deep is a text of
// some hundred kilobytes); four characters to a pixel leaves room for marks
// that take no width.
QString fittedText(const QLabel& panel, const QFont& font, const QString& text) {
  const int room = std::max(panel.width() - kTextMargins, 0);
  const QString start = text.left(4 * qsizetype(room) + 64);
  return QFontMetrics(font).elidedText(start, Qt::ElideRight, room);
}

}  // namespace

bool showStatusText(QStatusBar& statusBar, int panel, const QString& text) {
  const QList<QLabel*> panels = Moddrawback::statusBarPanels(statusBar);
  if (panel < 1 || panel > panels.size()) return false;
  QLabel& label = *panels[panel - 1];
  label.setAccessibleName(text);
  const QString shown = fittedText(label, statusBar.font(), text);
  label.setToolTip(shown == text ? QString() : text.left(kTipLength));
  return Moddrawback::PanelSetTextPicFont(statusBar, panel, shown, Modini::statusbarBackColor,
                                          Modini::statusbarFont.color, Moddrawback::kPanelAlignLeft,
                                          nullptr);
}

}  // namespace toolkit
