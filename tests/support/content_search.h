#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "platform/window_services/clock.h"
#include "store/ctreebook.h"
#include "tests/support/step_watch.h"
#include "toolkit/core/command_run.h"

namespace testsupport {

// Adds the class "Many" below `parent` in the library `file`, holding
// `count` text books "m1", "m2", ... that each contain "needle"; its id, or
// 0 when the library cannot be written.
inline qint32 addNeedleClass(const QString& file, qint32 parent, int count) {
  ctreebook store;
  if (!store.openDB(file, QStringLiteral("tree"), QStringLiteral("nr"))) return 0;
  const qint32 many = store.insertPathBT(QStringLiteral("Many"), parent, 0x10);
  for (int i = 1; i <= count; ++i) {
    if (store.insertText(many, QStringLiteral("m%1").arg(i), QStringLiteral("a needle")) <= 0)
      return 0;
  }
  store.closeDB();
  return many;
}

// The store a window searches: the browser answers it by member name, the
// manager as its own accessor.
template <class Window>
store::Library* searchedStore(Window& window) {
  if constexpr (requires { window.cbooks(); }) {
    return window.cbooks();
  } else {
    return window.cbook();
  }
}

// Chooses "Search AllDoc" for "needle" in the window's Combo4 as the user
// does; `onBook` runs as each book the window's store searched is done, with
// its number. Each book takes the window's turn time on a clock of the
// search's own, so the window takes a turn, and its messages run, after every
// book. A window that unloads its store after the search may do so.
template <class Window>
void chooseContentSearch(Window& window, const std::function<void(int)>& onBook) {
  platform::ui::Clock& before = platform::ui::clock();
  platform::ui::ManualClock clock(before.nowMs());
  platform::ui::setClock(&clock);
  store::Library* store = searchedStore(window);
  int read = 0;
  StepWatch watch(*store, [&](int steps) {
    clock.advance(toolkit::CommandRun::kTurnEveryMs);
    for (int i = 0; i < steps; ++i) onBook(++read);
  });
  auto* combo = window.template findChild<QComboBox*>(QStringLiteral("Combo4"));
  window.template findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("needle"));
  const int index = combo->findText(QStringLiteral("Search AllDoc"));
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  if (searchedStore(window) != store) watch.storeGone();
  platform::ui::setClock(&before);
}

}  // namespace testsupport
