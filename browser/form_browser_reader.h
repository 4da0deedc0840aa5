#pragma once

#include <QString>
#include <utility>

#include "toolkit/rich_text_box.h"
#include "viewers/form_book.h"

class QGroupBox;
class QPlainTextEdit;

namespace browser {

// The browser's full-screen reader: the shared reader window showing the
// text the main window hands over, not modal. The opener sets titleStr,
// buffer and selstart before showing it; each activation shows them again.
// Previous, next and the roll's next text come from the main window's
// showNextNR; Quit hands the caret back with eight characters selected.
//
// A closed reader is destroyed: at once, or, when it is closed while its
// roll runs, once the outermost roll has returned.
class FormBook final : public viewers::FormBook {
 public:
  // Opens in the reading state; `owner` destroys it at the latest when it
  // goes.
  explicit FormBook(QWidget* owner);

  void setTitleStr(const QString& title) { m_titleStr = title; }
  // The text of the main window's text box, as that box holds it.
  void setBuffer(toolkit::RichTextBox::HeldText text) { m_buffer = std::move(text); }

  void Command5_Click() override;
  void Command6_Click() override;
  void cmdOK_Click() override;

  QGroupBox& Frame1() const { return *m_frame1; }

 protected:
  void showOpenedText() override;
  void rollOnToNextText() override;
  bool selectFont(Modini::fontRec& rec) override;
  QString backColorTitle() const override;
  // The caret given at opening is the one every activation shows.
  void rememberCaret() override {}
  void rollsEnded() override;
  void done(int result) override;

 private:
  void dressControls();
  // The main window's text of the book `n` steps to (1 next, 0 previous).
  void takeNextText(int n);

  QString m_titleStr;
  toolkit::RichTextBox::HeldText m_buffer;
  bool m_closed = false;
  QGroupBox* m_frame1;
  QPlainTextEdit* m_text2;
};

}  // namespace browser
