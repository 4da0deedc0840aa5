#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace browser {

// The browser window's bottom row: the status bar's three painted panels
// sharing its width 3 : 1 : 1, the history box and the full-screen button
// over the bar's right end, and the progress bar and Stop of the window's
// commands left of the history box.
class StatusRow {
 public:
  struct Controls {
    QStatusBar& bar;
    QList<QLabel*> panels;
    QComboBox& history;
    QPushButton& fullScreen;
    QProgressBar& progress;
    QPushButton& stop;
  };

  explicit StatusRow(const Controls& controls);

  // Panel `panel` (1 to 3) shows `text` at once; the bar paints it at its
  // next turn. Other panel numbers change nothing.
  void paint(int panel, const QString& text);
  // The text of panel 1 to 3; empty for other numbers.
  QString panelText(int panel) const;
  // Panel 1 cleared, and painted with whatever else changed once messages
  // next run; paintCleared paints it now, unless a text was painted since.
  void clearUnpainted();
  void paintCleared();
  // Places the panels and the controls for a window of `window`'s size:
  // each panel its share at once, so a text painted before the bar lays
  // itself out has the panel's width.
  void layout(QSize window);
  QStatusBar& bar() const { return m_bar; }

 private:
  QStatusBar& m_bar;
  QList<QLabel*> m_panels;
  QComboBox& m_history;
  QPushButton& m_fullScreen;
  QProgressBar& m_progress;
  QPushButton& m_stop;
  bool m_clearedUnpainted = false;
};

}  // namespace browser
