#include "platform/widgets/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {
namespace {

// Qt keeps a stack of override cursors; the program's pointer is one state,
// so at most one entry of that stack is ever ours.
bool g_shown = false;

}  // namespace

void setWaitCursor(bool shown) {
  if (shown == g_shown || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (shown) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
  g_shown = shown;
}

bool waitCursorShown() {
  return g_shown;
}

WaitCursorScope::WaitCursorScope() : m_wasShown(waitCursorShown()) {
  setWaitCursor(true);
}

WaitCursorScope::~WaitCursorScope() {
  setWaitCursor(m_wasShown);
}

}  // namespace platform::ui
