#include "toolkit/core/command_run.h"

#include <QtGlobal>
#include <utility>

#include "platform/window_services/clock.h"
#include "platform/window_services/pump.h"

namespace toolkit {

namespace {

// The finest step of the progress bar that is told: a thousandth of its
// range. Telling the bar a value costs a style computation even when
// nothing it draws changes.
constexpr int kProgressSteps = 1000;
// A bar of at most this many steps shows every value at once.
constexpr int kPercents = 100;

std::size_t panelIndex(int panel) {
  return panel <= 1 ? 0 : static_cast<std::size_t>(qMin(panel, CommandRun::kPanels) - 1);
}

}  // namespace

CommandRun::Scope::Scope(CommandRun& run) : m_run(run), m_entered(!run.m_busy) {
  if (!m_entered) return;
  m_run.m_busy = true;
  m_run.m_stopRequested = false;
  // The command's first text is painted at once.
  m_run.m_lastTurnMs.reset();
}

CommandRun::Scope::~Scope() {
  if (m_entered) m_run.end();
}

// Ends a command from the scope's destructor: nothing may throw out of it.
void CommandRun::end() {
  m_busy = false;
  try {
    paintHeld();
    hideProgress();
    if (auto close = std::exchange(m_closeAfter, nullptr)) close();
  } catch (const std::exception&) {
    // a text that cannot be shown, or a close that failed, is dropped
  }
}

bool CommandRun::run(const std::function<void()>& command) {
  const Scope scope(*this);
  if (!scope.entered()) return false;
  try {
    command();
  } catch (const std::exception& e) {
    if (m_failure) m_failure(e);
  }
  return true;
}

void CommandRun::requestStop() {
  m_stopRequested = true;
  stopRequests.raise();
}

bool CommandRun::deferClose(std::function<void()> close) {
  if (!m_busy) return false;
  m_closeAfter = std::move(close);
  requestStop();
  return true;
}

void CommandRun::holdText(const QString& text, int panel) {
  m_heldTexts[panelIndex(panel)] = text;
}

void CommandRun::showText(const QString& text, int panel) {
  holdText(text, panel);
  turn();
}

bool CommandRun::textHeld(int panel) const {
  return m_heldTexts[panelIndex(panel)].has_value();
}

QString CommandRun::panelText(int panel) const {
  const std::size_t index = panelIndex(panel);
  return m_heldTexts[index].value_or(m_shownTexts[index]);
}

bool CommandRun::turnDue() const {
  return !m_busy || !m_lastTurnMs || platform::ui::clock().nowMs() - *m_lastTurnMs >= kTurnEveryMs;
}

void CommandRun::turn() {
  if (!turnDue()) return;
  paintHeld();
  platform::ui::pumpMessages();
  restartTurnWait();
}

void CommandRun::restartTurnWait() {
  if (m_busy) m_lastTurnMs = platform::ui::clock().nowMs();
}

void CommandRun::paintHeld() {
  if (m_heldValue) {
    m_shownValue = *std::exchange(m_heldValue, std::nullopt);
    m_view.setProgressValue(m_shownValue);
  }
  for (std::size_t i = 0; i < m_heldTexts.size(); ++i) {
    if (!m_heldTexts[i]) continue;
    m_shownTexts[i] = *std::exchange(m_heldTexts[i], std::nullopt);
    m_view.paintPanel(static_cast<int>(i) + 1, m_shownTexts[i]);
  }
}

void CommandRun::showProgress(int total) {
  m_heldValue.reset();
  m_maximum = qMax(total, 1);
  m_shownValue = 0;
  m_toldValue = 0;
  m_progressShown = true;
  m_view.showProgress(m_maximum);
}

void CommandRun::showBusy() {
  showProgress(1);
  m_view.showProgress(0);
}

void CommandRun::setProgress(int value) {
  value = qBound(0, value, m_maximum);
  m_toldValue = value;
  const int step = qMax(1, m_maximum / kProgressSteps);
  const bool between = value != 0 && value != m_maximum;
  if (between && qAbs(value - m_shownValue) < step) return;
  if (between && m_maximum > kPercents && !turnDue()) {
    m_heldValue = value;
    return;
  }
  m_heldValue.reset();
  m_shownValue = value;
  m_view.setProgressValue(value);
}

void CommandRun::hideProgress() {
  m_heldValue.reset();
  m_progressShown = false;
  m_view.hideProgress();
}

}  // namespace toolkit
