#pragma once

#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <QTreeWidget>
#include <array>

#include "platform/vb_numbers.h"
#include "toolkit/report_list_view.h"
#include "tools/form_dup_books.h"

namespace tools {

// The busy guard of a long command: the progress bar is shown while it
// lives, the other commands are refused, and a close asked for meanwhile is
// carried out when it ends.
class Form处理相同内容::Run {
 public:
  explicit Run(Form处理相同内容& form) : m_form(form) {
    m_form.m_running = true;
    // The lists are laid out and drawn again when the run ends: doing it
    // (and redrawing their headers, which ask about every selected row)
    // whenever messages run would cost a long run more than its work.
    for (toolkit::ReportListView* list : lists()) {
      list->setUpdatesEnabled(false);
      list->holdLayout(true);
    }
    m_form.m_progress->setValue(0);
    m_form.m_progress->show();
  }
  ~Run() {
    for (toolkit::ReportListView* list : lists()) {
      list->holdLayout(false);
      list->setUpdatesEnabled(true);
    }
    m_form.m_progress->hide();
    m_form.m_running = false;
    if (m_form.m_closeAfterRun) {
      m_form.m_closeAfterRun = false;
      QTimer::singleShot(0, &m_form, [form = &m_form] { form->close(); });
    }
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

 private:
  std::array<toolkit::ReportListView*, 2> lists() const { return {m_form.m_lvw1, m_form.m_lvw2}; }

  Form处理相同内容& m_form;
};

// A row's id or library number: the leading number of its text or tag.
inline qint32 rowNumber(const QString& text) {
  return static_cast<qint32>(platform::vb::Val(text));
}

}  // namespace tools
