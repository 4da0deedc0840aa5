/*
 * Builds the bottom line of a window in steps that fill one StatusPanels. makeStatusPanels creates
 * it, addRunControls adds the progress bar and Stop, and addRun hands those two pointers to the
 * command runner as they are, so addRunControls has to run first where the runner is to use them.
 * makeClock stands apart and returns a timer that is not yet started.
 */
#include "toolkit/status_panels.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "toolkit/core/command_run.h"

namespace toolkit {

StatusPanels makeStatusPanels(QWidget& parent, int count, QSizePolicy policy,
                              const QList<int>& stretches) {
  StatusPanels status;
  status.bar = new QStatusBar(&parent);
  status.bar->setObjectName(QStringLiteral("StatusBar1"));
  status.bar->setSizeGripEnabled(false);
  for (int i = 0; i < count; ++i) {
    auto* panel = new QLabel(status.bar);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    panel->setSizePolicy(policy);
    // QList::value gives 0 past the end of the list, so {1} with 3 panels gives the stretches 1, 0
    // and 0.
    status.bar->addWidget(panel, stretches.value(i));
    status.panels.append(panel);
  }
  return status;
}

void addRunControls(StatusPanels& status, QWidget& parent) {
  status.progress = new QProgressBar(&parent);
  status.progress->setObjectName(QStringLiteral("ProgressBar1"));
  status.progress->hide();
  status.stop = new QPushButton(QStringLiteral("Stop"), &parent);
  status.stop->setObjectName(QStringLiteral("CommandStop"));
  // In a dialog a push button is auto-default, and Enter could then press Stop.
  status.stop->setAutoDefault(false);
  status.stop->hide();
}

void addRun(StatusPanels& status, QWidget& window, CommandRunControls::PanelPainter painter) {
  status.controls =
      std::make_unique<CommandRunControls>(std::move(painter), status.progress, status.stop);
  // The run is built on the controls, so they are made first; members are destroyed in reverse
  // order, so the run goes before them.
  status.run = std::make_unique<CommandRun>(*status.controls);
  status.controls->connectStop(*status.run, &window);
}

QTimer* makeClock(QWidget& window, int intervalMs, std::function<void()> tick) {
  auto* timer = new QTimer(&window);
  timer->setObjectName(QStringLiteral("Timer1"));
  timer->setInterval(intervalMs);
  QObject::connect(timer, &QTimer::timeout, &window, std::move(tick));
  return timer;
}

}  // namespace toolkit
