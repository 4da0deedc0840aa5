#pragma once

#include <QProgressBar>
#include <QString>
#include <array>

#include "platform/vb_numbers.h"
#include "toolkit/core/command_run.h"
#include "toolkit/report_list_view.h"
#include "tools/form_dup_books.h"

namespace tools {

// A long command of the window's command run: the progress bar (in
// percent) is shown while it lives, the other commands are refused, and a
// close asked for meanwhile is carried out when it ends.
class Form处理相同内容::Run {
 public:
  explicit Run(Form处理相同内容& form) : m_form(form), m_scope(*form.m_run) {
    // The lists are laid out and drawn again when the run ends: doing it
    // (and redrawing their headers, which ask about every selected row)
    // whenever messages run would cost a long run more than its work.
    for (toolkit::ReportListView* list : lists()) {
      list->setUpdatesEnabled(false);
      list->holdLayout(true);
    }
    m_form.m_run->showProgress(100);
  }
  ~Run() {
    for (toolkit::ReportListView* list : lists()) {
      list->holdLayout(false);
      list->setUpdatesEnabled(true);
    }
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

 private:
  std::array<toolkit::ReportListView*, 2> lists() const { return {m_form.m_lvw1, m_form.m_lvw2}; }

  Form处理相同内容& m_form;
  // Ends the command after the lists are back: the held texts are painted,
  // the bar hidden, a close asked for meanwhile carried out.
  toolkit::CommandRun::Scope m_scope;
};

// A row's id or library number: the leading number of its text or tag.
inline qint32 rowNumber(const QString& text) {
  return static_cast<qint32>(platform::vb::Val(text));
}

}  // namespace tools
