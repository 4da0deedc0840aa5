#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <cstdint>

#include "browser/form_browser.h"
#include "browser/navigation.h"
#include "toolkit/i_subclass.h"

namespace browser {

namespace window_filters {

constexpr int kRightButton = 2;

inline bool isEnter(const QEvent& event) {
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return modifiers == Qt::NoModifier && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

inline int vbShift(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

}  // namespace window_filters

// The keys that show what is selected, run as commands of the user: Enter
// from the tree and the book and search lists, taken before the views' own
// handling (which would start no command), and Esc in the book or search
// list, which shows the tree's selection again.
class FormQuillmoor书库浏览器::ReadingKeys final : public QObject {
 public:
  explicit ReadingKeys(FormQuillmoor书库浏览器& form) : QObject(&form), m_form(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Key events alone concern it; the window's destruction sends others to
    // its controls after the window's own members are gone.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
      return false;
    }
    if (isListEscape(*watched, *event)) {
      m_form.runCommand([this] { m_form.m_navigation->showSelectedNode(false); });
      return true;
    }
    if (!window_filters::isEnter(*event)) return false;
    event->accept();
    if (event->type() == QEvent::KeyPress) {
      m_form.runCommand([this, watched] { enterKeyDown(*watched); });
    }
    return true;
  }

 private:
  bool isListEscape(const QObject& watched, const QEvent& event) const;
  // Enter in the tree shows its selected node, as a click does; in the book
  // list it shows the selected book as a double click does, or opens the
  // selected class as a click does; in the search list it goes to the
  // selected hit as a double click does. Other controls do nothing.
  void enterKeyDown(const QObject& control);

  FormQuillmoor书库浏览器& m_form;
};

// The tree's mouse: a right press pops up the "&Library" menu over the
// node under the pointer, without the tree's own handling (which would
// show the node); a move gives the pointers back their default.
class FormQuillmoor书库浏览器::TreeMouse final : public QObject {
 public:
  explicit TreeMouse(FormQuillmoor书库浏览器& form) : QObject(&form), m_form(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        if (event->type() == QEvent::MouseButtonPress) {
          const QPoint at = mouse->position().toPoint();
          m_form.runCommand([this, at, shift = window_filters::vbShift(mouse->modifiers())] {
            m_form.tvw1_MouseDown(window_filters::kRightButton, shift, at.x(), at.y());
          });
        }
        return true;
      }
      case QEvent::ContextMenu:
        return true;
      case QEvent::MouseMove:
        m_form.tvw1_MouseMove();
        return false;
      default:
        return false;
    }
  }

 private:
  FormQuillmoor书库浏览器& m_form;
};

// A double click in the title box selects its whole text; a move over the
// text box gives the window its arrow back. The watched widgets are kept
// here: their events still arrive while the window's destructor deletes
// them, when its members can no longer be read.
class FormQuillmoor书库浏览器::PaneMouse final : public QObject {
 public:
  PaneMouse(FormQuillmoor书库浏览器& form, QObject* text1, QObject* rt1View)
      : QObject(&form), m_form(form), m_text1(text1), m_rt1View(rt1View) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_text1 && event->type() == QEvent::MouseButtonDblClick) {
      m_form.Text1_DblClick();
      return true;
    }
    if (watched == m_rt1View && event->type() == QEvent::MouseMove) m_form.rt1_MouseMove();
    return false;
  }

 private:
  FormQuillmoor书库浏览器& m_form;
  const QObject* m_text1;
  const QObject* m_rt1View;
};

// The mouse wheel's route on the window; the window handles each wheel
// message after its clients, so its controls scroll as before.
class FormQuillmoor书库浏览器::WheelClient final : public toolkit::ISubclass {
 public:
  explicit WheelClient(FormQuillmoor书库浏览器& form) : m_form(form) {}
  std::int32_t MsgResponse() const override { return 1; }
  std::int32_t WindowProc(std::int32_t, std::int32_t iMsg, std::int32_t wParam,
                          std::int32_t lParam) override {
    if (iMsg == toolkit::WM_MOUSEWHEEL) wheelMessage(wParam, lParam);
    return 0;
  }

 private:
  // A wheel message that reached the window: one mousewhell per notch.
  void wheelMessage(std::int32_t wParam, std::int32_t lParam);

  FormQuillmoor书库浏览器& m_form;
  // Wheel units not yet making up a notch, signed.
  int m_wheelRest = 0;
};

}  // namespace browser
