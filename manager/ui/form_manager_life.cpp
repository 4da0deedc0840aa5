// The window's life: made, loaded, activated and deactivated, closed.

#include <QCloseEvent>

#include "manager/ui/mod_ui_main.h"
#include "manager/ui/private/main_window_calls.h"
#include "manager/ui/private/manager_hosts.h"
#include "manager/ui/private/window_builder.h"
#include "manager/ui/private/window_filters.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "store/library.h"
#include "toolkit/core/command_run.h"
#include "toolkit/form_load.h"
#include "viewers/c_media_show.h"

namespace manager {

FormQuillmoor书库管理器::FormQuillmoor书库管理器() {
  setObjectName(QStringLiteral("FormQuillmoor书库管理器"));
  Builder::build(this);
}

// The store's turn points and the event connections are dropped before the members go. The global
// main form is cleared only if it is still this window's own object.
FormQuillmoor书库管理器::~FormQuillmoor书库管理器() {
  if (m_cbook) m_cbook->setTurnPoints(nullptr);
  m_events.clear();
  if (toolkit::mainForm() == m_mainWindowCalls.get()) toolkit::setMainForm(nullptr);
}

// The id is fetched at the first call and kept; 0 means not fetched yet.
qint32 FormQuillmoor书库管理器::hwnd() const {
  if (m_hwnd == 0) m_hwnd = platform::ui::windowId(m_surface);
  return m_hwnd;
}

// ---- Load ----

void FormQuillmoor书库管理器::Form_Load() {
  try {
    Builder::loadSteps(this);
  } catch (const std::exception& e) {
    // The load may have stopped at any step, so the clock is started and the splash closed here
    // before the failure is shown. The window itself stays.
    m_statusBar->startClock();
    ModUI::splash().close();
    m_statusBar->showmsg(platform::formatFailure(QStringLiteral("form_load"), e), 1);
  }
  platform::ui::setWaitCursor(false);
}

void FormQuillmoor书库管理器::afterFirstPaint() {
  try {
    m_diskPane->fill();
  } catch (const std::exception& e) {
    m_statusBar->showmsg(platform::formatFailure(QStringLiteral("form_load"), e), 1);
  }
}

// ---- Activation ----

void FormQuillmoor书库管理器::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Activation changes that arrive before the viewer exists are ignored.
  if (event->type() != QEvent::ActivationChange || !m_cmedia) return;
  if (isActiveWindow()) {
    Form_Activate();
  } else {
    Form_Deactivate();
  }
}

void FormQuillmoor书库管理器::Form_Activate() {
  m_display->activate();
}

void FormQuillmoor书库管理器::Form_Deactivate() {
  try {
    if (m_cmedia) m_cmedia->stopVoice();
  } catch (const std::exception&) {
    // the players' errors are ignored
  }
}

// ---- Unload ----

void FormQuillmoor书库管理器::closeEvent(QCloseEvent* event) {
  // The running command's loop ends first; the close follows it.
  if (m_statusBar->commandRun().deferClose([this] { close(); })) {
    // While a command runs, the window only hides and this close is refused. The deferred call
    // closes it again once the command's loop has ended, and that second pass reaches the unload
    // steps below.
    hide();
    event->ignore();
    return;
  }
  Builder::unloadSteps(this);
  event->accept();
}

}  // namespace manager
