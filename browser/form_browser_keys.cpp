// Reading with the keyboard alone: the arrow keys move the selection of the
// tree and the lists (their own handling), Enter shows what is selected,
// Esc in a list shows the tree's selection again.

#include "browser/form_browser.h"
#include "browser/private/window_filters.h"
#include "platform/window_services/list_control.h"
#include "platform/window_services/virtual_keys.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

constexpr int kKeyEscape = 27;

}  // namespace

// The lists themselves, not their icon views, take Esc.
bool FormQuillmoor书库浏览器::ReadingKeys::isListEscape(const QObject& watched,
                                                        const QEvent& event) const {
  if (&watched != m_form.m_listView1 && &watched != m_form.m_listView2) return false;
  return event.type() == QEvent::KeyPress &&
         platform::ui::virtualKeyOf(static_cast<const QKeyEvent&>(event)) == kKeyEscape;
}

void FormQuillmoor书库浏览器::ReadingKeys::enterKeyDown(const QObject& control) {
  if (&control == m_form.m_tvw1) {
    m_form.tvw1_Click();
  } else if (&control == m_form.m_listView1 || &control == &m_form.m_listView1->iconView()) {
    const auto* item = m_form.m_listView1->currentItem();
    if (item == nullptr) return;
    if (item->tag() == u"nr") {
      m_form.ListView1_DblClick();
    } else {
      m_form.ListView1_Click();
    }
  } else if (&control == m_form.m_listView2 || &control == &m_form.m_listView2->iconView()) {
    m_form.ListView2_DblClick();
  }
}

}  // namespace browser
