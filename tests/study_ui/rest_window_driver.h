#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

#include "platform/window_services/clock.h"
#include "study/mod_rest_time.h"
#include "study/ui/form_time_fix.h"

namespace testsupport {

// Lets the rest window's rest run out: the clock moved past its end, then
// one tick of its timer, which closes it.
inline void endRest(platform::ui::ManualClock& clock, study::FormtimeFix& rest) {
  clock.advance(rest.restEnd() - ModRestTime::steadyNow() + 1000);
  rest.Timer1_Timer();
}

// Runs `act` on the rest window as soon as it is shown, from inside the
// event loop of its exec(); a rest that `act` leaves open is then run out,
// so a failing test never hangs.
inline void whenRestWindow(platform::ui::ManualClock& clock,
                           std::function<void(study::FormtimeFix&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, [timer, &clock, act] {
    auto* rest = dynamic_cast<study::FormtimeFix*>(QApplication::activeModalWidget());
    if (!rest || !rest->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(*rest);
    if (rest->isVisible()) endRest(clock, *rest);
  });
  timer->start();
}

}  // namespace testsupport
