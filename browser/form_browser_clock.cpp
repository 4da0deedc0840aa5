#include <QApplication>
#include <QTimer>
#include <exception>

#include "browser/book_view.h"
#include "browser/form_browser.h"
#include "browser/form_browser_reader.h"
#include "study/mod_rest_time.h"
#include "study/ui/form_time_fix.h"
#include "toolkit/status_text.h"

namespace browser {

namespace {

constexpr int kTimesPanel = 2;

// True while a modal window of the program other than `window` keeps the
// user from it: an application-modal one, or a window-modal one of its own.
// Qt leaves such a window enabled where a disabled one would tell.
bool behindModalWindow(const QWidget& window) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == &window) return false;
  if (modal->windowModality() == Qt::ApplicationModal) return true;
  for (const QWidget* owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
    if (owner->window() == &window) return true;
  }
  return false;
}

}  // namespace

void FormQuillmoor书库浏览器::Timer1_Timer() {
  ModRestTime::checkRestTime();
  if (!isVisible() || !isEnabled() || behindModalWindow(*this)) return;
  toolkit::showStatusText(
      *m_statusBar1, kTimesPanel,
      ModRestTime::getSessionTime() + QStringLiteral("/") + ModRestTime::getTodayTime());
  try {
    const FormBook* book = m_fullShow->reader();
    if (book && book->isVisible()) return;
    m_bookView->turnBackPicture(ModRestTime::now());
  } catch (const std::exception&) {
    // the next tick tries again
  }
}

}  // namespace browser
