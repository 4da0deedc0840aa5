#pragma once

#include <QObject>

#include "platform/event.h"

class QWidget;

namespace toolkit {

// A form's Activate event as VB raises it: when the form first becomes the
// active window, and each time it becomes the active window again after
// another window of this program was. Coming back to it from another
// program, with no window of this program active in between, is not an
// activation. The watch lives as a child of the form.
class Activation : public QObject {
 public:
  explicit Activation(QWidget& form);
  ~Activation() override;

  platform::Event<> activated;

 private:
  friend class ActivationTracker;
  void windowActivated();

  QWidget& m_form;
  bool m_seen = false;
};

}  // namespace toolkit
