#pragma once

#include <QEvent>
#include <QWidget>

namespace toolkit {

// An item view that holds back new rows while it is disabled or hidden:
// the subclass keeps them outside the view and hands them over in one model
// update in flushWaiting(), which runs whenever the view is enabled or shown
// again.
template <class View>
class HeldBackView : public View {
 public:
  explicit HeldBackView(QWidget* parent = nullptr) : View(parent) {}

  // Hidden by the caller (not merely not yet on screen).
  bool isVisible() const { return m_visible; }
  void setVisible(bool visible) override {
    m_visible = visible;
    View::setVisible(visible);
    if (!holdsBack()) flushWaiting();
  }

 protected:
  bool holdsBack() const { return !m_visible || !QWidget::isEnabled(); }
  // Hands the waiting rows to the view; called only when nothing holds them
  // back.
  virtual void flushWaiting() = 0;
  void changeEvent(QEvent* event) override {
    View::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !holdsBack()) flushWaiting();
  }

 private:
  bool m_visible = true;
};

}  // namespace toolkit
