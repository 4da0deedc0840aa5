// The explanation frame as the window offers it to the viewers.

#include <QGroupBox>
#include <QPushButton>

#include "browser/explain_frame.h"
#include "browser/form_browser.h"
#include "viewers/c_media_show.h"

namespace browser {

// (x, y) are in the window's pixels; the frame stays right of the splitter.
bool FormQuillmoor书库浏览器::showExplain1(const QString& nr, int x, int y) {
  const int splitterLeft = m_commResize->mapTo(this, QPoint(0, 0)).x();
  m_explain->show(nr, QPoint(x, y), *this, splitterLeft);
  return true;
}

void FormQuillmoor书库浏览器::rt1_Click() {
  m_explain->rt1_Click();
}

}  // namespace browser
