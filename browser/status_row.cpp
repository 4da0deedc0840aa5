#include "browser/status_row.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "browser/private/layout_steps.h"
#include "toolkit/status_text.h"

namespace browser {

using layout_steps::layoutStep;
using layout_steps::place;

namespace {

constexpr int kMinHistoryWidth = 40;

}  // namespace

StatusRow::StatusRow(const Controls& controls)
    : m_bar(controls.bar),
      m_panels(controls.panels),
      m_history(controls.history),
      m_fullScreen(controls.fullScreen),
      m_progress(controls.progress),
      m_stop(controls.stop) {}

void StatusRow::paint(int panel, const QString& text) {
  if (panel > m_panels.size()) return;
  toolkit::showStatusText(m_bar, panel, text);
  m_clearedUnpainted = false;
}

QString StatusRow::panelText(int panel) const {
  const QLabel* label = m_panels.value(panel - 1);
  return label ? label->accessibleName() : QString();
}

void StatusRow::clearUnpainted() {
  toolkit::showStatusText(m_bar, 1, QString());
  m_clearedUnpainted = true;
}

void StatusRow::paintCleared() {
  if (!m_clearedUnpainted) return;
  m_clearedUnpainted = false;
  m_bar.repaint();
}

// Panels of 3/5, 1/5 and 1/5 of the width; the bar may give them less (its
// spacing), never more. A text painted at another width (the start's, before
// the window had its size) is painted again at the new one. The history box
// and the full-screen button lie on panel 3.
void StatusRow::layout(QSize window) {
  const int width = window.width();
  const int height = window.height();
  layoutStep([this, width] {
    const int shares[] = {qRound(width * 3 / 5.0), qRound(width / 5.0), qRound(width / 5.0)};
    for (int i = 0; i < m_panels.size(); ++i) {
      QLabel& panel = *m_panels[i];
      const bool resized = panel.width() != shares[i];
      panel.setMaximumWidth(shares[i]);
      panel.resize(shares[i], panel.height());
      if (resized && !panel.pixmap().isNull())
        toolkit::showStatusText(m_bar, i + 1, panel.accessibleName());
    }
  });
  layoutStep([this, width, height] {
    const int barHeight = m_bar.height();
    place(m_fullScreen, width - m_fullScreen.width(), height - barHeight + 2, m_fullScreen.width(),
          barHeight);
  });
  layoutStep([this, width, height] {
    // The history box takes the rest of panel 3, so panel 2 shows its text
    // whole; its list opens wider than it.
    const int panel3Left = width - qRound(width / 5.0);
    const int boxWidth = qMax(kMinHistoryWidth, m_fullScreen.x() - panel3Left);
    place(m_history, m_fullScreen.x() - boxWidth, height - m_history.height() + 3, boxWidth,
          m_history.height());
    for (QWidget* control :
         {static_cast<QWidget*>(&m_history), static_cast<QWidget*>(&m_fullScreen)}) {
      control->show();
      control->raise();
    }
  });
  layoutStep([this] {
    place(m_stop, m_history.x() - m_stop.width(), m_history.y(), m_stop.width(),
          m_history.height());
    place(m_progress, m_stop.x() - m_progress.width(), m_history.y(), m_progress.width(),
          m_history.height());
    m_progress.raise();
    m_stop.raise();
  });
}

}  // namespace browser
