#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "toolkit/core/command_run.h"

class QAbstractButton;
class QProgressBar;
class QWidget;

namespace toolkit {

// Esc pressed anywhere in `window` asks `run` to stop while it runs a
// command; other keys and other windows are left alone.
class EscapeStops final : public QObject {
 public:
  EscapeStops(CommandRun& run, QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CommandRun& m_run;
  QPointer<QWidget> m_window;
};

// The widgets of a window's long commands: its status panels (painted by
// the window's own painter), a progress bar and a Stop button, both shown
// only while a command shows progress. Stop, and Esc pressed anywhere in
// the window, ask the window's CommandRun to stop while it runs a command.
class CommandRunControls final : public QObject, public CommandRunView {
 public:
  using PanelPainter = std::function<void(int panel, const QString& text)>;

  // `bar` and `stop` may be null: a window without them.
  explicit CommandRunControls(PanelPainter painter, QProgressBar* bar = nullptr,
                              QAbstractButton* stop = nullptr);

  void connectStop(CommandRun& run, QWidget* window);

  void paintPanel(int panel, const QString& text) override;
  void showProgress(int maximum) override;
  void setProgressValue(int value) override;
  void hideProgress() override;

 private:
  PanelPainter m_painter;
  QPointer<QProgressBar> m_bar;
  QPointer<QAbstractButton> m_stop;
};

}  // namespace toolkit
