#include "toolkit/activation.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace toolkit {

// Sees every window of the program become active, so that a watched form
// can tell whether the window active before it was another one of ours.
class ActivationTracker : public QObject {
 public:
  static ActivationTracker& instance() {
    static auto* tracker = new ActivationTracker;
    return *tracker;
  }

  void watch(QWidget* form, Activation* activation) { m_watches.insert(form, activation); }
  void forget(QWidget* form) { m_watches.remove(form); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowActivate || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    // The program's windows keep the last one active while another program
    // has the focus, so an unchanged last window means a return from there.
    const bool fromAnotherOfOurs = m_lastActive != window;
    m_lastActive = window;
    if (Activation* activation = m_watches.value(window)) {
      if (fromAnotherOfOurs || !activation->m_seen) activation->windowActivated();
    }
    return false;
  }

 private:
  ActivationTracker() {
    if (qApp) qApp->installEventFilter(this);
  }

  QHash<QWidget*, Activation*> m_watches;
  QPointer<QWidget> m_lastActive;
};

Activation::Activation(QWidget& form) : QObject(&form), m_form(form) {
  ActivationTracker::instance().watch(&form, this);
}

Activation::~Activation() {
  ActivationTracker::instance().forget(&m_form);
}

void Activation::windowActivated() {
  m_seen = true;
  activated.raise();
}

}  // namespace toolkit
