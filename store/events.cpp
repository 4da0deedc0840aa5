#include "store/ctreebook.h"

// Every status text carries the window id held in `ihwnd`, so that of several
// windows holding this store only the one it is meant for shows it.
bool ctreebook::raiseShowMsg(const QString& text) {
  if (m_heldMessages) {
    m_heldMessages->append(text);
    return false;
  }
  bool handled = false;
  showMsg.raise(m_ihwnd, text, handled);
  return handled;
}

void ctreebook::reportLockedLeftOut(qint32 n, const QString& noun) {
  m_lockedLeftOut = n;
  raiseShowMsg(QString::number(n) + QLatin1Char(' ') + noun +
               QStringLiteral(" under a locked class were left out."));
}
