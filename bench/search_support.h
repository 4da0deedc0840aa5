#pragma once

// The search bar as the window benchmarks drive it: a mode chosen in Combo4
// with a key in Text1, run as the window's command, timed until the result
// list or the count is painted. Works on either main window.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

#include "bench/bench_support.h"
#include "store/ctreebook.h"
#include "tests/support/step_watch.h"
#include "toolkit/report_list_view.h"

namespace benchsupport {

// Chooses `mode` in the window's Combo4 with `key` in Text1, as the user
// does: the search runs as the window's command.
inline void chooseSearch(QWidget& form, const QString& mode, const QString& key) {
  auto* combo = form.findChild<QComboBox*>(QStringLiteral("Combo4"));
  const int index = combo->findText(mode);
  if (index < 0) fail("no such search mode");
  combo->setCurrentIndex(index);
  form.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(key);
  emit combo->activated(index);
}

// A search through Combo4 until ListView2 is painted; milliseconds.
inline double searchUntilPainted(QWidget& form, const QString& mode, const QString& key) {
  QWidget* list = form.findChild<toolkit::ReportListView*>(QStringLiteral("ListView2"))->viewport();
  PaintWatch watch;
  list->installEventFilter(&watch);
  QElapsedTimer step;
  step.start();
  chooseSearch(form, mode, key);
  untilPainted(watch);
  const double ms = msSince(step);
  list->removeEventFilter(&watch);
  return ms;
}

// Notes the first paint of a status panel showing a search's count.
class CountWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint &&
        static_cast<QWidget*>(watched)->accessibleName().contains(u" records found.")) {
      painted = true;
    }
    return false;
  }
};

// A content search of `mode` through Combo4 whose Stop is pressed when
// `store` has read book `at`; the milliseconds from the press until the count
// is painted in panel 1. The press waits in the queue like a user's click
// until the command's runner lets the window's events run; fails when the
// search went on past the book it was at once the press was taken. -1 when
// the search ended before the press was taken: a search shorter than one of
// the runner's turns leaves nothing to stop.
inline double stopUntilCountPainted(QWidget& form, store::Library& store, const QString& mode,
                                    const QString& key, int at) {
  auto* panel = form.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
                    ->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)
                    .at(0);
  auto* stop = form.findChild<QPushButton*>(QStringLiteral("CommandStop"));
  CountWatch watch;
  panel->installEventFilter(&watch);
  QElapsedTimer sincePress;
  int read = 0;
  int readAtPress = -1;
  const testsupport::StepWatch presser(store, [&](int steps) {
    const bool reachedAt = read < at && read + steps >= at;
    read += steps;
    if (!reachedAt) return;
    sincePress.start();
    QMetaObject::invokeMethod(
        &watch,
        [&readAtPress, &read, stop] {
          readAtPress = read;
          stop->click();
        },
        Qt::QueuedConnection);
  });
  chooseSearch(form, mode, key);
  while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double ms = msSince(sincePress);
  panel->removeEventFilter(&watch);
  if (readAtPress < 0) return -1;
  if (read > readAtPress + 1) fail("Stop did not end the search after the book it was at");
  return ms;
}

}  // namespace benchsupport
