// What the long store commands of the main window share: the progress bar
// and Stop while the store works, and the count of rows left out under
// locked classes in panel 2.

#include <QElapsedTimer>
#include <QPushButton>

#include "manager/ui/form_manager.h"
#include "platform/event.h"
#include "platform/ui/pump.h"
#include "store/ctreebook.h"

namespace {

// The window id the store's texts carry while such a command runs: no
// window's own, so only the command's receiver takes them.
constexpr qint32 kProgressWindowId = -2;
// Painting the status bar for each book would cost more than many books.
// Each paint tells the progress bar its value, which costs a style computation
// and, at each percent, a repaint of about a millisecond: at every 15 ms that
// was a twentieth of the time of an export, at every 40 ms still a fortieth.
// Messages run after every book all the same.
constexpr qint64 kPaintEveryMs = 100;
const QString kLeftOutTail = QStringLiteral(" under a locked class were left out.");

// Gives the store its window id back however the command ends.
class IhwndScope {
 public:
  IhwndScope(ctreebook& store, qint32 id) : m_store(store), m_saved(store.ihwnd()) {
    store.setIhwnd(id);
  }
  ~IhwndScope() { m_store.setIhwnd(m_saved); }
  IhwndScope(const IhwndScope&) = delete;
  IhwndScope& operator=(const IhwndScope&) = delete;

 private:
  ctreebook& m_store;
  qint32 m_saved;
};

}  // namespace

qint32 FormQuillmoor书库管理器::withStoreProgress(ctreebook& store, int total,
                                                  const std::function<bool(const QString&)>& isStep,
                                                  const std::function<void()>& work) {
  showProgress(total);
  // The bar shows, and messages run, before the store begins: its first
  // books would otherwise add to the wait of working out `total`.
  platform::ui::pumpMessages();
  int done = 0;
  qint32 leftOut = 0;
  QString held;
  QElapsedTimer sincePaint;
  const auto paint = [this, &held, &done, &sincePaint] {
    if (!held.isEmpty()) showmsg(held, 1);
    setProgress(done);
    held.clear();
    sincePaint.start();
  };
  const platform::Subscription texts =
      store.showMsg.subscribe([&](qint32 to, const QString& text, bool& handled) {
        if (to != kProgressWindowId) return;
        handled = true;
        held = text;
        if (isStep(text)) ++done;
        // The store's count is that of the report it just made.
        if (text.endsWith(kLeftOutTail)) leftOut += store.lockedLeftOut();
        if (stopRequested()) store.requestStop();
        if (!sincePaint.isValid() || sincePaint.elapsed() >= kPaintEveryMs) paint();
      });
  const QMetaObject::Connection stop =
      QObject::connect(m_stop, &QPushButton::clicked, this, [&store] { store.requestStop(); });
  try {
    const IhwndScope scope(store, kProgressWindowId);
    work();
  } catch (...) {
    QObject::disconnect(stop);
    hideProgress();
    throw;
  }
  QObject::disconnect(stop);
  paint();
  hideProgress();
  return leftOut;
}

void FormQuillmoor书库管理器::showLeftOut(qint32 leftOut, const QString& noun) {
  if (leftOut > 0) {
    showmsg(QString::number(leftOut) + u' ' + noun + kLeftOutTail, 2);
    m_leftOutShown = true;
  } else if (m_leftOutShown) {
    showmsg(QString(), 2);
    m_leftOutShown = false;
  }
}
