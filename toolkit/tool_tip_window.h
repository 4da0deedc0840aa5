#pragma once

#include <QBitmap>
#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace toolkit {

// A tooltip window: it watches the mouse of the controls registered as its
// tools and, after the pointer rested on one for the initial delay, shows that
// tool's text near the pointer (or centred below the control), word-wrapped
// at the maximum width, until the auto-pop delay ran out or the pointer
// leaves. Text is drawn as it is: "&" marks nothing. A balloon is rounded with
// a pointer towards the spot it explains. The tip never reaches past the edge
// of the screen: text that does not fit is cut there.
//
// Delays run on the installed clock (platform::ui::clock()); any timer event
// makes the window look at the clock again.
class ToolTipWindow : public QWidget {
 public:
  ToolTipWindow(QWidget* owner, bool balloon);

  // Registers `control` with `text`; a control registered already keeps its
  // one tool and takes the new text and placement.
  void addTool(QWidget& control, const QString& text, bool centred);
  // Width, delays and colours are the window's, shared by all its tools. A
  // width of 0 or less wraps only at line breaks; invalid colours are the
  // palette's tooltip colours.
  void setMaxTipWidth(int pixels) { m_maxTipWidth = pixels; }
  void setDelays(int initialMs, int autoPopMs);
  void setColors(const QColor& back, const QColor& text);

  bool isBalloon() const { return m_balloon; }
  int toolCount() const;
  // The text registered for `control`, "" when it is not a tool.
  QString toolText(const QWidget& control) const;
  // The text of the tip on the screen, "" when none shows.
  QString shownText() const;
  // Where the tip points: the pointer, or the middle of the control's bottom.
  QPoint anchor() const { return m_anchor; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Tool {
    QPointer<QWidget> control;
    // Where the control's mouse events arrive: its viewport when it scrolls.
    QPointer<QWidget> mouseArea;
    QString text;
    bool centred = false;
  };

  Tool* toolOf(const QObject* control);
  void restFrom(const QPoint& globalPointer);
  void hideTip();
  void showTip();
  void layOutText(const QString& text, const QRect& screen);
  void placeTip(const Tool& tool, const QRect& screen);
  void scheduleTick();
  QRect bodyRect() const;
  QPainterPath outline() const;
  QBitmap balloonMask() const;

  const bool m_balloon;
  std::vector<Tool> m_tools;
  QPointer<QWidget> m_hovered;
  QPoint m_pointer;
  QPoint m_anchor;
  int m_maxTipWidth = -1;
  int m_initialDelay = 500;
  int m_autoPopDelay = 5000;
  QColor m_back;
  QColor m_text;
  // Clock times at which the tip shows and hides; -1: none due.
  std::int64_t m_showAt = -1;
  std::int64_t m_hideAt = -1;
  int m_tickTimer = 0;
  QTextLayout m_layout;
  QString m_shownText;
};

}  // namespace toolkit
