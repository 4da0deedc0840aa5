#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "store/commands/store_progress.h"

class QLabel;
class QStatusBar;
class QTimer;
class QWidget;

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class CommandRun;
class CommandRunControls;
}  // namespace toolkit

namespace manager {

// What the status bar asks of the window that holds it.
class StatusBarHost {
 public:
  virtual ~StatusBarHost() = default;
  // The window's handle as its store and viewer object carry it.
  virtual qint32 hwnd() const = 0;
  // The open library; null before one is open.
  virtual store::Library* cbook() const = 0;
};

// The manager's bottom line: the status bar "StatusBar1" with its three
// text panels, the progress bar and Stop of the window's long commands with
// their runner, and the clock "Timer1" that shows the time of day in panel 3.
class ManagerStatusBar {
 public:
  // The bar lies on `surface`; Stop and Esc in `window` ask the runner to
  // stop, and message boxes stand over `window`.
  ManagerStatusBar(StatusBarHost& host, QWidget& window, QWidget& surface);
  ~ManagerStatusBar();

  // Status text into panel 1 to 3 (0 means 1), or a message box (99); any
  // other panel shows nothing. Pending window events run afterwards.
  void showmsg(const QString& text, int panel = 0);
  void clearStatusPanel();
  // Panel 2's count of rows the last command left out.
  void showLeftOut(qint32 leftOut, const QString& noun);
  // A text the store or the viewer object raised: shown in panel 1, and
  // `handled` set, when it carries the window's handle.
  void showRaisedText(qint32 id, const QString& text, bool& handled);

  // The busy guard, Stop, status turns and progress of the window's commands.
  toolkit::CommandRun& commandRun() { return *m_run; }
  QStatusBar& bar() { return *m_bar; }
  // The panels' widths for a window `width` pixels wide.
  void fitPanels(int width);
  void startClock();
  void stopClock();

 private:
  StatusBarHost& m_host;
  QWidget& m_window;
  QStatusBar* m_bar = nullptr;
  QList<QLabel*> m_panels;
  QTimer* m_clock = nullptr;
  std::unique_ptr<toolkit::CommandRunControls> m_runControls;
  std::unique_ptr<toolkit::CommandRun> m_run;
  store::LeftOutPanel m_leftOutPanel;
};

}  // namespace manager
