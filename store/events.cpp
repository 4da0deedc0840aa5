#include "store/left_out_text.h"
#include "store/private/ctreebook_p.h"
#include "store/progress.h"

// Every status text carries the window id held in `ihwnd`, so that of several
// windows holding this store only the one it is meant for shows it. While a
// progress sink is set, the texts are its own.
bool ctreebook::raiseShowMsg(const QString& text) {
  if (d->m_heldMessages) {
    d->m_heldMessages->append(text);
    return false;
  }
  if (d->m_progress) {
    d->m_progress->status(text);
    if (d->m_progress->stopAsked()) d->m_stopRequested = true;
    return true;
  }
  bool handled = false;
  showMsg.raise(d->m_ihwnd, text, handled);
  return handled;
}

void ctreebook::reportLockedLeftOut(qint32 n, const QString& noun) {
  d->m_lockedLeftOut = n;
  if (d->m_progress) d->m_progress->leftOut(n);
  raiseShowMsg(store::leftOutText(n, noun));
}

store::Progress* ctreebook::setProgress(store::Progress* progress) {
  return std::exchange(d->m_progress, progress);
}

void ctreebook::setTurnPoints(std::function<void()> turns) {
  d->m_turns = std::move(turns);
}

void ctreebook::turnPoint() {
  if (d->m_turns) d->m_turns();
}

void ctreebook::reportSteps(qint32 steps) {
  if (!d->m_progress) {
    turnPoint();
    return;
  }
  d->m_progress->stepsDone(steps);
  if (d->m_progress->stopAsked()) d->m_stopRequested = true;
}

void ctreebook::countSteps(qint32 steps) {
  if (d->m_progress) reportSteps(steps);
}

void ctreebook::reportItemFailed() {
  if (d->m_progress) d->m_progress->failed();
}
