#include "manager/ui/status_bar.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "foundation/mod_ui_log.h"
#include "platform/error.h"
#include "store/library.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/core/command_run.h"
#include "toolkit/form_basics.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/status_panels.h"
#include "toolkit/status_text.h"

namespace manager {

namespace {

constexpr int kPanelCount = 3;
constexpr int kClockPanel = 3;
constexpr int kClockMs = 2000;
constexpr int kMessageBoxPanel = 99;
constexpr int kProgressWidth = 200;

}  // namespace

// A panel's picture is drawn a little larger than the panel; the panels take
// no height from it, so the bar keeps its height however many texts it shows.
ManagerStatusBar::ManagerStatusBar(StatusBarHost& host, QWidget& window, QWidget& surface)
    : m_host(host), m_window(window) {
  toolkit::StatusPanels status = toolkit::makeStatusPanels(
      surface, kPanelCount, QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored));
  m_bar = status.bar;
  m_panels = status.panels;
  toolkit::addRunControls(status, *m_bar);
  status.progress->setMaximumWidth(kProgressWidth);
  m_bar->addPermanentWidget(status.progress);
  m_bar->addPermanentWidget(status.stop);
  toolkit::addRun(status, window, [this](int panel, const QString& text) {
    toolkit::showStatusText(*m_bar, panel, text);
  });
  m_runControls = std::move(status.controls);
  m_run = std::move(status.run);
  m_run->setFailureHandler([](const std::exception& e) {
    ModUI::writeLog(platform::formatFailure(QStringLiteral("command"), e));
  });
  // The store clears a request when its walk starts, so one made while no
  // walk runs is forgotten there.
  m_run->stopRequests.subscribeToken([this] {
    if (store::Library* library = m_host.cbook()) library->requestStop();
  });
  m_clock = toolkit::makeClock(window, kClockMs,
                               [this] { showmsg(toolkit::form::timeOfDay(), kClockPanel); });
}

ManagerStatusBar::~ManagerStatusBar() = default;

// While a command runs, its run paints the panels, and lets messages run, at
// most every turn, and once more when it ends.
void ManagerStatusBar::showmsg(const QString& text, int panel) {
  try {
    if (panel == 0) panel = 1;
    if (panel >= 1 && panel <= kPanelCount) {
      m_run->showText(text, panel);
      return;
    }
    if (panel == kMessageBoxPanel) {
      ModPublic::showMsgBox(&m_window, text, QStringLiteral("Information"), 0);
    }
    m_run->turn();
  } catch (const std::exception&) {
    // a status text that cannot be shown is dropped
  }
}

void ManagerStatusBar::clearStatusPanel() {
  showmsg(QString(), 1);
}

void ManagerStatusBar::showLeftOut(qint32 leftOut, const QString& noun) {
  m_leftOutPanel.show(*m_run, leftOut, noun);
}

void ManagerStatusBar::showRaisedText(qint32 id, const QString& text, bool& handled) {
  if (id != m_host.hwnd()) return;
  showmsg(text, 0);
  handled = true;
}

void ManagerStatusBar::fitPanels(int width) {
  m_panels[0]->setFixedWidth(qRound(width * 3.5 / 5));
  m_panels[1]->setFixedWidth(qRound(width / 5.0));
  m_panels[2]->setFixedWidth(qRound(width / 10.0));
}

void ManagerStatusBar::startClock() {
  m_clock->start();
}

void ManagerStatusBar::stopClock() {
  m_clock->stop();
}

}  // namespace manager
