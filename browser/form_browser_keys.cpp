// Reading with the keyboard alone: the arrow keys move the selection of the
// tree and the lists (their own handling), Enter shows what is selected.

#include "browser/form_browser.h"
#include "platform/window_services/list_control.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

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
