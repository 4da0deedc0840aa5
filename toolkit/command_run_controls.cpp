/*
 * Connects a window's progress bar, Stop button and Esc key to a CommandRun: the view calls change
 * the widgets, while the button and the key go back as requestStop(). Each widget is checked
 * before use, because it may be absent or already destroyed.
 */
#include "toolkit/command_run_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QWidget>

namespace toolkit {

CommandRunControls::CommandRunControls(PanelPainter painter, QProgressBar* bar,
                                       QAbstractButton* stop)
    : m_painter(std::move(painter)), m_bar(bar), m_stop(stop) {}

EscapeStops::EscapeStops(CommandRun& run, QWidget* window)
    : QObject(window), m_run(run), m_window(window) {
  // Esc reaches whichever control of the window has the focus.
  qApp->installEventFilter(this);
}

bool EscapeStops::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !m_run.busy()) return false;
  // The application filter also sees key events sent to objects that are no widgets, for which the
  // cast to QWidget below would be invalid.
  if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !watched->isWidgetType()) {
    return false;
  }
  if (m_window && static_cast<QWidget*>(watched)->window() == m_window) m_run.requestStop();
  return false;
}

void CommandRunControls::connectStop(CommandRun& run, QWidget* window) {
  if (m_stop) {
    QObject::connect(m_stop, &QAbstractButton::clicked, this, [&run] { run.requestStop(); });
  }
  // The window owns the filter; run is held by reference and has to outlive it.
  new EscapeStops(run, window);
}

void CommandRunControls::paintPanel(int panel, const QString& text) {
  if (m_painter) m_painter(panel, text);
}

void CommandRunControls::showProgress(int maximum) {
  if (m_bar) {
    m_bar->setRange(0, maximum);
    m_bar->setValue(0);
    m_bar->show();
  }
  if (m_stop) m_stop->show();
}

void CommandRunControls::setProgressValue(int value) {
  if (m_bar) m_bar->setValue(value);
}

void CommandRunControls::hideProgress() {
  if (m_bar) m_bar->hide();
  if (m_stop) m_stop->hide();
}

}  // namespace toolkit
