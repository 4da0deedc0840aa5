#include "store/left_out_text.h"
#include "store/private/ctreebook_p.h"
#include "store/progress.h"
#include "store/turn_points.h"

// Every status text carries the window id held in `ihwnd`, so that of several
// windows holding this store only the one it is meant for shows it. While a
// progress sink is set, the texts are its own.
bool ctreebook::raiseShowMsg(const QString& text) {
  if (m_heldMessages) {
    m_heldMessages->append(text);
    return false;
  }
  if (m_progress) {
    m_progress->status(text);
    if (m_progress->stopAsked()) m_stopRequested = true;
    return true;
  }
  bool handled = false;
  showMsg.raise(m_ihwnd, text, handled);
  return handled;
}

void ctreebook::reportLockedLeftOut(qint32 n, const QString& noun) {
  m_lockedLeftOut = n;
  if (m_progress) m_progress->leftOut(n);
  raiseShowMsg(store::leftOutText(n, noun));
}

store::Progress* ctreebook::setProgress(store::Progress* progress) {
  return std::exchange(m_progress, progress);
}

void ctreebook::reportSteps(qint32 steps) {
  if (!m_progress) {
    store::turnPoint();
    return;
  }
  m_progress->stepsDone(steps);
  if (m_progress->stopAsked()) m_stopRequested = true;
}

void ctreebook::countSteps(qint32 steps) {
  if (m_progress) reportSteps(steps);
}

void ctreebook::reportItemFailed() {
  if (m_progress) m_progress->failed();
}
