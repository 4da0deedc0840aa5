// Reading with the keyboard alone: the arrow keys move the selection of the
// tree and the lists (their own handling), Enter shows what is selected.

#include <QKeyEvent>

#include "browser/form_browser.h"
#include "platform/window_services/list_control.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace {

bool isEnter(const QEvent& event) {
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return modifiers == Qt::NoModifier && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

}  // namespace

// Takes Enter from the tree and the book and search lists, before the
// views' own handling (which would start no command), and runs it as a
// command of the user.
class FormQuillmoor书库浏览器::EnterKeys final : public QObject {
 public:
  explicit EnterKeys(FormQuillmoor书库浏览器& form) : QObject(&form), m_form(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!isEnter(*event)) return false;
    event->accept();
    if (event->type() == QEvent::KeyPress) {
      m_form.runCommand([this, watched] { m_form.enterKeyDown(*watched); });
    }
    return true;
  }

 private:
  FormQuillmoor书库浏览器& m_form;
};

void FormQuillmoor书库浏览器::connectKeyboard() {
  auto* keys = new EnterKeys(*this);
  m_tvw1->installEventFilter(keys);
  for (toolkit::ReportListView* list : {m_listView1, m_listView2}) {
    list->installEventFilter(keys);
    list->iconView().installEventFilter(keys);
  }
}

void FormQuillmoor书库浏览器::enterKeyDown(const QObject& control) {
  if (&control == m_tvw1) {
    tvw1_Click();
  } else if (&control == m_listView1 || &control == &m_listView1->iconView()) {
    const auto* item = dynamic_cast<platform::ui::ListItem*>(m_listView1->currentItem());
    if (item == nullptr) return;
    if (item->tag() == u"nr") {
      ListView1_DblClick();
    } else {
      ListView1_Click();
    }
  } else if (&control == m_listView2 || &control == &m_listView2->iconView()) {
    ListView2_DblClick();
  }
}
