#pragma once

#include <QTreeWidget>

namespace toolkit {

// A tree widget that holds back new rows while it is disabled or hidden:
// the subclass keeps them outside the widget and hands them over in one
// model update in flushWaiting(), which runs whenever the widget is enabled
// or shown again.
class HeldBackView : public QTreeWidget {
 public:
  explicit HeldBackView(QWidget* parent = nullptr) : QTreeWidget(parent) {}

  // Hidden by the caller (not merely not yet on screen).
  bool isVisible() const { return m_visible; }
  void setVisible(bool visible) override;

 protected:
  bool holdsBack() const { return !m_visible || !QWidget::isEnabled(); }
  // Hands the waiting rows to the widget; called only when nothing holds
  // them back.
  virtual void flushWaiting() = 0;
  void changeEvent(QEvent* event) override;

 private:
  bool m_visible = true;
};

}  // namespace toolkit
