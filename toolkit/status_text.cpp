#include "toolkit/status_text.h"

#include <QLabel>
#include <QStatusBar>

#include "foundation/mod_ini.h"
#include "toolkit/core/moddrawback.h"

namespace toolkit {

bool showStatusText(QStatusBar& statusBar, int panel, const QString& text) {
  const QList<QLabel*> panels = Moddrawback::statusBarPanels(statusBar);
  if (panel < 1 || panel > panels.size()) return false;
  panels[panel - 1]->setAccessibleName(text);
  return Moddrawback::PanelSetTextPicFont(statusBar, panel, text, Modini::statusbarBackColor,
                                          Modini::statusbarFont.color, Moddrawback::kPanelAlignLeft,
                                          nullptr);
}

}  // namespace toolkit
