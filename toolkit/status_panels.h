#pragma once

#include <QList>
#include <QSizePolicy>
#include <functional>
#include <memory>

#include "toolkit/command_run_controls.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;

namespace toolkit {

// The bottom line of a window: the status bar "StatusBar1" with its text
// panels "Panel1", "Panel2", ... and, for a window with long commands, the
// progress bar "ProgressBar1" and the Stop button "CommandStop" (hidden until
// a command shows progress) with the runner of those commands. The widgets
// belong to the window; the runner and its controls to whoever takes them.
struct StatusPanels {
  QStatusBar* bar = nullptr;
  QList<QLabel*> panels;
  QProgressBar* progress = nullptr;
  QPushButton* stop = nullptr;
  std::unique_ptr<CommandRunControls> controls;
  std::unique_ptr<CommandRun> run;
};

// The status bar, without a size grip, made in `parent` with `count` panels,
// each of size policy `policy` and its stretch factor in `stretches` (0 for
// every panel when there are none).
StatusPanels makeStatusPanels(QWidget& parent, int count,
                              QSizePolicy policy = QSizePolicy(QSizePolicy::Preferred,
                                                               QSizePolicy::Preferred),
                              const QList<int>& stretches = {});

// The progress bar and Stop, made hidden in `parent`.
void addRunControls(StatusPanels& status, QWidget& parent);

// The runner of `window`'s long commands: its texts go to `painter`, its
// progress to the progress bar and Stop when they were made; Stop and Esc in
// `window` ask it to stop.
void addRun(StatusPanels& status, QWidget& window, CommandRunControls::PanelPainter painter);

// The window's clock "Timer1": `tick` every `intervalMs` once it is started.
QTimer* makeClock(QWidget& window, int intervalMs, std::function<void()> tick);

}  // namespace toolkit
