#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace windowtest {

// Runs `act` on the modal window as soon as it is shown and has given the
// focus to one of its controls, from inside the event loop of its exec().
// On a busy machine the focus can come a few events after the showing; a
// window that never takes the focus is acted on after about a second.
inline void whenModal(std::function<void(QWidget&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(2);
  auto shownTicks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, shownTicks] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (!modal->focusWidget() && ++*shownTicks < 500) return;
    timer->stop();
    timer->deleteLater();
    act(*modal);
  });
  timer->start();
}

// A key pressed and released on `target`, as the keyboard sends it.
inline void pressKey(QWidget& target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(&target, &release);
}

}  // namespace windowtest
